#include "process_runner.h"

#include <QCoroSignal>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTimer>

namespace {

class ProcessJob;
// Children run to completion that are still running; ended at shutdown so a hung adb does not
// outlive the program.
QSet<ProcessJob *> &runningJobs()
{
    static QSet<ProcessJob *> jobs;
    return jobs;
}

// "16 MiB" for the usual cap; other sizes as they are given.
QString describeSize(qint64 bytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    constexpr qint64 kibibyte = 1024;
    if (bytes > 0 && bytes % mebibyte == 0)
        return QString::number(bytes / mebibyte) + QStringLiteral(" MiB");
    if (bytes > 0 && bytes % kibibyte == 0)
        return QString::number(bytes / kibibyte) + QStringLiteral(" KiB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

// Drives one QProcess and reports once, through done(), when it is over. Waiting on a signal
// rather than on QProcess's own wait functions keeps a missing program from costing the default
// 30-second start time-out.
class ProcessJob : public QObject {
    Q_OBJECT
public:
    explicit ProcessJob(const ProcessSpec &request)
        : _timeoutMs(request.timeoutMs), _maxOutputBytes(request.maxOutputBytes)
    {
        runningJobs().insert(this);
        configureProcess(_process, request);
        connect(&_process, &QProcess::readyReadStandardOutput, this,
                [this] { take(_process.readAllStandardOutput(), _result.standardOutput); });
        connect(&_process, &QProcess::readyReadStandardError, this,
                [this] { take(_process.readAllStandardError(), _result.standardError); });
        connect(&_process, &QProcess::started, this, [this] {
            _result.started = true;
            if (_timeoutMs > 0)
                _timer.start(_timeoutMs);
        });
        connect(&_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                _result.errorString = _process.errorString();
                finish();
            }
        });
        connect(&_process, &QProcess::finished, this,
                [this](int exitCode, QProcess::ExitStatus status) {
                    _result.exitCode = exitCode;
                    _result.crashed = (status == QProcess::CrashExit && !_result.timedOut) ||
                                      _result.outputCapped;
                    if (_result.crashed && _result.errorString.isEmpty())
                        _result.errorString = _process.errorString();
                    finish();
                });
        _timer.setSingleShot(true);
        connect(&_timer, &QTimer::timeout, this, [this] {
            _result.timedOut = true;
            _process.kill(); // that child only; anything it started lives on
        });
    }

    ~ProcessJob() override
    {
        runningJobs().remove(this);
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(1000);
        }
    }

    void start() { _process.start(); }
    QProcess *process() { return &_process; }
    void stop()
    {
        if (_process.state() != QProcess::NotRunning)
            _process.kill();
    }
    bool isDone() const { return _done; }
    const ProcessResult &result() const { return _result; }

Q_SIGNALS:
    void done();

private:
    void take(const QByteArray &chunk, QByteArray &into)
    {
        if (_result.outputCapped)
            return;
        if (_result.standardOutput.size() + _result.standardError.size() + chunk.size() >
            _maxOutputBytes) {
            capOutput();
            return;
        }
        into += chunk;
    }

    // A listing cut off at an arbitrary byte is not one to act on, so what was read is dropped
    // and the run reported as failed. The child alone is killed, as on a time-out.
    void capOutput()
    {
        _result.outputCapped = true;
        _result.crashed = true;
        _result.errorString = QStringLiteral("output exceeded ") + describeSize(_maxOutputBytes);
        _result.standardOutput = QByteArray();
        _result.standardError = QByteArray();
        _timer.stop();
        // Nothing more is read into memory while the kill takes effect.
        _process.closeReadChannel(QProcess::StandardOutput);
        _process.closeReadChannel(QProcess::StandardError);
        if (_process.state() != QProcess::NotRunning)
            _process.kill();
    }

    void finish()
    {
        if (_done)
            return;
        _done = true;
        _timer.stop();
        take(_process.readAllStandardOutput(), _result.standardOutput);
        take(_process.readAllStandardError(), _result.standardError);
        Q_EMIT done();
    }

    QProcess _process;
    QTimer _timer;
    int _timeoutMs;
    qint64 _maxOutputBytes;
    bool _done = false;
    ProcessResult _result;
};

// Waits for a started child to report started or failed-to-start.
class StartJob : public QObject {
    Q_OBJECT
public:
    explicit StartJob(QProcess *process)
    {
        connect(process, &QProcess::started, this, [this] { settle(true, {}); });
        connect(process, &QProcess::errorOccurred, this,
                [this, process](QProcess::ProcessError error) {
                    if (error == QProcess::FailedToStart)
                        settle(false, process->errorString());
                });
    }
    bool isDone() const { return _done; }
    bool ok() const { return _ok; }
    QString error() const { return _error; }

Q_SIGNALS:
    void done();

private:
    void settle(bool ok, const QString &error)
    {
        if (_done)
            return;
        _done = true;
        _ok = ok;
        _error = error;
        Q_EMIT done();
    }
    bool _done = false;
    bool _ok = false;
    QString _error;
};

} // namespace

QCoro::Task<ProcessResult> runProcess(ProcessSpec request, QPointer<QProcess> *child)
{
    auto job = std::make_unique<ProcessJob>(request);
    if (child)
        *child = job->process();
    job->start();
    if (!job->isDone())
        co_await qCoro(job.get(), &ProcessJob::done);
    co_return job->result();
}

void stopRunningProcesses()
{
    for (ProcessJob *job : runningJobs())
        job->stop();
}

QCoro::Task<bool> startProcess(ProcessSpec request, OutputSink onOutput, QString *error,
                               ExitSink onExit, QPointer<QProcess> *child)
{
    // The child is deliberately not owned by anything that dies with the caller: a cast runs
    // until its window is closed, and its output keeps reaching the log meanwhile.
    auto *process = new QProcess();
    configureProcess(*process, request);
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [process, onOutput] { onOutput(process->readAllStandardOutput()); });
    QObject::connect(process, &QProcess::readyReadStandardError, process,
                     [process, onOutput] { onOutput(process->readAllStandardError()); });
    QObject::connect(process, &QProcess::finished, process, [process, onOutput, onExit](int code) {
        // What the child printed last may still be unread when it ends.
        const QByteArray rest = process->readAllStandardOutput() + process->readAllStandardError();
        if (!rest.isEmpty())
            onOutput(rest);
        if (onExit)
            onExit(code);
        process->deleteLater();
    });

    StartJob job(process);
    process->start();
    if (!job.isDone())
        co_await qCoro(&job, &StartJob::done);
    if (!job.ok()) {
        if (error)
            *error = job.error();
        process->deleteLater();
        co_return false;
    }
    if (child)
        *child = process;
    co_return true;
}

#include "process_runner.moc"
