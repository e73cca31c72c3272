#pragma once

#include "adb/connect_info.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What adb's answers mean, as pure functions of the text adb printed.

// `adb devices -l`: the devices that can be used or authorised, in adb's order.
QList<ConnectInfo> parseDevicesOutput(const QString &output);
// Every row's serial and state as adb printed them ("device", "offline", "unauthorized"…),
// offline rows included: a Wi-Fi phone that dropped stays listed as offline while adb retries.
QMap<QString, QString> parseDeviceStates(const QString &output);
// "192.168.1.23:5555": a phone connected over the network by address and port.
bool isAddressSerial(const QString &serial);
// The value of the "model:" token, or "unknown".
QString extractModel(const QStringList &tokens);
// The first IPv4 address after "inet " (`ip addr show` or `ifconfig`), or the empty text.
QString parseIpAddress(const QString &output);
// "Physical size: WxH" and "Physical density: D"; all 0 unless both are readable.
QMap<QString, int> parseDisplayMetrics(const QString &sizeOutput, const QString &densityOutput);

// Package listings: a line that is exactly "package:<id>" (trimmed).
bool hasExactPackageLine(const QString &output, const QString &packageId);
// `pm path`: any line that starts with "package:".
bool hasPackagePathLine(const QString &output);
// `dumpsys package`: a "Package [<id>]" entry.
bool dumpsysHasPackage(const QString &output, const QString &packageId);
// `ps`: the whole listing, not a column, so a longer process name that contains it counts too.
bool processListContains(const QString &output, const QString &name);

// The outcome of `adb connect`, `adb disconnect` and `adb tcpip`.
struct AdbConnection {
    enum Status { Succeeded, AlreadyConnected, Failed };
    Status status = Failed;
    // adb's own words: the line that decided, or the reason of a failure.
    QString message;

    bool succeeded() const { return status != Failed; }
};

// adb exits 0 from a failed connect, so the outcome is read from the text: only a line that
// starts with "connected to" or "already connected to" is a connection (Windows' time-out text,
// "...the connected party did not properly respond...", contains the word too).
AdbConnection parseConnectOutput(const QString &output);
// "disconnected <serial>" / "restarting in TCP mode port: <port>" succeed; "error: ..." fails.
AdbConnection parseDisconnectOutput(const QString &output, int exitCode);
AdbConnection parseTcpIpOutput(const QString &output, int exitCode);

// What `adb exec-out screencap -p` handed over: the picture, or why there is none.
struct ScreenCapture {
    enum Status {
        Png,      // `png` holds the picture, byte for byte as the phone sent it
        Empty,    // nothing on either stream
        NotPng,   // something else: `detail` is adb's or the phone's text
        TimedOut, // no end within the limit; `detail` names it
        NotRun,   // adb could not be started or printed past the cap; `detail` says why
    };
    Status status = NotRun;
    QByteArray png;
    QString detail;
};

// The PNG signature decides, not the exit code: exec-out passes the phone's bytes through
// untouched and exits 0 even when screencap only printed an error.
ScreenCapture parseScreenCapture(const QByteArray &standardOutput, const QByteArray &standardError);
