#include "cast_flow.h"

#include "adb/adb_manager.h"
#include "companion/companion_app.h"
#include "scrcpy/cast_window_place.h"
#include "scrcpy/scrcpy_manager.h"
#include "utils/logger.h"

#include <algorithm>

namespace {
// The width of a Dex display from the chosen resolution, or for "Max" from the phone's longer
// side.
int dexWidth(int resolution, const QMap<QString, int> &metrics)
{
    if (resolution >= 1)
        return resolution;
    const int width =
        std::max(metrics.value(QStringLiteral("width")), metrics.value(QStringLiteral("height")));
    return width < 1 ? 1920 : width;
}

// What the press asks of the phone before anything is started on it. All questions go out at
// once, so the press costs one round trip to the phone rather than one per question; a question
// whose answer is not needed (the app is missing) runs on and is ignored.
struct PhoneChecks {
    QCoro::Task<PhoneAnswer> installed;
    QCoro::Task<ProcessListing> processes;
    std::optional<QCoro::Task<std::optional<QMap<QString, int>>>> metrics;
};

PhoneChecks askPhone(ADBManager &adb, CompanionApp &companion, const QString &serial,
                     bool needMetrics)
{
    PhoneChecks checks{companion.findCompanionApp(serial, true), companion.readProcesses(serial),
                       std::nullopt};
    if (needMetrics)
        checks.metrics = adb.readDisplayMetrics(serial);
    return checks;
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

QCoro::Task<CastOutcome> runCast(QPointer<ADBManager> adb, QPointer<CompanionApp> companion,
                                 QPointer<ScrcpyManager> scrcpy, CastRequest request)
{
    const ConnectInfo &device = request.device;
    const QString serial = device.serial;
    if (!adb || !companion)
        co_return CastOutcome::NoBridge;
    // Known before anything runs on the phone: a missing or old scrcpy cannot cast.
    ScrcpyReadiness readiness;
    if (scrcpy) {
        readiness = co_await scrcpy->ensureReady();
        if (!readiness.allowsCast())
            co_return CastOutcome::ScrcpyNotReady;
    }
    if (!adb || !companion)
        co_return CastOutcome::NoBridge;
    const bool dex = request.mode == CastMode::Dex && !request.composed;
    const int resolution = castNumber(request.settings.resolution);
    PhoneChecks checks = askPhone(*adb, *companion, serial, dex && resolution < 1);

    // The package check decides first: without the app nothing else matters.
    const PhoneAnswer installed = co_await checks.installed;
    if (installed == PhoneAnswer::NoAnswer)
        co_return CastOutcome::PhoneSilent;
    if (installed == PhoneAnswer::No)
        co_return CastOutcome::AppMissing;
    const ProcessListing processes = co_await checks.processes;
    std::optional<QMap<QString, int>> metrics;
    if (checks.metrics)
        metrics = co_await *checks.metrics;
    // scrcpy would only hang on a phone that cannot even list its processes.
    if (processes.timedOut || (checks.metrics && !metrics))
        co_return CastOutcome::PhoneSilent;
    if (!adb || !companion)
        co_return CastOutcome::NoBridge;

    // The launch and the activation run on the phone while the cast is composed.
    if (!processes.contains(CompanionApp::package()))
        companion->launchApp(serial);
    if (!processes.contains(CompanionApp::coreProcess()))
        companion->runCompanionScript(device, CompanionApp::Script::Activate);

    DexDisplay display;
    if (dex) {
        display.width = dexWidth(resolution, metrics.value_or(QMap<QString, int>()));
        display.height =
            dexDisplayHeight(display.width, request.windowSize ? request.windowSize() : QSize());
        display.dpi = dexDisplayDensity(display.width, display.height);
        display.followsWindow = request.flexDisplay && readiness.followsWindow();
    }
    CastJob job;
    job.serial = serial;
    job.model = device.model;
    job.mode = request.mode;
    job.composed = request.composed
                       ? *request.composed
                       : castArguments(request.settings, request.mode, request.videoEncoder,
                                       request.audioEncoder, display);
    job.recordFile = request.recordFile;
    job.fullScreen = request.settings.fullScreen;
    job.displayFollowsWindow =
        request.composed ? request.composedFollowsWindow : display.followsWindow;
    job.windowPlace = windowPlaceArguments(request.windowPlace, job.fullScreen,
                                           job.displayFollowsWindow && job.mode == CastMode::Dex,
                                           request.screens);
    if (scrcpy)
        co_await scrcpy->startCast(job);
    co_return CastOutcome::Started;
}
