#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// An X server of the test's own (Xvfb), optionally with a window manager on it, so that windows
// of other processes can be found and moved without touching the person's desktop. Both end with
// the object (only the processes it started).
class PrivateXDisplay {
public:
    ~PrivateXDisplay();

    // Starts Xvfb on a free display it picks itself (-displayfd), and with `windowManager`
    // openbox on it, waiting until it manages windows. False, with the reason, when either is
    // missing or did not come up.
    bool start(bool windowManager, QString *why);

    QString name() const { return _name; } // ":<n>"
    // This environment with DISPLAY pointing here and no Wayland session, for child processes.
    QProcessEnvironment environment() const;

private:
    bool startWindowManager(QString *why);

    QProcess _server;
    QProcess _windowManager;
    QString _name;
};
