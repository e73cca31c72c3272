#pragma once

#include "qr_code.h"

#include <QQuickPaintedItem>
#include <QtQmlIntegration>

// Shows a QR code crisply at any size: modules are whole device pixels, drawn without
// smoothing, black on white in either theme (phone cameras read dark on light best).
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(QrCode)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Modules a side, quiet zone left out; 0 while nothing is encoded.
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)
public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    int modules() const { return _matrix.size; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();

private:
    QString _text;
    QrMatrix _matrix;
};
