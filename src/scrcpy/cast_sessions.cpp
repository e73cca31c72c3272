#include "cast_sessions.h"

#include "adb/device_monitor.h"
#include "companion/companion_app.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/cast_window_place.h"
#include "scrcpy/cast_window_tracker.h"
#include "scrcpy/phone_cast_settings.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/logger.h"

CastSessions::CastSessions(QPointer<ADBManager> adb, QPointer<CompanionApp> companion,
                           QPointer<ScrcpyManager> scrcpy, DeviceMonitor *monitor,
                           KeyValueStore *store, LiveSettings *live, PhoneCastSettings *phones,
                           CastWindowTracker *windows, QObject *parent)
    : QObject(parent), _adb(adb), _companion(companion), _scrcpy(scrcpy), _monitor(monitor),
      _store(store), _live(live), _phones(phones), _windows(windows), _recordings(store)
{
    if (_scrcpy) {
        connect(_scrcpy, &ScrcpyManager::castStarted, this, &CastSessions::onCastStarted);
        connect(_scrcpy, &ScrcpyManager::castEnded, this, &CastSessions::onCastEnded);
    }
}

QSize CastSessions::currentWindowSize() const
{
    return windowSize ? windowSize() : QSize();
}

QCoro::Task<CastOutcome> CastSessions::cast(ConnectInfo device, CastMode mode)
{
    Logger::log(QStringLiteral("Starting screen cast for: ") + device.model);
    CastRequest request;
    request.device = device;
    request.mode = mode;
    request.settings =
        _phones ? _phones->forCast(device.serial) : PhoneCastSettings::pageSettings(_store, _live);
    request.videoEncoder = Settings::videoEncoder(_store, device.serial);
    request.audioEncoder = Settings::audioEncoder(_store, device.serial);
    request.windowPlace = keptPlace(device.serial, mode);
    request.screens = currentScreens();
    request.flexDisplay = Settings::read(_store, Settings::dexFlexDisplay);
    request.windowSize = [guard = QPointer<CastSessions>(this)] {
        return guard ? guard->currentWindowSize() : QSize();
    };
    if (_recordings.refused(mode))
        co_return CastOutcome::RecordingRefused;
    if (const std::optional<QString> folder = _recordings.folderFor(mode))
        request.recordFile = _recordings.freshFile(*folder, device.model, clock());
    co_return co_await runCast(_adb, _companion, _scrcpy, request);
}

QList<RunningCast> CastSessions::running() const
{
    return _scrcpy ? _scrcpy->runningCasts() : QList<RunningCast>();
}

bool CastSessions::isCasting(const QString &serial, CastMode mode) const
{
    for (const RunningCast &cast : running()) {
        if (cast.job.serial == serial && cast.job.mode == mode)
            return true;
    }
    return false;
}

void CastSessions::stopCasts(const QString &serial)
{
    // Cancelled before the scrcpy check, so waiting casts are dropped even when the manager is
    // gone.
    _resumes.cancel(serial);
    if (!_scrcpy)
        return;
    // runningCasts returns a copy, so this loop does not depend on the manager's own list staying
    // unchanged. An id is remembered only when stopCast found a child to stop.
    for (const RunningCast &cast : _scrcpy->runningCasts()) {
        if (cast.job.serial == serial && _scrcpy->stopCast(cast.id))
            _stoppedByPerson.insert(cast.id);
    }
}

void CastSessions::cancelResume(const QString &serial)
{
    _resumes.cancel(serial);
}

void CastSessions::phoneMoved(const QString &from, const QString &to)
{
    _resumes.moved(from, to);
}

void CastSessions::onListing()
{
    if (_resumes.isEmpty() || !_monitor)
        return;
    // The entries have already left _resumes here, so a resume that fails is not tried again at
    // the next listing.
    for (const PendingResume &pending : _resumes.onListing(_monitor->states()))
        resume(pending);
}

std::optional<QRect> CastSessions::keptPlace(const QString &serial, CastMode mode) const
{
    if (!_phones || !_windows || !Settings::read(_store, Settings::castWindowPlaces))
        return std::nullopt;
    return _phones->windowPlace(serial, mode);
}

void CastSessions::onCastStarted(const RunningCast &cast)
{
    if (_windows && cast.pid > 0)
        _windows->follow(cast.pid);
    Q_EMIT castsChanged();
}

void CastSessions::onCastEnded(const RunningCast &cast, int exitCode, const QString &reason)
{
    if (_windows && cast.pid > 0) {
        const std::optional<QRect> last = _windows->finish(cast.pid);
        const std::optional<QRect> kept = placeToKeep(last, currentScreens());
        if (kept && _phones && Settings::read(_store, Settings::castWindowPlaces)) {
            _phones->keepWindowPlace(cast.job.serial, cast.job.mode, *kept);
            Logger::log(QStringLiteral("The cast window of %1 was left at %2,%3 %4x%5")
                            .arg(cast.job.serial)
                            .arg(kept->x())
                            .arg(kept->y())
                            .arg(kept->width())
                            .arg(kept->height()));
        }
    }
    Q_EMIT castsChanged();
    if (cast.job.records()) {
        const QString &file = *cast.job.recordFile;
        if (_recordings.keepIfWritten(file, reason))
            Q_EMIT recordingSaved(file);
        else
            Q_EMIT recordingNotSaved(file, reason);
    }
    if (_stoppedByPerson.remove(cast.id))
        return;
    // 2: the phone went away. 0, closed by the person, and 1, could not start, stay ended.
    if (exitCode != 2 || !Settings::read(_store, Settings::resumeCasts))
        return;
    Logger::log(QStringLiteral("The cast of %1 ended with its phone; it resumes if the phone is "
                               "back within %2 s")
                    .arg(cast.job.serial)
                    .arg(_resumes.windowMs / 1000));
    _resumes.castDropped(cast.job);
    if (_monitor)
        _monitor->poll();
}

QCoro::Task<> CastSessions::resume(PendingResume pending)
{
    const CastJob &dropped = pending.job;
    std::optional<ConnectInfo> device;
    if (_monitor) {
        for (const ConnectInfo &listed : _monitor->devices()) {
            if (listed.serial == dropped.serial && listed.connectable)
                device = listed;
        }
    }
    if (!device || !Settings::read(_store, Settings::resumeCasts) ||
        isCasting(dropped.serial, dropped.mode))
        co_return;
    Logger::log(QStringLiteral("Resuming screen cast for: ") + device->model);
    CastRequest request;
    request.device = *device;
    request.mode = dropped.mode;
    request.composed = dropped.composed;
    // The window opens where the dropped cast's window was just left.
    request.settings.fullScreen = dropped.fullScreen;
    request.composedFollowsWindow = dropped.displayFollowsWindow;
    request.windowPlace = keptPlace(device->serial, dropped.mode);
    request.screens = currentScreens();
    if (dropped.recordFile)
        request.recordFile = _recordings.resumedFile(*dropped.recordFile, device->model, clock());
    QPointer<CastSessions> self(this);
    const CastOutcome outcome = co_await runCast(_adb, _companion, _scrcpy, request);
    if (!self)
        co_return;
    if (outcome != CastOutcome::Started)
        Q_EMIT resumeFailed(outcome, device->model);
    else
        Q_EMIT castResumed(device->serial, device->model);
}
