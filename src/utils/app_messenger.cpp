#include "app_messenger.h"

namespace {
AppMessenger *currentMessenger = nullptr;
}

AppMessenger::AppMessenger(QObject *parent) : QObject(parent)
{
    currentMessenger = this;
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, [this] { setVisible(false); });
}

AppMessenger::~AppMessenger()
{
    if (currentMessenger == this)
        currentMessenger = nullptr;
}

AppMessenger *AppMessenger::instance()
{
    return currentMessenger;
}

void AppMessenger::attach()
{
    if (_attached)
        return;
    _attached = true;
    const auto pending = std::exchange(_pending, {});
    for (const auto &[title, message] : pending)
        show(title, message);
}

void AppMessenger::show(const QString &title, const QString &message)
{
    if (!_attached) {
        _pending.append({title, message});
        return;
    }
    const QString text = title.isEmpty() ? message : title + u'\n' + message;
    // The notice showing goes at once; the new one gets its full time.
    setVisible(false);
    _text = text;
    Q_EMIT textChanged();
    setVisible(true);
    _timer.start(durationMs);
    Q_EMIT noticeShown(text);
}

void AppMessenger::setVisible(bool visible)
{
    if (_visible == visible)
        return;
    _visible = visible;
    Q_EMIT visibleChanged();
}

void showAppSnackBar(const QString &title, const QString &message)
{
    if (AppMessenger *messenger = AppMessenger::instance())
        messenger->show(title, message);
}
