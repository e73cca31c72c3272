#include "scrcpy_manager.h"

#include "scrcpy/cast_arguments.h"
#include "scrcpy/scrcpy_launch.h"
#include "utils/logger.h"
#include "utils/process_runner.h"

#include <QCoroSignal>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

QString ScrcpyManager::_absoluteScrcpyPath() const
{
    if (QDir::isAbsolutePath(scrcpyPath))
        return scrcpyPath;
    // A relative path is resolved against the current directory at each call, so it follows a
    // change of that directory.
    return QDir::currentPath() + u'/' + scrcpyPath;
}

QString ScrcpyManager::_scrcpyDir() const
{
    return pathDirectoryPart(_absoluteScrcpyPath());
}

QString ScrcpyManager::_bundledAdbPath() const
{
    return _scrcpyDir() + nativePathSeparator(_platform) +
           executableName(_platform, QStringLiteral("adb"));
}

QProcessEnvironment ScrcpyManager::_buildScrcpyEnvironment() const
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QMap<QString, QString> base;
    for (const QString &name : system.keys())
        base.insert(name, system.value(name));
    const QString adb = _bundledAdbPath();
    const QMap<QString, QString> map = scrcpyChildEnvironment(_platform, base, _scrcpyDir(), adb);
    Logger::log(QStringLiteral("ScrcpyManager: Using bundled ADB at: ") + adb);
    QProcessEnvironment environment;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

QCoro::Task<EncoderList> ScrcpyManager::listEncoders(QString serial)
{
    ProcessSpec request;
    request.program = _absoluteScrcpyPath();
    request.arguments = {QStringLiteral("-s"), serial, QStringLiteral("--list-encoders")};
    request.workingDirectory = _scrcpyDir();
    request.environment = _buildScrcpyEnvironment();
    const ProcessResult run = co_await runProcess(request);
    // Only a failed start is logged here. A scrcpy that ran but printed no encoder lines also
    // gives an empty list, so callers cannot tell the two apart by the result.
    if (!run.started) {
        debugPrint(QStringLiteral("Error listing encoders: ") + run.errorString);
        co_return EncoderList();
    }
    co_return parseEncoderList(QString::fromLocal8Bit(run.standardOutput));
}

namespace {
// Enough of a cast's output to find its last error line; older output is dropped.
constexpr qsizetype outputTailBytes = 64 * 1024;
// A recording cast asked to close is killed when it has not ended after this long.
constexpr int recordingCloseMs = 5000;

// Logs each chunk as it arrives and keeps the tail for a failure report.
OutputSink loggingSink(std::shared_ptr<QByteArray> tail)
{
    return [tail](const QByteArray &chunk) {
        Logger::log(QString::fromUtf8(chunk));
        tail->append(chunk);
        // Drops the oldest bytes: with 60 KiB held, a 10 KiB chunk makes 70 KiB and the first 6
        // KiB go. The cut can fall inside a line, which matters little as the last error line is
        // what is wanted.
        if (tail->size() > outputTailBytes)
            tail->remove(0, tail->size() - outputTailBytes);
    };
}
} // namespace

// Builds the callback that reports a cast failing soon after its start. The clock runs from this
// call, just before the child is started, and is copied into the callback along with the window. A
// later change of earlyExitMs therefore affects only new casts.
ExitSink ScrcpyManager::_exitWatcher(const QString &serial, std::shared_ptr<QByteArray> output)
{
    QElapsedTimer clock;
    clock.start();
    QPointer<ScrcpyManager> self(this);
    const int window = earlyExitMs;
    return [self, serial, output, clock, window](int exitCode) {
        // A cast that ran for a while ended by the user's choice or the phone's: not followed.
        if (!self || exitCode == 0 || clock.elapsed() > window)
            return;
        const QString reason = castFailureReason(QString::fromUtf8(*output));
        Logger::log(QStringLiteral("scrcpy stopped with code %1: %2").arg(exitCode).arg(reason));
        Q_EMIT self->castFailed(serial, reason);
    };
}

ExitSink ScrcpyManager::_castWatcher(const RunningCast &cast, std::shared_ptr<QByteArray> output)
{
    const ExitSink earlyExit = _exitWatcher(cast.job.serial, output);
    QPointer<ScrcpyManager> self(this);
    return [self, cast, earlyExit, output](int exitCode) {
        earlyExit(exitCode);
        if (!self)
            return;
        // Reported as it ran (with its process id) when it got as far as running.
        RunningCast ended = cast;
        for (qsizetype i = 0; i < self->_running.size(); ++i) {
            if (self->_running.at(i).cast.id == cast.id) {
                ended = self->_running.takeAt(i).cast;
                break;
            }
        }
        Logger::log(
            QStringLiteral("scrcpy for %1 ended with code %2").arg(cast.job.serial).arg(exitCode));
        Q_EMIT self->castEnded(ended, exitCode, castFailureReason(QString::fromUtf8(*output)));
    };
}

void ScrcpyManager::_track(const RunningCast &cast, QPointer<QProcess> child)
{
    // A child that ended before this turn of the event loop has already been reported.
    if (!child || child->state() == QProcess::NotRunning)
        return;
    RunningCast started = cast;
    started.pid = child->processId();
    _running.append({started, child});
    Q_EMIT castStarted(started);
}

QList<RunningCast> ScrcpyManager::runningCasts() const
{
    QList<RunningCast> casts;
    for (const _Tracked &tracked : _running)
        casts << tracked.cast;
    return casts;
}

// Returns true once the child was asked to end, not when it has ended: the entry stays in _running
// until the watcher runs. False means that no tracked cast with this id has a process left.
bool ScrcpyManager::stopCast(quint64 id)
{
    for (const _Tracked &tracked : std::as_const(_running)) {
        if (tracked.cast.id != id || !tracked.child)
            continue;
        Logger::log(QStringLiteral("Stopping the cast of ") + tracked.cast.job.serial);
        // The child's end is reported by its watcher, like any other end.
        if (!tracked.cast.job.records()) {
            // Nothing is being written, so this cast can be ended at once.
            tracked.child->kill();
            return true;
        }
        // A killed scrcpy leaves an mp4 without its index, which no player opens. Asked to
        // close (SIGTERM; WM_CLOSE on Windows), it writes the index and ends.
        tracked.child->terminate();
        // The child is the timer's context, so the timer lapses if the process object is destroyed
        // first. The lambda holds its own guarded pointer because the list entry may be removed
        // before the time is up.
        QTimer::singleShot(recordingCloseMs, tracked.child, [child = tracked.child] {
            if (child && child->state() != QProcess::NotRunning)
                child->kill();
        });
        return true;
    }
    return false;
}

// Says whether the remembered answer still holds. Missing is asked again each time, so a scrcpy
// installed meanwhile is noticed; any other answer lasts until the file's modification time
// changes.
bool ScrcpyManager::_readinessCurrent() const
{
    return _readiness && _readiness->status != ScrcpyReadiness::Missing &&
           QFileInfo(_absoluteScrcpyPath()).lastModified() == _readinessFileTime;
}

void ScrcpyManager::checkReadinessInBackground()
{
    // The coroutine runs at once up to its first wait and continues from the event loop, so
    // dropping the task does not stop it.
    ensureReady(); // not awaited: the answer is remembered
}

QCoro::Task<ScrcpyReadiness> ScrcpyManager::ensureReady()
{
    QPointer<ScrcpyManager> self(this);
    // A check is already running: wait for its signal and share its answer, so that simultaneous
    // callers start one process between them.
    if (_askingVersion) {
        co_await qCoro(this, &ScrcpyManager::readinessChecked);
        co_return self && self->_readiness ? *self->_readiness : ScrcpyReadiness{};
    }
    // A copy: QCoro's co_return moves from what it is given, and the member must stay whole.
    if (_readinessCurrent())
        co_return ScrcpyReadiness(*_readiness);
    // Set with no wait since the test above, so two callers cannot both get this far.
    _askingVersion = true;
    // Taken before the question. If the file is replaced while scrcpy answers, the older time no
    // longer matches and the next call asks again.
    const QDateTime fileTime = QFileInfo(_absoluteScrcpyPath()).lastModified();
    const ScrcpyReadiness readiness = co_await _askVersion();
    if (!self)
        co_return readiness;
    // The answer is stored and the flag cleared before the signal: waiting callers read _readiness
    // when they wake, and a receiver that calls ensureReady again must not wait for a signal that
    // has already been sent.
    _readiness = readiness;
    _readinessFileTime = fileTime;
    _askingVersion = false;
    Q_EMIT readinessChecked();
    co_return readiness;
}

// Runs scrcpy with --version, directly or else through the interpreter, and turns the output into
// a readiness. Missing is returned when neither way could run it; a scrcpy that ran but gave no
// readable version is judged by scrcpyReadiness.
QCoro::Task<ScrcpyReadiness> ScrcpyManager::_askVersion()
{
    ProcessSpec request;
    request.program = _absoluteScrcpyPath();
    request.arguments = {QStringLiteral("--version")};
    request.workingDirectory = _scrcpyDir();
    request.environment = _buildScrcpyEnvironment();
    // The interpreter attempt carries the same limit, as throughInterpreter copies this request.
    request.timeoutMs = 8000;
    // Path and platform are copied before the first wait, so nothing after it reads a member of a
    // manager that may be gone.
    const QString path = request.program;
    const Platform platform = _platform;
    ProcessResult run = co_await runProcess(request);
    QString error = run.errorString;
    bool viaInterpreter = false;
    // A cast that cannot start scrcpy directly goes through the interpreter, so the question
    // does too: a scrcpy that only the interpreter can start still casts.
    if (!run.started) {
        QString refusal;
        const std::optional<ProcessSpec> interpreted =
            throughInterpreter(platform, request, &refusal);
        if (!interpreted) {
            error += QStringLiteral("; ") + refusal;
        } else {
            run = co_await runProcess(*interpreted);
            viaInterpreter = true;
            if (!run.started)
                error += QStringLiteral("; ") + run.errorString;
            else if (interpreterCouldNotRun(platform, run.exitCode))
                error += QStringLiteral("; ") +
                         QString::fromLocal8Bit(run.standardError + run.standardOutput).trimmed();
        }
    }
    // An interpreter that started proves nothing about scrcpy, so its exit code is consulted as
    // well. After a direct start the code is scrcpy's own and is not read that way.
    if (!run.started || (viaInterpreter && interpreterCouldNotRun(platform, run.exitCode))) {
        Logger::log(QStringLiteral("scrcpy could not be started at ") + path +
                    QStringLiteral(": ") + error);
        co_return ScrcpyReadiness{ScrcpyReadiness::Missing, path};
    }
    const ScrcpyReadiness readiness =
        scrcpyReadiness(parseScrcpyVersion(QString::fromUtf8(run.standardOutput)));
    Logger::log(
        QStringLiteral("scrcpy version: ") +
        (readiness.found.isEmpty() ? QStringLiteral("unknown") : readiness.found) +
        (viaInterpreter ? QStringLiteral(" (started through the interpreter)") : QString()));
    co_return readiness;
}

QCoro::Task<> ScrcpyManager::startScrcpy(QString serial, QStringList arguments)
{
    // Known only by its arguments: a screen cast that records nothing as far as the program knows.
    CastJob job;
    job.serial = serial;
    job.composed = arguments;
    // Passes on startCast's task; the job is taken there by value, so this local may end before
    // the cast has started.
    return startCast(job);
}

QCoro::Task<> ScrcpyManager::startCast(CastJob job)
{
    const QString serial = job.serial;
    const QStringList fullArguments = QStringList{QStringLiteral("-s"), serial} + job.arguments();
    ProcessSpec direct;
    direct.program = _absoluteScrcpyPath();
    direct.arguments = fullArguments;
    direct.workingDirectory = _scrcpyDir();
    direct.environment = _buildScrcpyEnvironment();
    Logger::log(direct.program + u' ' + fullArguments.join(u' '));

    QString error;
    auto tail = std::make_shared<QByteArray>();
    // The id is assigned before the start because the watcher must carry it. Both attempts below
    // use the same one.
    const RunningCast cast{++_lastCastId, job};
    QPointer<ScrcpyManager> self(this);
    QPointer<QProcess> child;
    if (co_await startProcess(direct, loggingSink(tail), &error, _castWatcher(cast, tail),
                              &child)) {
        // Tracking waits until startProcess has returned, as child is filled in by that call.
        if (self)
            self->_track(cast, child);
        co_return;
    }
    if (!self)
        co_return;
    debugPrint(QStringLiteral("Error starting scrcpy: ") + error);

    const QString failurePrefix = _platform == Platform::Windows
                                      ? QStringLiteral("Windows-specific start failed: ")
                                      : QStringLiteral("Interpreter start failed: ");
    QString refusal;
    const std::optional<ProcessSpec> viaInterpreter =
        throughInterpreter(_platform, direct, &refusal);
    if (!viaInterpreter) {
        Logger::log(failurePrefix + refusal);
        co_return;
    }
    // The second attempt gets a watcher of its own, so the early exit window is counted from this
    // start and not from the failed one. The output buffer is shared by both.
    error.clear();
    // The interpreter's own complaint (scrcpy not found) arrives as output and is logged.
    // Stopping such a cast ends the interpreter; scrcpy itself may outlive it.
    if (!co_await startProcess(*viaInterpreter, loggingSink(tail), &error, _castWatcher(cast, tail),
                               &child))
        Logger::log(failurePrefix + error);
    else if (self)
        self->_track(cast, child);
}
