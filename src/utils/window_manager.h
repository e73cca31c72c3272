#pragma once

#include "utils/platform.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>

#include <QQuickWindow>

#include <memory>

// Where a window whose content should be `wanted` goes on a screen whose free area (without the
// taskbar) is `available`, given the frame the platform draws round it: centred when it fits
// with its frame; otherwise no larger than the free area less the frame, so that the whole
// window, title bar included, lies on the screen. Gives the content's geometry.
QRect placeWindow(const QRect &available, const QSize &wanted, const QMargins &frame);

// Whether a close message that reaches one of the program's native windows is kept from it.
// On Windows, taskkill (without /f), an installer or an uninstaller posts WM_CLOSE to every
// top-level window of the process, hidden ones included; one of those is the window Qt keeps
// as the OpenGL context's spare surface, and closed, it is destroyed while the scene graph
// still needs it at exit ("QRhiGles2: Failed to make context current"). Such a message is kept
// from any window but the main one, whose close request it then becomes. Elsewhere, nothing.
bool keepsCloseMessageFrom(Platform platform, quintptr target, quintptr mainWindow);

// The application's one window as the rest of the program sees it: its close can be held back
// (a click on the close button then only raises closeRequested), and it can be sized, titled,
// shown and closed.
class WindowManager : public QObject {
    Q_OBJECT
public:
    explicit WindowManager(QObject *parent = nullptr);
    ~WindowManager() override;

    void attach(QQuickWindow *window);
    QQuickWindow *window() const { return _window; }

    void setPreventClose(bool prevent) { _preventClose = prevent; }

    // Whether something (the home screen) answers a close request now.
    bool hasCloseHandler() const;

    // Called by the window when the user asks to close it; true lets it close.
    Q_INVOKABLE bool handleCloseRequest();

    void applySplashSettings(const QString &title);
    // Shows, restores (when minimised), raises and activates the window, for a later start of
    // the program. False once the window has closed for good: the program is ending.
    bool bringToFront();
    void close();
    // The window's size in physical pixels.
    QSize physicalSize() const;

    // Work that should finish before the process ends, after the window has gone. The process
    // ends when the window is closed and nothing holds it, or after exitGraceMs at the latest.
    void holdExit();
    void releaseExit();
    int exitGraceMs = 10000;

Q_SIGNALS:
    void closeRequested();
    void attached();

private:
    void maybeQuit();
    void place();

    // The window's wanted content size and where place() last put it.
    QSize _wantedSize;
    QRect _placed;
    class CloseMessageFilter;

    QPointer<QQuickWindow> _window;
    std::unique_ptr<CloseMessageFilter> _closeMessageFilter;
    bool _preventClose = false;
    bool _closed = false;
    int _exitHolds = 0;
    QTimer _graceTimer;
};
