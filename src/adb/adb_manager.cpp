#include "adb_manager.h"

#include "utils/logger.h"
#include "utils/process_runner.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &addressSerial()
{
    static const QRegularExpression re(
        QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}:\\d+$"));
    return re;
}

QString local(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes);
}

} // namespace

QString ConnectInfo::toString() const
{
    const auto flag = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    return QStringLiteral("Serial: %1, Connectable: %2, Model: %3, Supports WiFi: %4")
        .arg(serial, flag(connectable), model, flag(supportsWiFi));
}

QString toString(const QList<ConnectInfo> &devices)
{
    QStringList parts;
    for (const ConnectInfo &device : devices)
        parts << device.toString();
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

QString toString(const QMap<QString, QString> &ips)
{
    QStringList parts;
    for (auto it = ips.cbegin(); it != ips.cend(); ++it)
        parts << it.key() + QStringLiteral(": ") + it.value();
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

ADBManager::ADBManager(Platform platform, QObject *parent) : QObject(parent), _platform(platform) {}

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

QString ADBManager::_formatArgs(const QStringList &args)
{
    QStringList shown;
    for (const QString &arg : args)
        shown << (arg.contains(u' ') ? u'"' + arg + u'"' : arg);
    return shown.join(u' ');
}

QString ADBManager::_truncateForLog(const QString &text)
{
    QString result = text.trimmed();
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    constexpr qsizetype limit = 2000;
    if (result.size() > limit)
        result = result.left(limit) + QStringLiteral("...<truncated>");
    return result;
}

QCoro::Task<std::optional<AdbCommandResult>> ADBManager::_runAdbCommand(QString label,
                                                                        QStringList args)
{
    const QString prefix = QStringLiteral("ADB [") + label + u']';
    Logger::log(prefix + QStringLiteral(" start: ") + _formatArgs(args));

    ProcessSpec request;
    request.program = adbPath;
    request.arguments = args;
    request.timeoutMs = timeoutMs;
    // Nothing of this object is touched once the wait has begun.
    const int limit = timeoutMs;
    const ProcessResult run = co_await runProcess(request);

    QString failure;
    if (!run.started)
        failure = run.errorString;
    else if (run.timedOut)
        failure = prefix + QStringLiteral(" timed out after ") + formatTimeout(limit);
    else if (run.crashed)
        failure = run.errorString;
    if (!failure.isNull()) {
        Logger::log(prefix + QStringLiteral(" failed: ") + failure);
        co_return std::nullopt;
    }

    AdbCommandResult result{run.exitCode, QString::fromUtf8(run.standardOutput)};
    Logger::log(prefix + QStringLiteral(" exitCode=") + QString::number(run.exitCode) +
                QStringLiteral(" stdout=\"") + _truncateForLog(result.stdOut) +
                QStringLiteral("\" stderr=\"") +
                _truncateForLog(QString::fromUtf8(run.standardError)) + u'"');
    co_return result;
}

QCoro::Task<QString> ADBManager::runShellCommand(QString serial, QString command)
{
    ProcessSpec request;
    request.program = adbPath;
    request.arguments = {QStringLiteral("-s"), serial, QStringLiteral("shell"), command};
    const ProcessResult run = co_await runProcess(request);
    if (!run.started) {
        debugPrint(QStringLiteral("Error running shell command [") + command +
                   QStringLiteral("]: ") + run.errorString);
        co_return QStringLiteral("Error running shell command: ") + run.errorString;
    }
    co_return local(run.standardOutput).trimmed();
}

QCoro::Task<std::optional<QList<ConnectInfo>>> ADBManager::getDetailedDevicesInfo()
{
    ProcessSpec request;
    request.program = adbPath;
    request.arguments = {QStringLiteral("devices"), QStringLiteral("-l")};
    request.timeoutMs = timeoutMs;
    const int limit = timeoutMs;
    const ProcessResult run = co_await runProcess(request);
    if (!run.started) {
        debugPrint(QStringLiteral("Error fetching detailed devices info: ") + run.errorString);
        co_return QList<ConnectInfo>();
    }
    if (run.timedOut) {
        debugPrint(
            QStringLiteral("Error fetching detailed devices info: adb devices timed out after ") +
            formatTimeout(limit));
        co_return std::nullopt;
    }
    co_return _parseDevicesOutput(local(run.standardOutput));
}

QList<ConnectInfo> ADBManager::_parseDevicesOutput(const QString &output)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QList<ConnectInfo> devices;
    for (const QString &line : output.split(u'\n')) {
        if (line.isEmpty())
            continue;
        const QStringList tokens = line.split(whitespace);
        if (tokens.size() < 3)
            continue;
        const QString &state = tokens.at(1);
        // Drops the header, the daemon's start-up notices and devices that cannot be used in
        // any way (offline, recovery, bootloader…).
        if (state != u"device" && state != u"unauthorized" && state != u"authorized")
            continue;
        ConnectInfo info;
        info.serial = tokens.at(0);
        info.connectable = state == u"device";
        info.model = _extractModel(tokens);
        info.supportsWiFi = !addressSerial().match(info.serial).hasMatch();
        devices << info;
    }
    return devices;
}

QString ADBManager::_extractModel(const QStringList &tokens)
{
    for (const QString &token : tokens) {
        if (token.startsWith(QStringLiteral("model:")))
            return token.split(u':').value(1);
    }
    return QStringLiteral("unknown");
}

QCoro::Task<QString> ADBManager::getDeviceIpAddress(QString serial)
{
    const QStringList attempts[] = {
        {QStringLiteral("-s"), serial, QStringLiteral("shell"), QStringLiteral("ip"),
         QStringLiteral("addr"), QStringLiteral("show"), QStringLiteral("wlan0")},
        {QStringLiteral("-s"), serial, QStringLiteral("shell"), QStringLiteral("ifconfig"),
         QStringLiteral("wlan0")},
    };
    const QString program = adbPath;
    const int limit = timeoutMs;
    QString address;
    for (const QStringList &args : attempts) {
        ProcessSpec request;
        request.program = program;
        request.arguments = args;
        request.timeoutMs = limit;
        const ProcessResult run = co_await runProcess(request);
        if (!run.started || run.timedOut) {
            debugPrint(QStringLiteral("Error getting IP address for serial [") + serial +
                       QStringLiteral("]: ") +
                       (run.timedOut ? QStringLiteral("timed out after ") + formatTimeout(limit)
                                     : run.errorString));
            co_return QString();
        }
        address = _parseIpAddress(local(run.standardOutput));
        if (!address.isEmpty())
            break;
    }
    co_return address;
}

QString ADBManager::_parseIpAddress(const QString &output)
{
    static const QRegularExpression inet(QStringLiteral("inet (\\d+\\.\\d+\\.\\d+\\.\\d+)"));
    const QRegularExpressionMatch match = inet.match(output);
    return match.hasMatch() ? match.captured(1) : QString();
}

QCoro::Task<std::optional<QString>> ADBManager::terminateADB()
{
    ProcessSpec request;
    request.program = adbPath;
    request.arguments = {QStringLiteral("kill-server")};
    const ProcessResult run = co_await runProcess(request);
    if (!run.started) {
        Logger::log(QStringLiteral("Error during ADB termination: ") + run.errorString);
        co_return run.errorString;
    }
    Logger::log(QStringLiteral("ADB kill-server result: ") + local(run.standardOutput) + u' ' +
                local(run.standardError));
    co_await _terminateWindowsADBProcesses();
    Logger::log(QStringLiteral("ADB termination process completed."));
    co_return std::nullopt;
}

QCoro::Task<void> ADBManager::_terminateWindowsADBProcesses()
{
    const Platform platform = _platform;
    const QString errorPrefix = platform == Platform::Windows
                                    ? QStringLiteral("Error terminating Windows ADB processes: ")
                                    : QStringLiteral("Error terminating ADB processes: ");
    const Command list = adbProcessListCommand(platform);
    ProcessSpec listSpec;
    listSpec.program = list.program;
    listSpec.arguments = list.arguments;
    const ProcessResult listed = co_await runProcess(listSpec);
    if (!listed.started) {
        Logger::log(errorPrefix + listed.errorString);
        co_return;
    }
    for (const QString &pid : parseAdbProcessList(platform, local(listed.standardOutput))) {
        const Command kill = processKillCommand(platform, pid);
        ProcessSpec killSpec;
        killSpec.program = kill.program;
        killSpec.arguments = kill.arguments;
        const ProcessResult killed = co_await runProcess(killSpec);
        if (!killed.started) {
            Logger::log(errorPrefix + killed.errorString);
            co_return;
        }
        // Whether the kill worked (already gone, access denied) is not looked at.
        Logger::log(QStringLiteral("Terminated ADB process with PID: ") + pid);
    }
}

// ---- Wireless connection ----

QCoro::Task<QString> ADBManager::_runConnectionCommand(QStringList args, QString failurePrefix)
{
    ProcessSpec request;
    request.program = adbPath;
    request.arguments = args;
    const ProcessResult run = co_await runProcess(request);
    if (!run.started) {
        debugPrint(failurePrefix + run.errorString);
        co_return QStringLiteral("Error: ") + run.errorString;
    }
    // Older adb versions exit 0 from a failed "connect", so callers judge the text, not the exit
    // code; the line feed is there even when stderr is empty.
    co_return local(run.standardOutput).trimmed() + u'\n' + local(run.standardError).trimmed();
}

QCoro::Task<QString> ADBManager::setDeviceTcpIp(QString serial, QString port)
{
    QStringList args{QStringLiteral("-s"), serial, QStringLiteral("tcpip"), port};
    co_return co_await _runConnectionCommand(
        args, QStringLiteral("Error setting TCP IP for device [") + serial + QStringLiteral("]: "));
}

QCoro::Task<QString> ADBManager::connectToDevice(QString address, QString port)
{
    QStringList args{QStringLiteral("connect"), address + u':' + port};
    co_return co_await _runConnectionCommand(
        args, QStringLiteral("Error connecting to device at [") + address + QStringLiteral("]: "));
}

QCoro::Task<QString> ADBManager::disconnectToDevice(QString serial)
{
    QStringList args{QStringLiteral("disconnect"), serial};
    co_return co_await _runConnectionCommand(args, QStringLiteral("Error disconnecting device [") +
                                                       serial + QStringLiteral("]: "));
}

// ---- Device queries and companion-app control ----

QCoro::Task<QMap<QString, int>> ADBManager::getDisplayMetrics(QString serial)
{
    static const QRegularExpression sizePattern(QStringLiteral("Physical size:\\s*(\\d+)x(\\d+)"));
    static const QRegularExpression densityPattern(QStringLiteral("Physical density:\\s*(\\d+)"));
    const QString size = co_await runShellCommand(serial, QStringLiteral("wm size"));
    const QString density = co_await runShellCommand(serial, QStringLiteral("wm density"));
    // Override lines are ignored: only the physical values count.
    const QRegularExpressionMatch sizeMatch = sizePattern.match(size);
    const QRegularExpressionMatch densityMatch = densityPattern.match(density);
    QMap<QString, int> metrics{
        {QStringLiteral("width"), 0}, {QStringLiteral("height"), 0}, {QStringLiteral("dpi"), 0}};
    if (!sizeMatch.hasMatch() || !densityMatch.hasMatch())
        co_return metrics;
    metrics[QStringLiteral("width")] = sizeMatch.captured(1).toInt();
    metrics[QStringLiteral("height")] = sizeMatch.captured(2).toInt();
    metrics[QStringLiteral("dpi")] = densityMatch.captured(1).toInt();
    co_return metrics;
}

QCoro::Task<int> ADBManager::getApiLevel(QString serial)
{
    const QString output =
        co_await runShellCommand(serial, QStringLiteral("getprop ro.build.version.sdk"));
    bool ok = false;
    const int level = output.trimmed().toInt(&ok);
    co_return ok ? level : 0;
}

QList<ADBManager::_PackageCheck> ADBManager::_packageChecks(const QString &serial) const
{
    const QString package = QString::fromLatin1(companionPackage);
    const auto shell = [&](const QStringList &words) {
        return QStringList{QStringLiteral("-s"), serial, QStringLiteral("shell")} + words +
               QStringList{package};
    };
    const auto exactLine = [package](const AdbCommandResult &result) {
        return result.exitCode == 0 && _hasExactPackageLine(result.stdOut, package);
    };
    const auto pathLine = [](const AdbCommandResult &result) {
        if (result.exitCode != 0)
            return false;
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        for (const QString &line : result.stdOut.split(lineBreak)) {
            if (line.trimmed().startsWith(QStringLiteral("package:")))
                return true;
        }
        return false;
    };
    const auto dumpsys = [package](const AdbCommandResult &result) {
        return result.exitCode == 0 && _dumpsysHasPackage(result.stdOut, package);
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

QCoro::Task<bool> ADBManager::isAppInstalled(QString serial)
{
    const QString package = QString::fromLatin1(companionPackage);
    // Some phones refuse one way of asking (work profiles, restricted shells), so several are
    // tried before the app is declared missing.
    for (const _PackageCheck &check : _packageChecks(serial)) {
        const std::optional<AdbCommandResult> result =
            co_await _runAdbCommand(check.label, check.args);
        if (!result || !check.matches(*result))
            continue;
        Logger::log(QStringLiteral("Found package [") + package + QStringLiteral("] using ") +
                    check.label);
        co_return true;
    }
    Logger::log(QStringLiteral("Package not found after all checks: ") + package);
    co_return false;
}

bool ADBManager::_hasExactPackageLine(const QString &output, const QString &packageId)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QString wanted = QStringLiteral("package:") + packageId;
    for (const QString &line : output.split(lineBreak)) {
        if (line.trimmed() == wanted)
            return true;
    }
    return false;
}

bool ADBManager::_dumpsysHasPackage(const QString &output, const QString &packageId)
{
    const QRegularExpression pattern(QStringLiteral("Package \\[") +
                                     QRegularExpression::escape(packageId) + QStringLiteral("\\]"));
    return pattern.match(output).hasMatch();
}

QCoro::Task<bool> ADBManager::isProcessRunning(QString serial, QString name)
{
    ProcessSpec request;
    request.program = adbPath;
    request.arguments = {QStringLiteral("-s"), serial, QStringLiteral("shell"),
                         QStringLiteral("ps")};
    const ProcessResult run = co_await runProcess(request);
    if (!run.started) {
        debugPrint(QStringLiteral("Error checking process [") + name +
                   QStringLiteral("] on device [") + serial + QStringLiteral("]: ") +
                   run.errorString);
        co_return false;
    }
    // The whole listing, not a column: a longer process name that contains it counts too.
    co_return local(run.standardOutput).contains(name);
}

QCoro::Task<QString> ADBManager::launchApp(QString serial)
{
    ProcessSpec request;
    request.program = adbPath;
    request.arguments = {QStringLiteral("-s"),
                         serial,
                         QStringLiteral("shell"),
                         QStringLiteral("am"),
                         QStringLiteral("start"),
                         QStringLiteral("-n"),
                         QString::fromLatin1(companionActivity)};
    const ProcessResult run = co_await runProcess(request);
    if (!run.started) {
        debugPrint(QStringLiteral("Error launching app [") + QString::fromLatin1(companionPackage) +
                   QStringLiteral("]: ") + run.errorString);
        co_return QStringLiteral("Error: ") + run.errorString;
    }
    co_return local(run.standardOutput).trimmed();
}
