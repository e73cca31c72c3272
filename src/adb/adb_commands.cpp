/*
 * Builds the argument lists for adb calls and runs nothing itself. Each function is stateless and
 * returns the words that follow the program name, one list entry per argument, so no quoting for
 * the local shell is added. Calls aimed at one phone put -s and its serial before the subcommand,
 * where adb expects its global options.
 */
#include "adb_commands.h"

namespace AdbCommands {

QStringList listDevices()
{
    return {QStringLiteral("devices"), QStringLiteral("-l")};
}

// The whole command travels as one argument, so its spaces are left for the phone's shell to
// split.
QStringList shell(const QString &serial, const QString &command)
{
    return {QStringLiteral("-s"), serial, QStringLiteral("shell"), command};
}

QStringList shellWords(const QString &serial, const QStringList &words)
{
    return QStringList{QStringLiteral("-s"), serial, QStringLiteral("shell")} + words;
}

QStringList apiLevel(const QString &serial)
{
    return shell(serial, QStringLiteral("getprop ro.build.version.sdk"));
}

QStringList displaySize(const QString &serial)
{
    return shell(serial, QStringLiteral("wm size"));
}

QStringList displayDensity(const QString &serial)
{
    return shell(serial, QStringLiteral("wm density"));
}

// Each entry is a complete argument list for a separate adb call, both asking about wlan0.
QList<QStringList> ipAddressQueries(const QString &serial)
{
    return {shellWords(serial, {QStringLiteral("ip"), QStringLiteral("addr"),
                                QStringLiteral("show"), QStringLiteral("wlan0")}),
            shellWords(serial, {QStringLiteral("ifconfig"), QStringLiteral("wlan0")})};
}

QStringList processList(const QString &serial)
{
    return shellWords(serial, {QStringLiteral("ps")});
}

QStringList startActivity(const QString &serial, const QString &activity)
{
    return shellWords(
        serial, {QStringLiteral("am"), QStringLiteral("start"), QStringLiteral("-n"), activity});
}

// exec-out passes the PNG bytes through raw, where a shell terminal could alter line endings.
QStringList screenCapture(const QString &serial)
{
    return {QStringLiteral("-s"), serial, QStringLiteral("exec-out"), QStringLiteral("screencap"),
            QStringLiteral("-p")};
}

QStringList tcpIp(const QString &serial, const QString &port)
{
    return {QStringLiteral("-s"), serial, QStringLiteral("tcpip"), port};
}

QStringList connect(const QString &address, const QString &port)
{
    return {QStringLiteral("connect"), address + u':' + port};
}

QStringList disconnect(const QString &serial)
{
    return {QStringLiteral("disconnect"), serial};
}

QStringList pair(const QString &address, const QString &port, const QString &code)
{
    return {QStringLiteral("pair"), address + u':' + port, code};
}

QStringList maskedPair(const QStringList &args)
{
    QStringList shown = args;
    // pair <address> <code>: the code is the third word.
    if (shown.size() >= 3 && shown.at(0) == QStringLiteral("pair"))
        shown[2] = QStringLiteral("******");
    return shown;
}

QStringList mdnsCheck()
{
    return {QStringLiteral("mdns"), QStringLiteral("check")};
}

QStringList mdnsServices()
{
    return {QStringLiteral("mdns"), QStringLiteral("services")};
}

QStringList killServer()
{
    return {QStringLiteral("kill-server")};
}

} // namespace AdbCommands
