#include "window_manager.h"

#include "logger.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QQuickWindow>
#include <QScreen>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

bool keepsCloseMessageFrom(Platform platform, quintptr target, quintptr mainWindow)
{
    return platform == Platform::Windows && target != mainWindow;
}

// Windows' close messages to the program's other windows, turned into a close request of the
// main one (see keepsCloseMessageFrom).
class WindowManager::CloseMessageFilter : public QAbstractNativeEventFilter {
public:
    explicit CloseMessageFilter(WindowManager *windows) : _windows(windows) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
#ifdef Q_OS_WIN
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        QQuickWindow *window = _windows->window();
        if (msg->message != WM_CLOSE || !window ||
            !keepsCloseMessageFrom(hostPlatform(), reinterpret_cast<quintptr>(msg->hwnd),
                                   window->winId()))
            return false;
        _windows->close();
        return true;
#else
        Q_UNUSED(eventType);
        Q_UNUSED(message);
        return false;
#endif
    }

private:
    WindowManager *_windows;
};

QRect placeWindow(const QRect &available, const QSize &wanted, const QMargins &frame)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QSize room(qMax(1, available.width() - frameWidth),
                     qMax(1, available.height() - frameHeight));
    const QSize size = wanted.boundedTo(room);
    const QPoint topLeft(
        available.x() + qMax(0, (available.width() - size.width() - frameWidth) / 2) + frame.left(),
        available.y() + qMax(0, (available.height() - size.height() - frameHeight) / 2) +
            frame.top());
    return QRect(topLeft, size);
}

WindowManager::WindowManager(QObject *parent) : QObject(parent)
{
    _graceTimer.setSingleShot(true);
    connect(&_graceTimer, &QTimer::timeout, this, [] { QCoreApplication::quit(); });
}

WindowManager::~WindowManager()
{
    if (_closeMessageFilter && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(_closeMessageFilter.get());
}

void WindowManager::attach(QQuickWindow *window)
{
    _window = window;
    if (hostPlatform() == Platform::Windows && !_closeMessageFilter &&
        QCoreApplication::instance()) {
        _closeMessageFilter = std::make_unique<CloseMessageFilter>(this);
        QCoreApplication::instance()->installNativeEventFilter(_closeMessageFilter.get());
    }
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible && !_preventClose) {
            _closed = true;
            maybeQuit();
        }
    });
    Q_EMIT attached();
}

bool WindowManager::hasCloseHandler() const
{
    return _window && _window->isVisible() &&
           isSignalConnected(QMetaMethod::fromSignal(&WindowManager::closeRequested));
}

bool WindowManager::handleCloseRequest()
{
    if (!_preventClose)
        return true;
    // Delivered after the window's own close handling has returned.
    QMetaObject::invokeMethod(this, &WindowManager::closeRequested, Qt::QueuedConnection);
    return false;
}

void WindowManager::applySplashSettings(const QString &title)
{
    if (!_window)
        return;
    _wantedSize = QSize(1200, 680);
    _window->setFlag(Qt::WindowMaximizeButtonHint, true);
    _window->setTitle(title);
    place();
    // A screen can report a smaller desktop at first (a fresh Windows session, a display still
    // being set up): the window follows the real one as long as the user has not moved it.
    if (QScreen *screen = _window->screen()) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this] {
            if (_window && _window->geometry() == _placed)
                place();
        });
    }
    _window->show();
    _window->requestActivate();
}

void WindowManager::place()
{
    QScreen *screen = _window->screen();
    // Without a screen there is nothing to fit: the wanted size, where the platform puts it.
    if (!screen) {
        _window->setMinimumSize(_wantedSize);
        _window->resize(_wantedSize);
        return;
    }
    _placed = placeWindow(screen->availableGeometry(), _wantedSize, _window->frameMargins());
    // On a desktop smaller than the wanted size the minimum gives way too, or the window
    // manager would push the window back over the edge.
    _window->setMinimumSize(_placed.size());
    _window->setGeometry(_placed);
}

bool WindowManager::bringToFront()
{
    if (_closed)
        return false;
    // Not attached yet: the window is about to be shown anyway.
    if (!_window)
        return true;
    // Only the minimised state goes, so a maximised window comes back maximised.
    _window->setWindowStates(_window->windowStates() & ~Qt::WindowMinimized);
    // Not show(): it is showNormal() on the desktop platforms and would drop the maximised state.
    _window->setVisible(true);
    _window->raise();
    _window->requestActivate();
    Logger::log(QStringLiteral("Window brought to the front for another start of the program."));
    return true;
}

void WindowManager::close()
{
    if (_window)
        QMetaObject::invokeMethod(_window, &QWindow::close, Qt::QueuedConnection);
}

QSize WindowManager::physicalSize() const
{
    if (!_window)
        return {};
    const qreal ratio = _window->devicePixelRatio();
    // A 1200x680 window at a ratio of 1.5 gives 1800x1020.
    return QSize(qRound(_window->width() * ratio), qRound(_window->height() * ratio));
}

void WindowManager::holdExit()
{
    ++_exitHolds;
}

void WindowManager::releaseExit()
{
    // An unmatched release must not take the count below zero, or the test for zero in maybeQuit()
    // would fail with nothing held.
    if (_exitHolds > 0)
        --_exitHolds;
    maybeQuit();
}

void WindowManager::maybeQuit()
{
    if (!_closed)
        return;
    // A running timer is not restarted, so a release that leaves other holds behind does not
    // extend the wait.
    if (_exitHolds == 0)
        QCoreApplication::quit();
    else if (!_graceTimer.isActive())
        _graceTimer.start(exitGraceMs);
}
