#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QtQmlIntegration>

#include <QQuickWindow>

// The application's one window as the rest of the program sees it: its close can be held back
// (a click on the close button then only raises closeRequested), and it can be sized, titled,
// shown and closed.
class WindowManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
public:
    explicit WindowManager(QObject *parent = nullptr);

    static WindowManager *instance();

    void attach(QQuickWindow *window);
    QQuickWindow *window() const { return _window; }

    void setPreventClose(bool prevent) { _preventClose = prevent; }
    bool isPreventClose() const { return _preventClose; }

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

    QPointer<QQuickWindow> _window;
    bool _preventClose = false;
    bool _closed = false;
    int _exitHolds = 0;
    QTimer _graceTimer;
};
