#pragma once

#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QtQmlIntegration>

// The root notice bar: one short notice at a time at the bottom of the window, shown over
// every screen. Anything can raise one, also before the window exists.
class AppMessenger : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
public:
    explicit AppMessenger(QObject *parent = nullptr);
    ~AppMessenger() override;

    static AppMessenger *instance();

    void show(const QString &title, const QString &message);
    // The root window calls this once its first frame is up; queued notices show then.
    Q_INVOKABLE void attach();

    QString text() const { return _text; }
    bool isVisible() const { return _visible; }
    int durationMs = 3000;

Q_SIGNALS:
    void textChanged();
    void visibleChanged();
    // Every notice, for whoever wants to watch them (tests, the log).
    void noticeShown(const QString &text);

private:
    void setVisible(bool visible);

    bool _attached = false;
    QList<QPair<QString, QString>> _pending;
    QString _text;
    bool _visible = false;
    QTimer _timer;
};

// The one way to show a notice. Texts are already translated; the title may be empty.
void showAppSnackBar(const QString &title, const QString &message);
