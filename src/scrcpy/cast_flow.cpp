#include "cast_flow.h"

#include "adb/adb_manager.h"
#include "scrcpy/scrcpy_manager.h"
#include "utils/logger.h"

#include <algorithm>

namespace {
const QString coreProcess = QStringLiteral("com.tessvane.core:i");

// The width of a Dex display: the chosen resolution, or for "Max" the phone's longer side.
QCoro::Task<int> dexWidth(QPointer<ADBManager> adb, QString serial, int resolution)
{
    if (resolution >= 1)
        co_return resolution;
    QMap<QString, int> metrics;
    if (adb)
        metrics = co_await adb->getDisplayMetrics(serial);
    const int width =
        std::max(metrics.value(QStringLiteral("width")), metrics.value(QStringLiteral("height")));
    co_return width < 1 ? 1920 : width;
}
} // namespace

QCoro::Task<bool> isDexable(QPointer<ADBManager> adb, QString serial)
{
    int level = 0;
    if (adb)
        level = co_await adb->getApiLevel(serial);
    const bool dexable = level > 34;
    Logger::log(QStringLiteral("isDexable: ") + QString::number(level) + u' ' +
                (dexable ? QStringLiteral("true") : QStringLiteral("false")));
    co_return dexable;
}

QCoro::Task<CastOutcome> runCast(QPointer<ADBManager> adb, QPointer<ScrcpyManager> scrcpy,
                                 CastRequest request)
{
    const ConnectInfo &device = request.device;
    const QString serial = device.serial;
    if (!adb)
        co_return CastOutcome::NoBridge;
    // Known before anything runs on the phone: a missing or old scrcpy cannot cast.
    if (scrcpy && !(co_await scrcpy->ensureReady()).allowsCast())
        co_return CastOutcome::ScrcpyNotReady;
    if (!adb)
        co_return CastOutcome::NoBridge;
    const bool installed = co_await adb->isAppInstalled(serial);
    if (!adb)
        co_return CastOutcome::NoBridge;
    if (!installed)
        co_return CastOutcome::AppMissing;

    // The launch and the activation run on the phone while the cast is composed.
    const bool appRunning =
        co_await adb->isProcessRunning(serial, QString::fromLatin1(ADBManager::companionPackage));
    if (!adb)
        co_return CastOutcome::NoBridge;
    if (!appRunning)
        adb->launchApp(serial);
    const bool coreRunning = co_await adb->isProcessRunning(serial, coreProcess);
    if (!adb)
        co_return CastOutcome::NoBridge;
    if (!coreRunning)
        adb->runCompanionScript(device, ADBManager::CompanionScript::Activate);

    DexDisplay dex;
    if (request.mode == CastMode::Dex && !request.arguments) {
        dex.width = co_await dexWidth(adb, serial, castNumber(request.settings.resolution));
        dex.height =
            dexDisplayHeight(dex.width, request.windowSize ? request.windowSize() : QSize());
        dex.dpi = dexDisplayDensity(dex.width, dex.height);
    }
    const QStringList args =
        request.arguments ? *request.arguments
                          : castArguments(request.settings, request.mode, request.videoEncoder,
                                          request.audioEncoder, dex, request.recordFile);
    if (scrcpy)
        co_await scrcpy->startScrcpy(serial, args);
    co_return CastOutcome::Started;
}
