#pragma once

#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <functional>

// The root notice bar: one short notice at a time at the bottom of the window, shown over
// every screen. Anything can raise one, also before the window exists.
class AppMessenger : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    // The notice's one button ("Open folder"); empty when it has none.
    Q_PROPERTY(QString actionText READ actionText NOTIFY textChanged)
public:
    explicit AppMessenger(QObject *parent = nullptr);

    // The one way to show a notice. Texts are already translated; the title may be empty. With
    // `action`, the notice has one button, e.g. "Open folder", that runs it when pressed.
    void showAppSnackBar(const QString &title, const QString &message,
                         const QString &actionText = {}, std::function<void()> action = {});
    // The notice's button was pressed: its action runs once and the notice goes.
    Q_INVOKABLE void triggerAction();
    // The root window calls this once its first frame is up; queued notices show then.
    Q_INVOKABLE void attach();

    QString text() const { return _text; }
    bool isVisible() const { return _visible; }
    QString actionText() const { return _actionText; }
    int durationMs = 3000;
    // A notice with a button stays longer, so that it can be reached.
    int actionDurationMs = 8000;

Q_SIGNALS:
    void textChanged();
    void visibleChanged();
    // Every notice, for whoever wants to watch them (tests, the log).
    void noticeShown(const QString &text);

private:
    void setVisible(bool visible);

    struct Notice {
        QString title;
        QString message;
        QString actionText;
        std::function<void()> action;
    };
    bool _attached = false;
    QList<Notice> _pending;
    QString _text;
    QString _actionText;
    std::function<void()> _action;
    bool _visible = false;
    QTimer _timer;
};
