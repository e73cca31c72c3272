#pragma once

#include <QString>
#include <QStringList>

// The argument lists handed to adb, as pure functions: what the program asks adb is read here.
namespace AdbCommands {

QStringList listDevices(); // devices -l

// `command` as one argument: adb hands it to the phone's shell as it is.
QStringList shell(const QString &serial, const QString &command);
// Each word its own argument; adb joins them for the phone's shell.
QStringList shellWords(const QString &serial, const QStringList &words);

QStringList apiLevel(const QString &serial); // getprop ro.build.version.sdk
QStringList displaySize(const QString &serial);
QStringList displayDensity(const QString &serial);
// The phone's Wi-Fi address: `ip addr show wlan0`, then `ifconfig wlan0` on phones without ip.
QList<QStringList> ipAddressQueries(const QString &serial);
QStringList processList(const QString &serial); // shell ps
QStringList startActivity(const QString &serial, const QString &activity);
// exec-out, not shell: no terminal on the phone's side turns LF into CR LF.
QStringList screenCapture(const QString &serial);

QStringList tcpIp(const QString &serial, const QString &port);
QStringList connect(const QString &address, const QString &port);
QStringList disconnect(const QString &serial);
QStringList pair(const QString &address, const QString &port, const QString &code);
// What the log shows of a pair command line: the code replaced by asterisks.
QStringList maskedPair(const QStringList &args);
QStringList mdnsCheck();
QStringList mdnsServices();

QStringList killServer();

} // namespace AdbCommands
