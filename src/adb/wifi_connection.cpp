/*
 * Connects adb to a phone over the network, falling back to switching a USB device to TCP/IP and
 * retrying. The manager is checked again after each wait because it can be destroyed meanwhile.
 */
#include "wifi_connection.h"

#include "adb/adb_manager.h"
#include "utils/logger.h"

#include <QDeadlineTimer>

#include <QCoroTimer>

#include <chrono>

QCoro::Task<AdbConnection> connectOverWifi(QPointer<ADBManager> adb, QString address, QString port,
                                           std::optional<QString> serial, WifiRetry retry)
{
    const AdbConnection gone{AdbConnection::Failed, QStringLiteral("adb is not available")};
    if (!adb)
        co_return gone;
    AdbConnection result = co_await adb->connectToDevice(address, port);
    if (result.succeeded() || !serial || !adb)
        co_return result;

    const AdbConnection tcpip = co_await adb->setDeviceTcpIp(*serial, port);
    if (!adb)
        co_return gone;
    if (!tcpip.succeeded())
        Logger::log(QStringLiteral("Switching to TCP/IP failed: ") + tcpip.message);
    const QDeadlineTimer deadline(retry.totalMs);
    for (int attempt = 1;; ++attempt) {
        result = co_await adb->connectToDevice(address, port);
        if (!adb)
            co_return gone;
        Logger::log(
            QStringLiteral("Wi-Fi connect attempt %1: %2").arg(attempt).arg(result.message));
        // Ends when no full interval is left: with 10000 and 500 ms, an attempt that finishes at
        // 9600 ms leaves 400 ms and is the last.
        if (result.succeeded() || deadline.remainingTime() < retry.intervalMs)
            co_return result;
        co_await QCoro::sleepFor(std::chrono::milliseconds(retry.intervalMs));
        if (!adb)
            co_return gone;
    }
}
