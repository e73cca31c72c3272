/*
 * Runs a dbus-daemon as a child process and takes the bus address from the first line of its
 * standard output.
 */
#include "private_session_bus.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

PrivateSessionBus::~PrivateSessionBus()
{
    // Waiting after the kill reaps the child before its QProcess is destroyed.
    if (_daemon.state() != QProcess::NotRunning) {
        _daemon.kill();
        _daemon.waitForFinished();
    }
}

bool PrivateSessionBus::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
}

QString PrivateSessionBus::start()
{
    _daemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!_daemon.waitForStarted())
        return {};
    const QDeadlineTimer deadline(5000);
    // readLine() would also return half an address, hence the wait for a whole line, given up
    // after five seconds.
    while (!_daemon.canReadLine() && !deadline.hasExpired())
        _daemon.waitForReadyRead(100);
    const QString address = QString::fromUtf8(_daemon.readLine()).trimmed();
    if (!address.startsWith(QStringLiteral("unix:")))
        return {};
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    return address;
}
