/*
 * Runs adb as a child process and turns what it prints into typed answers. A call builds an
 * argument list, _request adds the program and time limit, and the run is awaited in _runLogged,
 * in _runQuietly or, where failures are sorted more finely, in the method itself; parse functions
 * then read the text. A run counts as ok once adb has ended within its limits, whatever its exit
 * code, so a refusal by adb or the phone is left to the parser or the caller. The manager may be
 * destroyed during a wait: members needed later are copied beforehand, or a QPointer is tested
 * before the object is used again.
 */
#include "adb_manager.h"

#include "utils/logger.h"
#include "utils/process_runner.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

// Decodes with the system's 8-bit encoding, which on Windows may not be UTF-8. _runLogged decodes
// as UTF-8 instead, so the same bytes can read differently depending on the helper that ran the
// command.
QString local(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes);
}

} // namespace

// The four values go into a single arg() call, which fills the places in one pass: a model name
// that happens to contain "%1" is printed as it is and not filled in again.
QString ConnectInfo::toString() const
{
    const auto flag = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    return QStringLiteral("Serial: %1, Connectable: %2, Model: %3, Supports WiFi: %4")
        .arg(serial, flag(connectable), model, flag(supportsWiFi));
}

// False means either that the process is not in the list or that there was no list at all; a
// caller for whom the two differ has to look at answered first.
bool ProcessListing::contains(const QString &name) const
{
    return answered && processListContains(text, name);
}

QString toString(const QList<ConnectInfo> &devices)
{
    QStringList parts;
    for (const ConnectInfo &device : devices)
        parts << device.toString();
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

// QMap iterates in key order, so the same addresses give the same text however they were inserted.
// An empty map gives "{}".
QString toString(const QMap<QString, QString> &ips)
{
    QStringList parts;
    for (auto it = ips.cbegin(); it != ips.cend(); ++it)
        parts << it.key() + QStringLiteral(": ") + it.value();
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

ADBManager::ADBManager(Platform platform, QObject *parent) : QObject(parent), _platform(platform) {}

// Writes a limit as hours:minutes:seconds.microseconds. 90500 ms is 90500000 µs: 0 hours, 1
// minute, 90 % 60 = 30 seconds and 500000 µs left over, hence "0:01:30.500000". The hours are
// neither padded nor wrapped at 24. The value is widened to 64 bits before the multiplication,
// since an int would overflow from about 36 minutes on.
QString ADBManager::formatTimeout(int milliseconds)
{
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

// For the log only. Quotes mark arguments that contain a space, but quotes within an argument are
// not escaped, so the line must not be split again to run a command; runProcess gets the list
// itself.
QString ADBManager::_formatArgs(const QStringList &args)
{
    QStringList shown;
    for (const QString &arg : args)
        shown << (arg.contains(u' ') ? u'"' + arg + u'"' : arg);
    return shown.join(u' ');
}

// Trims and turns CR LF into LF before measuring, so the 2000 characters are counted on the text
// as it will be logged. Only the log's copy is cut: _runLogged hands the full output to its
// caller.
QString ADBManager::_truncateForLog(const QString &text)
{
    QString result = text.trimmed();
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    constexpr qsizetype limit = 2000;
    if (result.size() > limit)
        result = result.left(limit) + QStringLiteral("...<truncated>");
    return result;
}

// Gives nullopt only if the run itself failed; a command that ended with a non-zero exit code
// still gives a result. What it wrote to stderr reaches the log but not the caller. The parameters
// are taken by value, as a coroutine's reference parameters could dangle once it has been
// suspended.
QCoro::Task<std::optional<AdbCommandResult>> ADBManager::_runAdbCommand(QString label,
                                                                        QStringList args)
{
    const _Run run = co_await _runLogged(label, args, args);
    if (!run.ok)
        co_return std::nullopt;
    co_return AdbCommandResult{run.exitCode, run.stdOut};
}

// Copies the adb path and the time limit as they are now, so a change to either applies from the
// next run on and leaves one under way alone. Callers may still adjust the returned copy, as
// captureScreen does with its own limits.
ProcessSpec ADBManager::_request(const QStringList &args) const
{
    ProcessSpec request;
    request.program = adbPath;
    request.arguments = args;
    request.timeoutMs = timeoutMs;
    return request;
}

// A null string means that the run went through, and callers test with isNull(), so an empty but
// non-null error would still count as a failure. A timeout is looked at first, so that its message
// names the limit; limitMs has to be the limit the run was started with, not the member's present
// value.
QString ADBManager::_failureOf(const ProcessResult &run, int limitMs)
{
    // A child ended by a signal still ends the run: its exit code is reported like any other.
    if (run.timedOut)
        return QStringLiteral("timed out after ") + formatTimeout(limitMs);
    if (!run.started || run.outputCapped)
        return run.errorString;
    return QString();
}

// Logs the start and the outcome of a run. args goes to adb while shownArgs goes only to the start
// line, which lets pairDevice put a mask in place of the pairing code. The output is logged too,
// so a command that prints something private does not belong here.
QCoro::Task<ADBManager::_Run> ADBManager::_runLogged(QString label, QStringList args,
                                                     QStringList shownArgs)
{
    const QString prefix = QStringLiteral("ADB [") + label + u']';
    Logger::log(prefix + QStringLiteral(" start: ") + _formatArgs(shownArgs));
    // Nothing of this object is touched once the wait has begun.
    const int limit = timeoutMs;
    const ProcessResult run = co_await runProcess(_request(args));
    if (const QString error = _failureOf(run, limit); !error.isNull()) {
        Logger::log(prefix + QStringLiteral(" failed: ") +
                    (run.timedOut ? prefix + u' ' + error : error));
        co_return _Run{false, error, 0, {}, {}, run.timedOut};
    }

    // ok is true here for any exit code; the code and both streams travel along so that the caller
    // can decide whether the answer is a good one.
    _Run result{true,
                {},
                run.exitCode,
                QString::fromUtf8(run.standardOutput),
                QString::fromUtf8(run.standardError)};
    Logger::log(prefix + QStringLiteral(" exitCode=") + QString::number(run.exitCode) +
                QStringLiteral(" stdout=\"") + _truncateForLog(result.stdOut) +
                QStringLiteral("\" stderr=\"") + _truncateForLog(result.stdErr) + u'"');
    co_return result;
}

// Like _runLogged, but a run that goes through leaves no trace in the log. A failure is printed
// after failurePrefix; a null prefix silences that as well, for a caller such as readProcessList
// that words its own message from the returned error.
QCoro::Task<ADBManager::_Run> ADBManager::_runQuietly(QStringList args, QString failurePrefix)
{
    // Read before the wait: the failure text needs the limit afterwards, when the manager may be
    // gone.
    const int limit = timeoutMs;
    const ProcessResult run = co_await runProcess(_request(args));
    if (const QString error = _failureOf(run, limit); !error.isNull()) {
        if (!failurePrefix.isNull())
            debugPrint(failurePrefix + error);
        co_return _Run{false, error, 0, {}, {}, run.timedOut};
    }
    co_return _Run{true, {}, run.exitCode, local(run.standardOutput), local(run.standardError)};
}

// The whole command is one adb argument, and the phone's shell splits it into words. This is a
// plain function that returns _runQuietly's task, so its reference parameters are used up before
// it returns and need not outlive the wait.
QCoro::Task<ADBManager::_Run> ADBManager::_runShell(const QString &serial, const QString &command)
{
    return _runQuietly({QStringLiteral("-s"), serial, QStringLiteral("shell"), command},
                       QStringLiteral("Error running shell command [") + command +
                           QStringLiteral("]: "));
}

// A failure comes back as text in the place of the output, so a caller has to recognise it by its
// prefix or, like getApiLevel, expect a form that the error text cannot have. The exit code and
// stderr are not passed on.
QCoro::Task<QString> ADBManager::runShellCommand(QString serial, QString command)
{
    const _Run run = co_await _runShell(serial, command);
    if (!run.ok)
        co_return QStringLiteral("Error running shell command: ") + run.error;
    co_return run.stdOut.trimmed();
}

// Keeps the difference listDevices makes: nullopt for an unknown state, an empty list for no
// devices.
QCoro::Task<std::optional<QList<ConnectInfo>>> ADBManager::getDetailedDevicesInfo()
{
    const std::optional<DeviceListing> listing = co_await listDevices();
    if (!listing)
        co_return std::nullopt;
    co_return listing->devices;
}

// Two kinds of failure are kept apart. If adb cannot be started, the answer is an empty listing,
// which a caller takes as no devices; if it was too slow or printed too much, the answer is
// nullopt, meaning that nothing new is known and the previous listing still stands. Merging the
// two would make phones vanish from the list whenever adb is slow once.
QCoro::Task<std::optional<DeviceListing>> ADBManager::listDevices()
{
    const int limit = timeoutMs;
    const QStringList args{QStringLiteral("devices"), QStringLiteral("-l")};
    const ProcessResult run = co_await runProcess(_request(args));
    if (!run.started) {
        debugPrint(QStringLiteral("Error fetching detailed devices info: ") + run.errorString);
        co_return DeviceListing();
    }
    if (run.timedOut) {
        debugPrint(
            QStringLiteral("Error fetching detailed devices info: adb devices timed out after ") +
            formatTimeout(limit));
        co_return std::nullopt;
    }
    // A listing past the output cap is no listing: the last one stays.
    if (run.outputCapped) {
        debugPrint(QStringLiteral("Error fetching detailed devices info: ") + run.errorString);
        co_return std::nullopt;
    }
    const QString output = local(run.standardOutput);
    // Both parsers read the same text, so the devices and their states come from one moment and
    // cannot contradict each other as two runs could.
    co_return DeviceListing{parseDevicesOutput(output), parseDeviceStates(output)};
}

// Asks `ip` first and `ifconfig` second, both about wlan0 only, and takes the first address found.
// An empty string means that no address was found or that a run failed.
QCoro::Task<QString> ADBManager::getDeviceIpAddress(QString serial)
{
    const QStringList attempts[] = {
        {QStringLiteral("-s"), serial, QStringLiteral("shell"), QStringLiteral("ip"),
         QStringLiteral("addr"), QStringLiteral("show"), QStringLiteral("wlan0")},
        {QStringLiteral("-s"), serial, QStringLiteral("shell"), QStringLiteral("ifconfig"),
         QStringLiteral("wlan0")},
    };
    const QString failurePrefix =
        QStringLiteral("Error getting IP address for serial [") + serial + QStringLiteral("]: ");
    // The manager may be destroyed while a run is out; its next run would read freed memory.
    const QPointer<ADBManager> self(this);
    QString address;
    for (const QStringList &args : attempts) {
        const _Run run = co_await _runQuietly(args, failurePrefix);
        // A failed run ends the search, so a phone that does not answer costs one timeout and not
        // two. A phone without the `ip` command is another case: that run ends normally, its text
        // holds no address, and the loop goes on to ifconfig.
        if (!run.ok || !self)
            co_return QString();
        address = parseIpAddress(run.stdOut);
        if (!address.isEmpty())
            break;
    }
    co_return address;
}

// Asks the adb server to quit, then ends the processes that are left. The returned text is an
// error and is given only if adb could not be started; nullopt covers the rest, including a
// kill-server that timed out and processes that could not be ended, which show up in the log
// alone.
QCoro::Task<std::optional<QString>> ADBManager::terminateADB()
{
    ProcessSpec request;
    request.program = adbPath;
    request.arguments = {QStringLiteral("kill-server")};
    request.timeoutMs = timeoutMs;
    const int limit = timeoutMs;
    // Taken before the wait, while the object surely exists; the pointer turns null if the manager
    // is destroyed during kill-server.
    const QPointer<ADBManager> self(this);
    const ProcessResult run = co_await runProcess(request);
    if (!run.started) {
        Logger::log(QStringLiteral("Error during ADB termination: ") + run.errorString);
        co_return run.errorString;
    }
    // A wedged server does not stop the sweep: that is when it is needed most.
    if (run.timedOut)
        Logger::log(QStringLiteral("Error during ADB termination: kill-server timed out after ") +
                    formatTimeout(limit));
    else
        Logger::log(QStringLiteral("ADB kill-server result: ") + local(run.standardOutput) + u' ' +
                    local(run.standardError));
    if (!self) // the sweep reads the manager's adb path and platform: it cannot be done
        co_return std::nullopt;
    co_await _terminateWindowsADBProcesses();
    Logger::log(QStringLiteral("ADB termination process completed."));
    co_return std::nullopt;
}

// Works on every platform, whatever its name says. On Windows the ids come from a system command's
// listing; elsewhere they come from procRoot, limited to the current user and to the canonical
// path of our adb.
QCoro::Task<void> ADBManager::_terminateWindowsADBProcesses()
{
    // Platform and limit are copied before the first wait, and the other branch reads adbPath and
    // procRoot without waiting at all. From the first co_await on, only local values are used, so
    // the sweep can finish even if the manager is destroyed meanwhile.
    const Platform platform = _platform;
    const int limit = timeoutMs;
    QStringList pids;
    if (platform == Platform::Windows) {
        const Command list = adbProcessListCommand(platform);
        ProcessSpec listSpec;
        listSpec.program = list.program;
        listSpec.arguments = list.arguments;
        listSpec.timeoutMs = limit;
        const ProcessResult listed = co_await runProcess(listSpec);
        if (!listed.started) {
            Logger::log(QStringLiteral("Error terminating Windows ADB processes: ") +
                        listed.errorString);
            co_return;
        }
        pids = parseAdbProcessList(platform, local(listed.standardOutput));
    } else {
        // Only this user's processes of the adb we ship: a machine-wide sweep would also end
        // other users' servers and the adb of an IDE or of another tool.
        const QString ours = canonicalProgramPath(adbPath);
        if (ours.isEmpty()) {
            Logger::log(QStringLiteral("Error terminating ADB processes: adb not found at ") +
                        adbPath);
            co_return;
        }
        pids = ownProcessesRunning(procRoot, currentUserId(), ours);
    }
    // One process at a time, each with its own limit. With the ids 412 and 977, a refusal or
    // timeout for 412 is logged and 977 is still tried; only a kill command that cannot be started
    // ends the loop.
    for (const QString &pid : pids) {
        const Command kill = processKillCommand(platform, pid);
        ProcessSpec killSpec;
        killSpec.program = kill.program;
        killSpec.arguments = kill.arguments;
        killSpec.timeoutMs = limit;
        const ProcessResult killed = co_await runProcess(killSpec);
        const QString failure =
            QStringLiteral("Error terminating ADB process with PID: ") + pid + QStringLiteral(": ");
        if (!killed.started) {
            // The killer itself cannot be run: the next process would fail the same way.
            Logger::log(failure + killed.errorString);
            co_return;
        }
        if (killed.timedOut) {
            Logger::log(failure + QStringLiteral("timed out after ") + formatTimeout(limit));
            continue;
        }
        // Already gone or access denied: the process may still be there, so no success line.
        if (killed.crashed || killed.exitCode != 0) {
            const QString said = local(killed.standardError).trimmed();
            Logger::log(failure + QStringLiteral("exit code ") + QString::number(killed.exitCode) +
                        (said.isEmpty() ? QString() : QStringLiteral(", ") + said));
            continue;
        }
        Logger::log(QStringLiteral("Terminated ADB process with PID: ") + pid);
    }
}

// ---- Wireless connection ----

QCoro::Task<AdbConnection> ADBManager::setDeviceTcpIp(QString serial, QString port)
{
    // Standard output and standard error are joined by a line break before parsing, so the parser
    // sees adb's message on whichever stream it came, and the last line of one does not run into
    // the first of the other.
    QStringList args{QStringLiteral("-s"), serial, QStringLiteral("tcpip"), port};
    const _Run run = co_await _runQuietly(
        args, QStringLiteral("Error setting TCP IP for device [") + serial + QStringLiteral("]: "));
    if (!run.ok)
        co_return AdbConnection{AdbConnection::Failed, run.error};
    co_return parseTcpIpOutput(run.stdOut + u'\n' + run.stdErr, run.exitCode);
}

// Success is read from adb's text alone: unlike in setDeviceTcpIp and disconnectToDevice, the exit
// code is not handed to the parser. A run that fails never gets that far and returns Failed with
// the run's error.
QCoro::Task<AdbConnection> ADBManager::connectToDevice(QString address, QString port)
{
    QStringList args{QStringLiteral("connect"), address + u':' + port};
    const _Run run = co_await _runQuietly(args, QStringLiteral("Error connecting to device at [") +
                                                    address + QStringLiteral("]: "));
    if (!run.ok)
        co_return AdbConnection{AdbConnection::Failed, run.error};
    co_return parseConnectOutput(run.stdOut + u'\n' + run.stdErr);
}

QCoro::Task<AdbConnection> ADBManager::disconnectToDevice(QString serial)
{
    QStringList args{QStringLiteral("disconnect"), serial};
    const _Run run = co_await _runQuietly(args, QStringLiteral("Error disconnecting device [") +
                                                    serial + QStringLiteral("]: "));
    if (!run.ok)
        co_return AdbConnection{AdbConnection::Failed, run.error};
    co_return parseDisconnectOutput(run.stdOut + u'\n' + run.stdErr, run.exitCode);
}

// Starts the script and returns at once. Dropping the task does not stop it, because a QCoro task
// begins when it is called and keeps its own state; the serial and the command are copied into it,
// so device may go away as soon as this returns. A failed run is only printed for debugging.
void ADBManager::runCompanionScript(const ConnectInfo &device, CompanionScript script)
{
    const bool activate = script == CompanionScript::Activate;
    Logger::log((activate ? QStringLiteral("Activating device: ")
                          : QStringLiteral("Deactivating device: ")) +
                device.model);
    const QString command =
        QStringLiteral("sh /sdcard/Android/data/com.tessvane.master/files/exe/") +
        (activate ? QStringLiteral("activate.sh") : QStringLiteral("deactivate.sh"));
    runShellCommand(device.serial, command); // not awaited: no outcome is shown
}

// ---- Device queries and companion-app control ----

QCoro::Task<QMap<QString, int>> ADBManager::getDisplayMetrics(QString serial)
{
    // Parsing two empty texts gives a map with the usual keys, each at zero, so callers can read
    // the values without first checking that they exist. It also means that a timeout looks the
    // same here as a phone whose answers held no numbers; readDisplayMetrics tells them apart.
    const std::optional<QMap<QString, int>> metrics = co_await readDisplayMetrics(serial);
    co_return metrics ? *metrics : parseDisplayMetrics(QString(), QString());
}

// Gives nullopt if either command timed out, even when the other one answered, so a silent phone
// is not mistaken for one with a zero size. Other failures only blank their own half: if `wm
// density` fails, the size is still reported.
QCoro::Task<std::optional<QMap<QString, int>>> ADBManager::readDisplayMetrics(QString serial)
{
    // Both started before either is awaited: over Wi-Fi each costs a round trip.
    QCoro::Task<_Run> sizeRun = _runShell(serial, QStringLiteral("wm size"));
    QCoro::Task<_Run> densityRun = _runShell(serial, QStringLiteral("wm density"));
    // Awaiting in turn loses no time, as both commands are already running: the total wait is that
    // of the slower one.
    const _Run size = co_await sizeRun;
    const _Run density = co_await densityRun;
    if (size.timedOut || density.timedOut)
        co_return std::nullopt;
    // A run that could not be done reads as no match, hence zeros.
    co_return parseDisplayMetrics(size.ok ? size.stdOut.trimmed() : QString(),
                                  density.ok ? density.stdOut.trimmed() : QString());
}

// 0 stands for unknown. "34" gives 34, while the error text that runShellCommand returns for a
// failed run is no number and so ends up as 0 too.
QCoro::Task<int> ADBManager::getApiLevel(QString serial)
{
    const QString output =
        co_await runShellCommand(serial, QStringLiteral("getprop ro.build.version.sdk"));
    bool ok = false;
    const int level = output.trimmed().toInt(&ok);
    co_return ok ? level : 0;
}

// A table of ways to ask for the companion app, in the order findCompanionApp tries them: the
// label for the log, the adb arguments, and the test its answer must pass. Each test also demands
// exit code 0, so matching text from a failed command does not count.
QList<ADBManager::_PackageCheck> ADBManager::_packageChecks(const QString &serial) const
{
    const QString package = QString::fromLatin1(companionPackage);
    // Puts the serial in front and the package behind, so the entries below list only the words
    // that differ. It captures by reference, which is fine as it is used only within this
    // function; the tests below are returned to the caller and therefore hold their own copy of
    // the package name.
    const auto shell = [&](const QStringList &words) {
        return QStringList{QStringLiteral("-s"), serial, QStringLiteral("shell")} + words +
               QStringList{package};
    };
    // The package given to `pm list packages` is a filter that matches parts of names: an app
    // whose id merely begins with ours would be listed as well. Hence the comparison with the
    // whole line.
    const auto exactLine = [package](const AdbCommandResult &result) {
        return result.exitCode == 0 && hasExactPackageLine(result.stdOut, package);
    };
    // `pm path` answers with the place of the APK and not with the package id. The question
    // already named the package, so a path line is proof enough.
    const auto pathLine = [](const AdbCommandResult &result) {
        return result.exitCode == 0 && hasPackagePathLine(result.stdOut);
    };
    const auto dumpsys = [package](const AdbCommandResult &result) {
        return result.exitCode == 0 && dumpsysHasPackage(result.stdOut, package);
    };
    // Each word is its own adb argument; adb joins them for the device's shell.
    return {
        {QStringLiteral("pm path --user 0"),
         shell({QStringLiteral("pm"), QStringLiteral("path"), QStringLiteral("--user"),
                QStringLiteral("0")}),
         pathLine},
        {QStringLiteral("pm list packages --user 0"),
         shell({QStringLiteral("pm"), QStringLiteral("list"), QStringLiteral("packages"),
                QStringLiteral("--user"), QStringLiteral("0")}),
         exactLine},
        {QStringLiteral("cmd package list packages --user 0"),
         shell({QStringLiteral("cmd"), QStringLiteral("package"), QStringLiteral("list"),
                QStringLiteral("packages"), QStringLiteral("--user"), QStringLiteral("0")}),
         exactLine},
        {QStringLiteral("pm list packages"),
         shell({QStringLiteral("pm"), QStringLiteral("list"), QStringLiteral("packages")}),
         exactLine},
        {QStringLiteral("dumpsys package"),
         shell({QStringLiteral("dumpsys"), QStringLiteral("package")}), dumpsys},
    };
}

// Folds PhoneAnswer into yes or no. With false for stopWhenSilent, a timeout only moves on to the
// next check, so a phone that never answers can hold this up for five time limits in a row.
QCoro::Task<bool> ADBManager::isAppInstalled(QString serial)
{
    co_return (co_await findCompanionApp(serial, false)) == PhoneAnswer::Yes;
}

// Tries the checks in turn and stops at the first match. NoAnswer means that the question stayed
// open: the manager went away or, with stopWhenSilent, a check timed out. No means that no check
// matched, which includes checks that could not be run.
QCoro::Task<PhoneAnswer> ADBManager::findCompanionApp(QString serial, bool stopWhenSilent)
{
    const QString package = QString::fromLatin1(companionPackage);
    const QPointer<ADBManager> self(this);
    // Some phones refuse one way of asking (work profiles, restricted shells), so several are
    // tried before the app is declared missing.
    for (const _PackageCheck &check : _packageChecks(serial)) {
        const _Run run = co_await _runLogged(check.label, check.args, check.args);
        if (!self) // destroyed meanwhile: nobody is left to ask the phone or to hear the answer
            co_return PhoneAnswer::NoAnswer;
        if (!run.ok && run.timedOut && stopWhenSilent)
            co_return PhoneAnswer::NoAnswer;
        // A run that failed and an answer that does not match are treated alike: neither shows
        // that the app is missing, only that the next check is needed.
        if (!run.ok || !check.matches(AdbCommandResult{run.exitCode, run.stdOut}))
            continue;
        Logger::log(QStringLiteral("Found package [") + package + QStringLiteral("] using ") +
                    check.label);
        co_return PhoneAnswer::Yes;
    }
    Logger::log(QStringLiteral("Package not found after all checks: ") + package);
    co_return PhoneAnswer::No;
}

QCoro::Task<bool> ADBManager::isProcessRunning(QString serial, QString name)
{
    const QStringList names{name};
    const ProcessListing listing = co_await readProcessList(serial, names);
    co_return listing.contains(name);
}

// A single `ps` serves however many names the caller is interested in: the full text is returned,
// and contains() is asked once per name. The names themselves are used only in the failure
// messages.
QCoro::Task<ProcessListing> ADBManager::readProcessList(QString serial, QStringList names)
{
    QStringList args{QStringLiteral("-s"), serial, QStringLiteral("shell"), QStringLiteral("ps")};
    // The null prefix keeps _runQuietly from printing a line of its own beside those below.
    const _Run run = co_await _runQuietly(args, QString());
    if (!run.ok) {
        // One line per name asked about, as when each name had its own run.
        for (const QString &name : std::as_const(names))
            debugPrint(QStringLiteral("Error checking process [") + name +
                       QStringLiteral("] on device [") + serial + QStringLiteral("]: ") +
                       run.error);
        // Not answered, together with whether it was a timeout, so that a caller can tell a silent
        // phone from an adb that could not run.
        co_return ProcessListing{false, run.timedOut, QString()};
    }
    co_return ProcessListing{true, false, run.stdOut};
}

// The result is text to show, not a status: "Error: " and the reason if the run failed, otherwise
// what `am` wrote to standard output. A refusal by the phone is not turned into an error here.
QCoro::Task<QString> ADBManager::launchApp(QString serial)
{
    QStringList args{QStringLiteral("-s"),
                     serial,
                     QStringLiteral("shell"),
                     QStringLiteral("am"),
                     QStringLiteral("start"),
                     QStringLiteral("-n"),
                     QString::fromLatin1(companionActivity)};
    const _Run run = co_await _runQuietly(args, QStringLiteral("Error launching app [") +
                                                    QString::fromLatin1(companionPackage) +
                                                    QStringLiteral("]: "));
    if (!run.ok)
        co_return QStringLiteral("Error: ") + run.error;
    co_return run.stdOut.trimmed();
}

QCoro::Task<ScreenCapture> ADBManager::captureScreen(QString serial)
{
    const QStringList args{QStringLiteral("-s"), serial, QStringLiteral("exec-out"),
                           QStringLiteral("screencap"), QStringLiteral("-p")};
    const QString prefix = QStringLiteral("ADB [screencap]");
    Logger::log(prefix + QStringLiteral(" start: ") + _formatArgs(args));
    // exec-out, not shell: no terminal on the phone's side turns LF into CR LF, and the bytes
    // are kept as bytes here, never decoded.
    ProcessSpec request = _request(args);
    // Screenshots have their own time limit and output cap. They are set on this copy of the
    // request, so the limits of other commands stay as they are.
    request.timeoutMs = screenshotTimeoutMs;
    request.maxOutputBytes = screenshotMaxBytes;
    const int limit = screenshotTimeoutMs;
    const ProcessResult run = co_await runProcess(request);
    // These cases are settled before parsing: an image cut off by the timeout or the cap would
    // still begin with the PNG signature, and parseScreenCapture would accept it as a complete
    // picture.
    const bool failed = run.timedOut || !run.started || run.outputCapped;
    const ScreenCapture capture =
        failed ? ScreenCapture{run.timedOut ? ScreenCapture::TimedOut : ScreenCapture::NotRun,
                               {},
                               _failureOf(run, limit)}
               : parseScreenCapture(run.standardOutput, run.standardError);
    // Only the size of the image goes into the log, not its bytes. An empty capture gets a fixed
    // text; the other failures bring their own detail.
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

QStringList ADBManager::_maskedPairArgs(const QStringList &args)
{
    // Works on a copy, as the caller still needs the real arguments for adb. {"pair", "<address>",
    // "123456"} becomes {"pair", "<address>", "******"}; the mask has a fixed length and so does
    // not show how long the code was. Other commands come back unchanged.
    QStringList shown = args;
    // pair <address> <code>: the code is the third word.
    if (shown.size() >= 3 && shown.at(0) == QStringLiteral("pair"))
        shown[2] = QStringLiteral("******");
    return shown;
}

// adb receives the real code while the log's start line gets the masked list. The two must stay
// separate arguments of _runLogged: passing args twice, as other callers do, would write the code
// to the log.
QCoro::Task<AdbPairing> ADBManager::pairDevice(QString address, QString port, QString code)
{
    QStringList args{QStringLiteral("pair"), address + u':' + port, code};
    const _Run run = co_await _runLogged(QStringLiteral("pair"), args, _maskedPairArgs(args));
    if (!run.ok)
        co_return AdbPairing{AdbPairing::Failed, run.error, {}};
    co_return parsePairOutput(run.stdOut + u'\n' + run.stdErr, run.exitCode);
}

// Asks whether adb's mDNS discovery works, and logs the run in full. A run that fails gives
// Failed, no services and the error.
QCoro::Task<MdnsListing> ADBManager::checkMdns()
{
    QStringList args{QStringLiteral("mdns"), QStringLiteral("check")};
    const _Run run = co_await _runLogged(QStringLiteral("mdns check"), args, args);
    if (!run.ok)
        co_return MdnsListing{MdnsListing::Failed, {}, run.error};
    co_return parseMdnsCheck(run.stdOut + u'\n' + run.stdErr, run.exitCode);
}

// Returns the same type as checkMdns but runs quietly, so only a failed run leaves a line. A
// failed run is reported as Failed and not as an empty list, which would read as no services
// found.
QCoro::Task<MdnsListing> ADBManager::listMdnsServices()
{
    QStringList args{QStringLiteral("mdns"), QStringLiteral("services")};
    const _Run run = co_await _runQuietly(args, QStringLiteral("Error listing mDNS services: "));
    if (!run.ok)
        co_return MdnsListing{MdnsListing::Failed, {}, run.error};
    co_return parseMdnsServices(run.stdOut + u'\n' + run.stdErr, run.exitCode);
}
