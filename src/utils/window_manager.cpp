#include "window_manager.h"

#include "logger.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QQuickWindow>
#include <QScreen>

namespace {
WindowManager *currentWindowManager = nullptr;
}

WindowManager::WindowManager(QObject *parent) : QObject(parent)
{
    currentWindowManager = this;
    _graceTimer.setSingleShot(true);
    connect(&_graceTimer, &QTimer::timeout, this, [] { QCoreApplication::quit(); });
}

WindowManager *WindowManager::instance()
{
    return currentWindowManager;
}

void WindowManager::attach(QQuickWindow *window)
{
    _window = window;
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
    const QSize size(1200, 680);
    _window->setFlag(Qt::WindowMaximizeButtonHint, true);
    _window->setMinimumSize(size);
    _window->resize(size);
    _window->setTitle(title);
    if (QScreen *screen = _window->screen()) {
        const QRect available = screen->availableGeometry();
        _window->setPosition(available.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    _window->show();
    _window->requestActivate();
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
    return QSize(qRound(_window->width() * ratio), qRound(_window->height() * ratio));
}

void WindowManager::holdExit()
{
    ++_exitHolds;
}

void WindowManager::releaseExit()
{
    if (_exitHolds > 0)
        --_exitHolds;
    maybeQuit();
}

void WindowManager::maybeQuit()
{
    if (!_closed)
        return;
    if (_exitHolds == 0)
        QCoreApplication::quit();
    else if (!_graceTimer.isActive())
        _graceTimer.start(exitGraceMs);
}
