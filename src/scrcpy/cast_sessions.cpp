#include "cast_sessions.h"

#include "adb/device_monitor.h"
#include "companion/companion_app.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/logger.h"

CastSessions::CastSessions(QPointer<ADBManager> adb, QPointer<CompanionApp> companion,
                           QPointer<ScrcpyManager> scrcpy, DeviceMonitor *monitor,
                           KeyValueStore *store, LiveSettings *live, QObject *parent)
    : QObject(parent), _adb(adb), _companion(companion), _scrcpy(scrcpy), _monitor(monitor),
      _store(store), _live(live), _recordings(store)
{
    if (_scrcpy) {
        connect(_scrcpy, &ScrcpyManager::castStarted, this, &CastSessions::castsChanged);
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
    if (_store)
        request.settings = CastSettings::read(*_store);
    request.videoEncoder = Settings::videoEncoder(_store, device.serial);
    request.audioEncoder = Settings::audioEncoder(_store, device.serial);
    // The audio source is the settings page's current choice, not the stored one; none is known
    // before the page's controller has loaded.
    const std::optional<QString> source = _live ? _live->audioSource() : std::nullopt;
    request.settings.audioSource =
        source ? CastSettings::audioSourceFromLabel(*source) : std::nullopt;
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
    _resumes.cancel(serial);
    if (!_scrcpy)
        return;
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
    for (const PendingResume &pending : _resumes.onListing(_monitor->states()))
        resume(pending);
}

void CastSessions::onCastEnded(const RunningCast &cast, int exitCode, const QString &reason)
{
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
