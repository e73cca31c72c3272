#include "adb_shutdown.h"

#include "adb/adb_manager.h"
#include "adb/wifi_reconnector.h"
#include "utils/logger.h"

AdbShutdown::AdbShutdown(QPointer<ADBManager> adb, WifiReconnector *reconnector, QObject *parent)
    : QObject(parent), _adb(adb), _reconnector(reconnector)
{
}

QCoro::Task<> AdbShutdown::shutDown()
{
    // Before adb's server goes: its end drops every Wi-Fi phone, which is no reason to
    // reconnect, and the phones connected now are the ones to bring back at the next start.
    if (_reconnector)
        _reconnector->shutdown();
    return terminateADB();
}

QCoro::Task<> AdbShutdown::terminateADB()
{
    QPointer<ADBManager> adb = _adb;
    if (!adb)
        co_return;
    const std::optional<QString> error = co_await adb->terminateADB();
    if (error)
        Logger::log(QStringLiteral("Error terminating ADB server: ") + *error);
    else
        Logger::log(QStringLiteral("ADB server terminated successfully."));
}
