#include "adb_manager.h"

#include "utils/logger.h"
#include "utils/process_runner.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &addressSerial()
{
    static const QRegularExpression re(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}:\\d+$"));
    return re;
}

QString local(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes);
}

} // namespace

QString ConnectInfo::toString() const
{
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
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

    ProcessSpec spec;
    spec.program = adbPath;
    spec.arguments = args;
    spec.timeoutMs = timeoutMs;
    const ProcessResult run = co_await runProcess(spec);

    QString failure;
    if (!run.started)
        failure = run.errorString;
    else if (run.timedOut)
        failure = prefix + QStringLiteral(" timed out after ") + formatTimeout(timeoutMs);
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
    ProcessSpec spec;
    spec.program = adbPath;
    spec.arguments = {QStringLiteral("-s"), serial, QStringLiteral("shell"), command};
    const ProcessResult run = co_await runProcess(spec);
    if (!run.started) {
        debugPrint(QStringLiteral("Error running shell command [") + command +
                   QStringLiteral("]: ") + run.errorString);
        co_return QStringLiteral("Error running shell command: ") + run.errorString;
    }
    co_return local(run.standardOutput).trimmed();
}

QCoro::Task<std::optional<QList<ConnectInfo>>> ADBManager::getDetailedDevicesInfo()
{
    ProcessSpec spec;
    spec.program = adbPath;
    spec.arguments = {QStringLiteral("devices"), QStringLiteral("-l")};
    spec.timeoutMs = timeoutMs;
    const ProcessResult run = co_await runProcess(spec);
    if (!run.started) {
        debugPrint(QStringLiteral("Error fetching detailed devices info: ") + run.errorString);
        co_return QList<ConnectInfo>();
    }
    if (run.timedOut) {
        debugPrint(QStringLiteral("Error fetching detailed devices info: adb devices timed out after ") +
                   formatTimeout(timeoutMs));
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
    QString address;
    for (const QStringList &args : attempts) {
        ProcessSpec spec;
        spec.program = adbPath;
        spec.arguments = args;
        spec.timeoutMs = timeoutMs;
        const ProcessResult run = co_await runProcess(spec);
        if (!run.started || run.timedOut) {
            debugPrint(QStringLiteral("Error getting IP address for serial [") + serial +
                       QStringLiteral("]: ") +
                       (run.timedOut ? QStringLiteral("timed out after ") + formatTimeout(timeoutMs)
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
    ProcessSpec spec;
    spec.program = adbPath;
    spec.arguments = {QStringLiteral("kill-server")};
    const ProcessResult run = co_await runProcess(spec);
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
    const QString errorPrefix = _platform == Platform::Windows
                                    ? QStringLiteral("Error terminating Windows ADB processes: ")
                                    : QStringLiteral("Error terminating ADB processes: ");
    const Command list = adbProcessListCommand(_platform);
    ProcessSpec listSpec;
    listSpec.program = list.program;
    listSpec.arguments = list.arguments;
    const ProcessResult listed = co_await runProcess(listSpec);
    if (!listed.started) {
        Logger::log(errorPrefix + listed.errorString);
        co_return;
    }
    for (const QString &pid : parseAdbProcessList(_platform, local(listed.standardOutput))) {
        const Command kill = processKillCommand(_platform, pid);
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
