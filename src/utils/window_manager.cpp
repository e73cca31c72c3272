#include "window_manager.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QQuickWindow>
#include <QScreen>

namespace {
WindowManager *currentWindowManager = nullptr;
}

QRect placeWindow(const QRect &available, const QSize &wanted, const QMargins &frame)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QSize room(qMax(1, available.width() - frameWidth),
                     qMax(1, available.height() - frameHeight));
    const QSize size = wanted.boundedTo(room);
    const QPoint topLeft(
        available.x() + qMax(0, (available.width() - size.width() - frameWidth) / 2) + frame.left(),
        available.y() + qMax(0, (available.height() - size.height() - frameHeight) / 2) + frame.top());
    return QRect(topLeft, size);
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
