/*
 * Queues notices until the window attaches, then shows one at a time: a new notice replaces the
 * current one and restarts the single timer that hides it.
 */
#include "app_messenger.h"

AppMessenger::AppMessenger(QObject *parent) : QObject(parent)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, [this] { setVisible(false); });
}

void AppMessenger::attach()
{
    if (_attached)
        return;
    // Set before the replay, or showAppSnackBar would queue each notice again.
    _attached = true;
    const auto pending = std::exchange(_pending, {});
    for (const Notice &notice : pending)
        showAppSnackBar(notice.title, notice.message, notice.actionText, notice.action);
}

void AppMessenger::showAppSnackBar(const QString &title, const QString &message,
                                   const QString &actionText, std::function<void()> action)
{
    if (!_attached) {
        _pending.append({title, message, actionText, std::move(action)});
        return;
    }
    const QString text = title.isEmpty() ? message : title + u'\n' + message;
    // The notice showing goes at once; the new one gets its full time.
    setVisible(false);
    _text = text;
    _actionText = action ? actionText : QString();
    _action = std::move(action);
    Q_EMIT textChanged();
    setVisible(true);
    _timer.start(_action ? actionDurationMs : durationMs);
    Q_EMIT noticeShown(text);
}

void AppMessenger::triggerAction()
{
    // Taken out before it runs, so a second press finds nothing. Hiding also comes first: an
    // action that raises a notice of its own would otherwise have it hidden straight away.
    const std::function<void()> action = std::exchange(_action, {});
    _timer.stop();
    setVisible(false);
    if (action)
        action();
}

void AppMessenger::setVisible(bool visible)
{
    if (_visible == visible)
        return;
    _visible = visible;
    Q_EMIT visibleChanged();
}
