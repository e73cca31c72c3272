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

void configure(QProcess &process, const ProcessSpec &spec)
{
    process.setProgram(spec.program);
    process.setArguments(spec.arguments);
#ifdef Q_OS_WIN
    if (!spec.nativeCommandLine.isEmpty())
        process.setNativeArguments(spec.nativeCommandLine);
#endif
    if (!spec.workingDirectory.isEmpty())
        process.setWorkingDirectory(spec.workingDirectory);
    if (spec.environment)
        process.setProcessEnvironment(*spec.environment);
}

// Drives one QProcess and reports once, through done(), when it is over. Waiting on a signal
// rather than on QProcess's own wait functions keeps a missing program from costing the default
// 30-second start time-out.
class ProcessJob : public QObject {
    Q_OBJECT
public:
    explicit ProcessJob(const ProcessSpec &spec) : _timeoutMs(spec.timeoutMs)
    {
        runningJobs().insert(this);
        configure(_process, spec);
        connect(&_process, &QProcess::readyReadStandardOutput, this,
                [this] { _result.standardOutput += _process.readAllStandardOutput(); });
        connect(&_process, &QProcess::readyReadStandardError, this,
                [this] { _result.standardError += _process.readAllStandardError(); });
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
                    _result.crashed = status == QProcess::CrashExit && !_result.timedOut;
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
    void finish()
    {
        if (_done)
            return;
        _done = true;
        _timer.stop();
        _result.standardOutput += _process.readAllStandardOutput();
        _result.standardError += _process.readAllStandardError();
        Q_EMIT done();
    }

    QProcess _process;
    QTimer _timer;
    int _timeoutMs;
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

QCoro::Task<ProcessResult> runProcess(ProcessSpec spec)
{
    auto job = std::make_unique<ProcessJob>(spec);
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

QCoro::Task<bool> startProcess(ProcessSpec spec, OutputSink onOutput, QString *error)
{
    // The child is deliberately not owned by anything that dies with the caller: a cast runs
    // until its window is closed, and its output keeps reaching the log meanwhile.
    auto *process = new QProcess();
    configure(*process, spec);
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [process, onOutput] { onOutput(process->readAllStandardOutput()); });
    QObject::connect(process, &QProcess::readyReadStandardError, process,
                     [process, onOutput] { onOutput(process->readAllStandardError()); });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);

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
    co_return true;
}

#include "process_runner.moc"
