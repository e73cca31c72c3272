#include "adb_sweep.h"

#include "adb/adb_runner.h"
#include "utils/logger.h"
#include "utils/process_runner.h"

namespace {

ProcessSpec request(const Command &command, int timeoutMs)
{
    ProcessSpec spec;
    spec.program = command.program;
    spec.arguments = command.arguments;
    spec.timeoutMs = timeoutMs;
    return spec;
}

} // namespace

QCoro::Task<void> sweepAdbProcesses(AdbSweep sweep)
{
    const Platform platform = sweep.platform;
    const int limit = sweep.timeoutMs;
    QStringList pids;
    if (platform == Platform::Windows) {
        const ProcessResult listed =
            co_await runProcess(request(adbProcessListCommand(platform), limit));
        if (!listed.started) {
            Logger::log(QStringLiteral("Error terminating Windows ADB processes: ") +
                        listed.errorString);
            co_return;
        }
        pids = parseAdbProcessList(platform, QString::fromLocal8Bit(listed.standardOutput));
    } else {
        // Only this user's processes of the adb we ship: a machine-wide sweep would also end
        // other users' servers and the adb of an IDE or of another tool.
        const QString ours = canonicalProgramPath(sweep.adbPath);
        if (ours.isEmpty()) {
            Logger::log(QStringLiteral("Error terminating ADB processes: adb not found at ") +
                        sweep.adbPath);
            co_return;
        }
        pids = ownProcessesRunning(sweep.procRoot, currentUserId(), ours);
    }
    for (const QString &pid : pids) {
        const ProcessResult killed =
            co_await runProcess(request(processKillCommand(platform, pid), limit));
        const QString failure =
            QStringLiteral("Error terminating ADB process with PID: ") + pid + QStringLiteral(": ");
        if (!killed.started) {
            // The killer itself cannot be run: the next process would fail the same way.
            Logger::log(failure + killed.errorString);
            co_return;
        }
        if (killed.timedOut) {
            Logger::log(failure + QStringLiteral("timed out after ") +
                        AdbRunner::formatTimeout(limit));
            continue;
        }
        // Already gone or access denied: the process may still be there, so no success line.
        if (killed.crashed || killed.exitCode != 0) {
            const QString said = QString::fromLocal8Bit(killed.standardError).trimmed();
            Logger::log(failure + QStringLiteral("exit code ") + QString::number(killed.exitCode) +
                        (said.isEmpty() ? QString() : QStringLiteral(", ") + said));
            continue;
        }
        Logger::log(QStringLiteral("Terminated ADB process with PID: ") + pid);
    }
}
