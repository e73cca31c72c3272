/*
 * Runs one adb command as a child process and reports how it ended. AdbRunner::run turns a Call
 * into a ProcessSpec and hands both to the coroutine `execute`, which logs, awaits runProcess and
 * fills an AdbRun. failureOf decides whether there was an answer, and a null text from it means
 * yes. The static helpers only shape text for the log.
 */
#include "adb_runner.h"

#include "utils/logger.h"
#include "utils/process_runner.h"

namespace {

QString decoded(const QByteArray &bytes, AdbRunner::Flags flags)
{
    return flags.testFlag(AdbRunner::LocalEncoding) ? QString::fromLocal8Bit(bytes)
                                                    : QString::fromUtf8(bytes);
}

// Why a run gave no answer: timed out, not started or past the output cap; null when it did.
QString failureOf(const ProcessResult &run, int limitMs)
{
    // A child ended by a signal still ends the run: its exit code is reported like any other.
    if (run.timedOut)
        return QStringLiteral("timed out after ") + AdbRunner::formatTimeout(limitMs);
    if (!run.started || run.outputCapped)
        return run.errorString;
    // Has to be null and not merely empty: `execute` tests isNull() to tell success from failure.
    return QString();
}

// By value throughout: the runner that started it may be gone before the child ends.
QCoro::Task<AdbRun> execute(ProcessSpec request, AdbRunner::Call call)
{
    const QString prefix = QStringLiteral("ADB [") + call.label + u']';
    if (call.flags.testFlag(AdbRunner::LogStart))
        Logger::log(AdbRunner::startLine(call.label,
                                         call.shownArgs.isEmpty() ? call.args : call.shownArgs));
    const ProcessResult run = co_await runProcess(request);

    AdbRun result;
    result.started = run.started;
    result.timedOut = run.timedOut;
    // Just one pair of fields is filled, before the failure check, so a failed run still hands
    // over what had arrived.
    if (call.flags.testFlag(AdbRunner::Bytes)) {
        result.rawOut = run.standardOutput;
        result.rawErr = run.standardError;
    } else {
        result.stdOut = decoded(run.standardOutput, call.flags);
        result.stdErr = decoded(run.standardError, call.flags);
    }
    result.error = failureOf(run, request.timeoutMs);
    if (!result.error.isNull()) {
        // A time-out repeats the prefix: "ADB [pair] failed: ADB [pair] timed out after
        // 0:00:08.000000".
        if (call.flags.testFlag(AdbRunner::LogEnd))
            Logger::log(prefix + QStringLiteral(" failed: ") +
                        (run.timedOut ? prefix + u' ' + result.error : result.error));
        if (call.flags.testFlag(AdbRunner::ReportFailure))
            debugPrint(call.failurePrefix + result.error);
        co_return result;
    }
    // Set for any exit code; what a non-zero one means is left to the caller.
    result.ok = true;
    result.exitCode = run.exitCode;
    if (call.flags.testFlag(AdbRunner::LogEnd))
        Logger::log(AdbRunner::endLine(call.label, run.exitCode, result.stdOut, result.stdErr));
    co_return result;
}

} // namespace

AdbRunner::AdbRunner(QString program, int timeoutMs)
    : _program(std::move(program)), _timeoutMs(timeoutMs)
{
}

// Not a coroutine: the members are read before it returns, and `execute` takes its arguments by
// value, so the task never refers back to the runner.
QCoro::Task<AdbRun> AdbRunner::run(Call call) const
{
    ProcessSpec request;
    request.program = _program;
    request.arguments = call.args;
    // Any negative value selects the runner's limit; 0 is passed on as 0.
    request.timeoutMs = call.timeoutMs < 0 ? _timeoutMs : call.timeoutMs;
    request.maxOutputBytes = call.maxOutputBytes;
    return execute(std::move(request), std::move(call));
}

QString AdbRunner::formatArgs(const QStringList &args)
{
    QStringList shown;
    // Quotes inside an argument are not escaped; the line is meant for reading, not for running
    // again.
    for (const QString &arg : args)
        shown << (arg.contains(u' ') ? u'"' + arg + u'"' : arg);
    return shown.join(u' ');
}

QString AdbRunner::truncateForLog(const QString &text)
{
    QString result = text.trimmed();
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    constexpr qsizetype limit = 2000;
    // Measured after trimming and line-end conversion. Exactly 2000 characters stay whole; longer
    // text ends up at 2014 with the marker.
    if (result.size() > limit)
        result = result.left(limit) + QStringLiteral("...<truncated>");
    return result;
}

QString AdbRunner::formatTimeout(int milliseconds)
{
    // Widened first, because above 2147483 ms (some 35 minutes) the product no longer fits a
    // 32-bit int. For example, 90500 ms becomes 90500000 and prints as "0:01:30.500000".
    const qint64 micros = qint64(milliseconds) * 1000;
    const qint64 hours = micros / 3600000000LL;
    const qint64 minutes = (micros / 60000000LL) % 60;
    const qint64 seconds = (micros / 1000000LL) % 60;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours)
        .arg(minutes, 2, 10, QChar(u'0'))
        .arg(seconds, 2, 10, QChar(u'0'))
        .arg(micros % 1000000LL, 6, 10, QChar(u'0'));
}

QString AdbRunner::startLine(const QString &label, const QStringList &args)
{
    return QStringLiteral("ADB [") + label + QStringLiteral("] start: ") + formatArgs(args);
}

QString AdbRunner::endLine(const QString &label, int exitCode, const QString &out,
                           const QString &err)
{
    // Each stream is shortened on its own, so a long standard output cannot push the error text
    // out of the line.
    return QStringLiteral("ADB [") + label + QStringLiteral("] exitCode=") +
           QString::number(exitCode) + QStringLiteral(" stdout=\"") + truncateForLog(out) +
           QStringLiteral("\" stderr=\"") + truncateForLog(err) + u'"';
}
