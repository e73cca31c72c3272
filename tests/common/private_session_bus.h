#pragma once

#include <QProcess>
#include <QString>

// A dbus-daemon of the test's own, made this process's session bus, so desktop services can be
// faked without touching the user's session. Ended with the object.
class PrivateSessionBus {
public:
    ~PrivateSessionBus();

    static bool available();
    // Starts the daemon and points DBUS_SESSION_BUS_ADDRESS at it, before anything asks for the
    // session bus (Qt connects to it once). Its address, or empty when it did not start.
    QString start();

private:
    QProcess _daemon;
};
