#include "qr_code_item.h"

#include <QPainter>

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setMipmap(false);
    setSmooth(false);
    setFillColor(Qt::white);
}

void QrCodeItem::setText(const QString &text)
{
    if (_text == text)
        return;
    _text = text;
    _matrix = text.isEmpty() ? QrMatrix{} : encodeQr(text);
    Q_EMIT textChanged();
    update();
}

void QrCodeItem::paint(QPainter *painter)
{
    // Counted in the texture's own pixels (the item's size times the screen's scaling), so a
    // module is whole pixels at 125 % or 150 % too.
    painter->save();
    painter->resetTransform();
    drawQr(*painter, QRect(0, 0, painter->device()->width(), painter->device()->height()), _matrix);
    painter->restore();
}
