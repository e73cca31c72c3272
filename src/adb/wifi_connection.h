#pragma once

#include "adb/adb_output.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

class ADBManager;

// How long a connect is retried after the phone was switched to TCP/IP, and how often: the
// phone's adb daemon restarts and refuses connects for a moment.
struct WifiRetry {
    int totalMs = 10000;
    int intervalMs = 500;
};

// Connects adb to a phone by address and port. With the serial of a USB device, a failed
// connect switches that device to TCP/IP on the port and retries until adb reports a
// connection or the retry time is over; without one, a single connect.
QCoro::Task<AdbConnection> connectOverWifi(QPointer<ADBManager> adb, QString address, QString port,
                                           std::optional<QString> serial, WifiRetry retry = {});
