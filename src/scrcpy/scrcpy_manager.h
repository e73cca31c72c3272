#pragma once

#include "scrcpy/cast_arguments.h"
#include "scrcpy/encoder_list.h"
#include "scrcpy/scrcpy_output.h"
#include "utils/platform.h"
#include "utils/process_runner.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

// A cast that scrcpy is running: what was asked for, scrcpy's arguments built from it.
struct RunningCast {
    quint64 id = 0;
    CastJob job;
    qint64 pid = 0; // its process, whose window shows the cast; 0 before it started
};

// The one place that starts scrcpy. It knows which casts run, so that one can be stopped or
// started again with the same arguments; it never stops one by itself.
class ScrcpyManager : public QObject {
    Q_OBJECT
public:
    explicit ScrcpyManager(Platform platform = hostPlatform(), QObject *parent = nullptr)
        : QObject(parent), _platform(platform)
    {
    }

    QString scrcpyPath;

    // Starts scrcpy with "-s", the serial and `arguments`, in its own folder, and leaves it
    // running; its output reaches the log chunk by chunk. When the executable cannot be started
    // directly, one more attempt goes through the platform's command interpreter. Never fails
    // toward the caller.
    QCoro::Task<> startScrcpy(QString serial, QStringList arguments);
    // The same for a cast known by what it is (its mode, its recording file), which is kept with
    // it while it runs.
    QCoro::Task<> startCast(CastJob job);

    // Asks the packaged scrcpy for its version the way a cast starts it (directly, then through
    // the command interpreter) and remembers the answer with the file's modification time. Asked
    // again when that time changes or when scrcpy was missing; callers that come while it is
    // being asked share the one question. Each answer is logged once.
    QCoro::Task<ScrcpyReadiness> ensureReady();
    // The same, started without waiting, so that the first cast finds the answer ready.
    void checkReadinessInBackground();
    const std::optional<ScrcpyReadiness> &readiness() const { return _readiness; }

    // The casts running now, oldest first.
    QList<RunningCast> runningCasts() const;
    // Ends that cast's scrcpy child only. False when it is no longer running. A recording cast
    // is asked to close first, so that scrcpy finishes its file; it is killed five seconds later.
    bool stopCast(quint64 id);
    // A cast that ends with a non-zero code this soon after its start is reported (castFailed).
    int earlyExitMs = 10000;

Q_SIGNALS:
    // scrcpy stopped soon after it started; `reason` is its own last error line.
    void castFailed(const QString &serial, const QString &reason);
    void castStarted(const RunningCast &cast);
    // exitCode is scrcpy's: 0 closed by the person, 1 could not start, 2 the device went away.
    // `reason` is its last error line (or last line), which says why a recording is missing.
    void castEnded(const RunningCast &cast, int exitCode, const QString &reason);
    // ensureReady's question has been answered (or given up).
    void readinessChecked();

public:
    // Encoder discovery: asks scrcpy which encoders the device offers. Waits as long as scrcpy
    // runs; an empty list when it cannot be run.
    QCoro::Task<EncoderList> listEncoders(QString serial);

private:
    // scrcpyPath made absolute against the working directory.
    QString _absoluteScrcpyPath() const;
    // The folder that holds scrcpy: the absolute path up to its last separator.
    QString _scrcpyDir() const;
    // The adb that sits beside scrcpy, which scrcpy is told to use.
    QString _bundledAdbPath() const;
    // The application's environment with ADB pointing at that adb and scrcpy's folder first
    // on PATH. Logs the adb it points at, every time.
    QProcessEnvironment _buildScrcpyEnvironment() const;

    ExitSink _exitWatcher(const QString &serial, std::shared_ptr<QByteArray> output);
    // Follows one started cast until its child ends; an early failure is reported as well.
    ExitSink _castWatcher(const RunningCast &cast, std::shared_ptr<QByteArray> output);
    void _track(const RunningCast &cast, QPointer<QProcess> child);

    struct _Tracked {
        RunningCast cast;
        QPointer<QProcess> child;
    };
    QList<_Tracked> _running;
    quint64 _lastCastId = 0;

    // The remembered answer still holds for the file as it is now.
    bool _readinessCurrent() const;
    QCoro::Task<ScrcpyReadiness> _askVersion();

    Platform _platform;
    std::optional<ScrcpyReadiness> _readiness;
    QDateTime _readinessFileTime; // scrcpy's modification time when it was asked
    bool _askingVersion = false;
};
