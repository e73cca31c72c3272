/*
 * Turns questions and orders for a phone into adb runs and their answers into small values. A
 * method takes an argument list from AdbCommands, awaits it through the runner that runner()
 * builds from the current adbPath and timeoutMs, and mostly hands the text to a parse function. A
 * run counts as ok whatever its exit code, so a refusal by adb shows up in parsing, not in run.ok.
 * The manager may be destroyed during an await, so code after one uses no member unless a QPointer
 * has shown that the manager still exists.
 */
#include "adb_manager.h"

#include "adb/adb_commands.h"
#include "adb/adb_sweep.h"
#include "utils/logger.h"

#include <QPointer>

// False also covers a listing that never came; a caller that must tell "not running" from "no
// answer" reads `answered` itself.
bool ProcessListing::contains(const QString &name) const
{
    return answered && processListContains(text, name);
}

// adbPath stays empty here; the owner sets it before the first command. runner() reads it anew for
// each run, so a later change applies from the next run on.
ADBManager::ADBManager(Platform platform, QObject *parent) : QObject(parent), _platform(platform) {}

QCoro::Task<std::optional<AdbCommandResult>> ADBManager::_runAdbCommand(QString label,
                                                                        QStringList args)
{
    const AdbRunner::Call call{args, AdbRunner::Logged, label};
    const AdbRun run = co_await runner().run(call);
    // Only a run without an answer gives nullopt. A non-zero exit code is still a result, and the
    // caller has to look at it. Standard error is not returned; it appears in the log's end line
    // alone.
    if (!run.ok)
        co_return std::nullopt;
    co_return AdbCommandResult{run.exitCode, run.stdOut};
}

// No coroutine itself: it passes on the task made by run(), which holds its own copies, so the
// temporary runner may go at once.
QCoro::Task<AdbRun> ADBManager::_runReported(QStringList args, QString failurePrefix) const
{
    AdbRunner::Call call{args, AdbRunner::ReportFailure | AdbRunner::LocalEncoding};
    call.failurePrefix = failurePrefix;
    return runner().run(call);
}

QCoro::Task<AdbRun> ADBManager::_runShell(QStringList args) const
{
    // Copied before `args` is moved from on the next line. last() needs a non-empty list, and the
    // message names just that last argument: the whole command if it was built by
    // AdbCommands::shell.
    const QString command = args.last();
    return _runReported(std::move(args), QStringLiteral("Error running shell command [") + command +
                                             QStringLiteral("]: "));
}

QCoro::Task<QString> ADBManager::runShellCommand(QString serial, QString command)
{
    const AdbRun run = co_await _runShell(AdbCommands::shell(serial, command));
    // The error text comes back through the same QString as real output, so the type does not tell
    // the two apart. A command that ran and exited non-zero lands below, with whatever it wrote to
    // standard output.
    if (!run.ok)
        co_return QStringLiteral("Error running shell command: ") + run.error;
    co_return run.stdOut.trimmed();
}

QCoro::Task<std::optional<QList<ConnectInfo>>> ADBManager::getDetailedDevicesInfo()
{
    const std::optional<DeviceListing> listing = co_await listDevices();
    if (!listing)
        co_return std::nullopt;
    co_return listing->devices;
}

QCoro::Task<std::optional<DeviceListing>> ADBManager::listDevices()
{
    const AdbRunner::Call call{AdbCommands::listDevices(), AdbRunner::LocalEncoding};
    const AdbRun run = co_await runner().run(call);
    const QString failure = QStringLiteral("Error fetching detailed devices info: ");
    // Tested before `ok`, which is false here as well: a missing adb must empty the caller's list,
    // while the nullopt below makes it keep the old one.
    if (!run.started) { // no adb: no phones
        debugPrint(failure + run.error);
        co_return DeviceListing();
    }
    // A listing that timed out or passed the output cap is no listing: the last one stays.
    if (!run.ok) {
        // The time-out text has no subject of its own, so one is added: with the default limit it
        // reads "adb devices timed out after 0:00:08.000000".
        debugPrint(failure + (run.timedOut ? QStringLiteral("adb devices ") : QString()) +
                   run.error);
        co_return std::nullopt;
    }
    co_return DeviceListing{parseDevicesOutput(run.stdOut), parseDeviceStates(run.stdOut)};
}

QCoro::Task<QString> ADBManager::getDeviceIpAddress(QString serial)
{
    const QString failurePrefix =
        QStringLiteral("Error getting IP address for serial [") + serial + QStringLiteral("]: ");
    // The manager may be destroyed while a run is out; its next run would read freed memory.
    const QPointer<ADBManager> self(this);
    QString address;
    for (const QStringList &args : AdbCommands::ipAddressQueries(serial)) {
        const AdbRun run = co_await _runReported(args, failurePrefix);
        // A failed run ends the search, so a phone that does not answer costs one time-out instead
        // of two. The second query is tried only after the first was answered without an address.
        if (!run.ok || !self)
            co_return QString();
        address = parseIpAddress(run.stdOut);
        if (!address.isEmpty())
            break;
    }
    co_return address;
}

// The result tells only whether adb could be started. A kill-server that timed out also ends in
// nullopt and is told by the log alone.
QCoro::Task<std::optional<QString>> ADBManager::terminateADB()
{
    // Filled in before the first await, while the members can still be read; the sweep after it is
    // started from this local.
    const AdbSweep sweep{_platform, adbPath, procRoot, timeoutMs};
    const AdbRunner::Call call{AdbCommands::killServer(), AdbRunner::LocalEncoding};
    const QPointer<ADBManager> self(this);
    const AdbRun run = co_await runner().run(call);
    if (!run.started) {
        Logger::log(QStringLiteral("Error during ADB termination: ") + run.error);
        co_return run.error;
    }
    // A wedged server does not stop the sweep: that is when it is needed most.
    if (run.timedOut)
        Logger::log(QStringLiteral("Error during ADB termination: kill-server ") + run.error);
    else
        Logger::log(QStringLiteral("ADB kill-server result: ") + run.stdOut + u' ' + run.stdErr);
    if (!self) // destroyed meanwhile (a window closed mid-shutdown): nothing more is started
        co_return std::nullopt;
    co_await sweepAdbProcesses(sweep);
    Logger::log(QStringLiteral("ADB termination process completed."));
    co_return std::nullopt;
}

// ---- Wireless connection ----

QCoro::Task<AdbConnection> ADBManager::setDeviceTcpIp(QString serial, QString port)
{
    const AdbRun run = co_await _runReported(AdbCommands::tcpIp(serial, port),
                                             QStringLiteral("Error setting TCP IP for device [") +
                                                 serial + QStringLiteral("]: "));
    if (!run.ok)
        co_return AdbConnection{AdbConnection::Failed, run.error};
    // Both streams are joined, so the verdict is found on whichever one adb used. The newline
    // keeps the last line of one from running into the first of the other, which matters to
    // parsers that look at how a line starts.
    co_return parseTcpIpOutput(run.stdOut + u'\n' + run.stdErr, run.exitCode);
}

QCoro::Task<AdbConnection> ADBManager::connectToDevice(QString address, QString port)
{
    const AdbRun run = co_await _runReported(AdbCommands::connect(address, port),
                                             QStringLiteral("Error connecting to device at [") +
                                                 address + QStringLiteral("]: "));
    if (!run.ok)
        co_return AdbConnection{AdbConnection::Failed, run.error};
    // No exit code is passed on: adb exits 0 from a failed connect too.
    co_return parseConnectOutput(run.stdOut + u'\n' + run.stdErr);
}

QCoro::Task<AdbConnection> ADBManager::disconnectToDevice(QString serial)
{
    const AdbRun run = co_await _runReported(AdbCommands::disconnect(serial),
                                             QStringLiteral("Error disconnecting device [") +
                                                 serial + QStringLiteral("]: "));
    if (!run.ok)
        co_return AdbConnection{AdbConnection::Failed, run.error};
    co_return parseDisconnectOutput(run.stdOut + u'\n' + run.stdErr, run.exitCode);
}

// ---- Device queries ----

QCoro::Task<QMap<QString, int>> ADBManager::getDisplayMetrics(QString serial)
{
    const std::optional<QMap<QString, int>> metrics = co_await readDisplayMetrics(serial);
    // Parsing two empty texts gives the usual map with zeros, so callers find the same keys after
    // a time-out as after a reading.
    co_return metrics ? *metrics : parseDisplayMetrics(QString(), QString());
}

QCoro::Task<std::optional<QMap<QString, int>>> ADBManager::readDisplayMetrics(QString serial)
{
    // Both started before either is awaited: over Wi-Fi each costs a round trip.
    QCoro::Task<AdbRun> sizeRun = _runShell(AdbCommands::displaySize(serial));
    QCoro::Task<AdbRun> densityRun = _runShell(AdbCommands::displayDensity(serial));
    // The order of the awaits does not matter, as both runs are already under way. Two silent
    // commands take about one time-out together: 8 seconds by default, not 16.
    const AdbRun size = co_await sizeRun;
    const AdbRun density = co_await densityRun;
    // A time-out is kept apart from zeros so that a caller can hold on to earlier metrics. One
    // timed-out command is enough, since the parser needs both values.
    if (size.timedOut || density.timedOut)
        co_return std::nullopt;
    // A run that could not be done reads as no match, hence zeros.
    co_return parseDisplayMetrics(size.ok ? size.stdOut.trimmed() : QString(),
                                  density.ok ? density.stdOut.trimmed() : QString());
}

QCoro::Task<int> ADBManager::getApiLevel(QString serial)
{
    const AdbRun run = co_await _runShell(AdbCommands::apiLevel(serial));
    bool ok = false;
    // "33\n" is trimmed and gives 33. Text that is no number leaves `ok` false, as does a failed
    // run, where toInt is never called; both end as 0.
    const int level = run.ok ? run.stdOut.trimmed().toInt(&ok) : 0;
    co_return ok ? level : 0;
}

QCoro::Task<bool> ADBManager::isProcessRunning(QString serial, QString name)
{
    // The name is passed for the failure message only; the command sent to the phone is the same
    // for any name.
    const QStringList names{name};
    const ProcessListing listing = co_await readProcessList(serial, names);
    co_return listing.contains(name);
}

QCoro::Task<ProcessListing> ADBManager::readProcessList(QString serial, QStringList names)
{
    const AdbRunner::Call call{AdbCommands::processList(serial), AdbRunner::LocalEncoding};
    const AdbRun run = co_await runner().run(call);
    if (!run.ok) {
        // One line per name asked about, as when each name had its own run.
        for (const QString &name : std::as_const(names))
            debugPrint(QStringLiteral("Error checking process [") + name +
                       QStringLiteral("] on device [") + serial + QStringLiteral("]: ") +
                       run.error);
        // `timedOut` separates a silent phone from an adb that could not be run; `answered` is
        // false for both.
        co_return ProcessListing{false, run.timedOut, QString()};
    }
    co_return ProcessListing{true, false, run.stdOut};
}

QCoro::Task<ScreenCapture> ADBManager::captureScreen(QString serial)
{
    // Kept as bytes, never decoded; the end line says what came, not the picture itself.
    AdbRunner::Call call{AdbCommands::screenCapture(serial), AdbRunner::LogStart | AdbRunner::Bytes,
                         QStringLiteral("screencap")};
    // These replace the runner's limits for this call alone; the output cap is 64 MiB by default.
    call.timeoutMs = screenshotTimeoutMs;
    call.maxOutputBytes = screenshotMaxBytes;
    const AdbRun run = co_await runner().run(call);
    // NotRun covers both an adb that did not start and output past the cap; `detail` carries the
    // reason. Once a run is ok, the bytes decide, whatever the exit code.
    const ScreenCapture capture =
        !run.ok ? ScreenCapture{run.timedOut ? ScreenCapture::TimedOut : ScreenCapture::NotRun,
                                {},
                                run.error}
                : parseScreenCapture(run.rawOut, run.rawErr);
    // The end line is written here because the call asks for LogStart only: with Bytes the decoded
    // texts are empty, and the runner's own end line would show nothing.
    const QString prefix = QStringLiteral("ADB [screencap]");
    if (capture.status == ScreenCapture::Png)
        Logger::log(prefix + QStringLiteral(" exitCode=") + QString::number(run.exitCode) +
                    QStringLiteral(" png=") + QString::number(capture.png.size()) +
                    QStringLiteral(" bytes"));
    else
        Logger::log(prefix + QStringLiteral(" failed: ") +
                    (capture.status == ScreenCapture::Empty ? QStringLiteral("no answer")
                                                            : capture.detail));
    co_return capture;
}

// ---- Wireless debugging (Android 11+) ----

QCoro::Task<AdbPairing> ADBManager::pairDevice(QString address, QString port, QString code)
{
    const QStringList args = AdbCommands::pair(address, port, code);
    // The real arguments go to adb, the masked ones to the log's start line. The masked list must
    // not be empty, because the runner then shows the real arguments.
    const AdbRunner::Call call{args, AdbRunner::Logged, QStringLiteral("pair"),
                               AdbCommands::maskedPair(args)};
    const AdbRun run = co_await runner().run(call);
    if (!run.ok)
        co_return AdbPairing{AdbPairing::Failed, run.error, {}};
    co_return parsePairOutput(run.stdOut + u'\n' + run.stdErr, run.exitCode);
}

QCoro::Task<MdnsListing> ADBManager::checkMdns()
{
    const AdbRunner::Call call{AdbCommands::mdnsCheck(), AdbRunner::Logged,
                               QStringLiteral("mdns check")};
    const AdbRun run = co_await runner().run(call);
    if (!run.ok)
        co_return MdnsListing{MdnsListing::Failed, {}, run.error};
    // The exit code goes along with the text, so the parser can tell an adb without the mdns
    // command from one that failed.
    co_return parseMdnsCheck(run.stdOut + u'\n' + run.stdErr, run.exitCode);
}

QCoro::Task<MdnsListing> ADBManager::listMdnsServices()
{
    const AdbRun run = co_await _runReported(AdbCommands::mdnsServices(),
                                             QStringLiteral("Error listing mDNS services: "));
    // Failed here means no answer at all; an adb that answered with something other than a listing
    // is judged by the parser.
    if (!run.ok)
        co_return MdnsListing{MdnsListing::Failed, {}, run.error};
    co_return parseMdnsServices(run.stdOut + u'\n' + run.stdErr, run.exitCode);
}
