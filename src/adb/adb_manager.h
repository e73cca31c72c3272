#pragma once

#include "adb/adb_output.h"
#include "adb/adb_pairing.h"
#include "adb/connect_info.h"
#include "utils/platform.h"
#include "utils/process_runner.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

// Outcome of one guarded adb run that ended in time.
struct AdbCommandResult {
    int exitCode = 0;
    QString stdOut; // whole standard output, UTF-8 with malformed bytes replaced
};

// How a question to the phone ended, where a silent phone must be told apart from a "no".
enum class PhoneAnswer { Yes, No, NoAnswer };

// One `shell ps`, read once for several process names.
struct ProcessListing {
    bool answered = false; // false: adb could not be run or did not answer in time
    bool timedOut = false;
    QString text;
    bool contains(const QString &name) const;
};

// One `adb devices -l`: the rows that can be used or authorised, and every row's state.
struct DeviceListing {
    QList<ConnectInfo> devices;
    QMap<QString, QString> states;
};

// The one wrapper around adb. Every operation absorbs its failures and answers with a neutral
// value; the reason goes to the debug print or the log.
class ADBManager : public QObject {
    Q_OBJECT
public:
    explicit ADBManager(Platform platform = hostPlatform(), QObject *parent = nullptr);

    QString adbPath;
    // Limit of the guarded runner; also bounds device listings and address lookups, which would
    // otherwise pile up one hung child every poll.
    int timeoutMs = 8000;
    // Where the Linux shutdown sweep looks for running adb processes; tests hand it a made-up tree.
    QString procRoot = QStringLiteral("/proc");

    static constexpr auto companionPackage = "com.tessvane.master";

    // Device discovery. nullopt only when adb did not answer in time (the caller keeps what it
    // had); a missing adb gives an empty list.
    QCoro::Task<std::optional<QList<ConnectInfo>>> getDetailedDevicesInfo();
    // The same listing with every row's state, offline ones included.
    QCoro::Task<std::optional<DeviceListing>> listDevices();
    QCoro::Task<QString> getDeviceIpAddress(QString serial);

    // One shell command line on the device; its trimmed output or an error text.
    QCoro::Task<QString> runShellCommand(QString serial, QString command);

    // Stops the adb server, then ends the adb processes left: on Windows every adb.exe, on Linux
    // this user's processes of adbPath only. Returns the error when adb itself
    // could not be run (the sweep is then skipped).
    QCoro::Task<std::optional<QString>> terminateADB();

    // Wireless connection, each under the runner's time-out. Failed, with the reason, when adb
    // could not be run, timed out or said no.
    QCoro::Task<AdbConnection> setDeviceTcpIp(QString serial, QString port);
    QCoro::Task<AdbConnection> connectToDevice(QString address, QString port);
    QCoro::Task<AdbConnection> disconnectToDevice(QString serial);

    // The companion app's scripts: logged with the device's model and started without waiting,
    // since no outcome is shown.
    enum class CompanionScript { Activate, Deactivate };
    void runCompanionScript(const ConnectInfo &device, CompanionScript script);

    // ---- Device queries and companion-app control ----
    // Each absorbs every failure: zero metrics, level 0, false, or "Error: " and the reason.

    static constexpr auto companionActivity =
        "com.tessvane.master/com.tessvane.master.SplashActivity";

    // "width", "height" and "dpi" of the physical display; all 0 when unreadable. "wm size" and
    // "wm density" are asked at the same time.
    QCoro::Task<QMap<QString, int>> getDisplayMetrics(QString serial);
    // The same, or nullopt when either command did not answer in time.
    QCoro::Task<std::optional<QMap<QString, int>>> readDisplayMetrics(QString serial);
    QCoro::Task<int> getApiLevel(QString serial);
    // Up to five ways of asking, each under the runner's time-out; the first that finds the
    // companion app ends the search.
    QCoro::Task<bool> isAppInstalled(QString serial);
    // The same checks in the same order. With `stopWhenSilent`, a check that times out ends the
    // search with NoAnswer instead of moving on: a phone that let one check hang for the whole
    // time-out would most likely let the next one hang too.
    QCoro::Task<PhoneAnswer> findCompanionApp(QString serial, bool stopWhenSilent);
    // True when the device's process list contains `name` anywhere.
    QCoro::Task<bool> isProcessRunning(QString serial, QString name);
    // The device's process list, read once to answer for every name in `names`; a failure prints
    // the process check's diagnostic line for each of them.
    QCoro::Task<ProcessListing> readProcessList(QString serial, QStringList names);
    // Starts the companion app's first screen; answers what the activity manager printed.
    QCoro::Task<QString> launchApp(QString serial);

    // `adb -s <serial> exec-out screencap -p`: the phone's PNG as raw bytes, under its own
    // limits, since a 4K tablet's picture passes the runner's usual output cap.
    QCoro::Task<ScreenCapture> captureScreen(QString serial);
    int screenshotTimeoutMs = 8000;
    qint64 screenshotMaxBytes = 64 * 1024 * 1024;
    static bool _hasExactPackageLine(const QString &output, const QString &packageId)
    {
        return hasExactPackageLine(output, packageId);
    }
    static bool _dumpsysHasPackage(const QString &output, const QString &packageId)
    {
        return dumpsysHasPackage(output, packageId);
    }

    // Internal steps, public for the tests.
    QCoro::Task<std::optional<AdbCommandResult>> _runAdbCommand(QString label, QStringList args);
    QCoro::Task<void> _terminateWindowsADBProcesses();
    static QString _formatArgs(const QStringList &args);
    static QString _truncateForLog(const QString &text);
    static QList<ConnectInfo> _parseDevicesOutput(const QString &output)
    {
        return parseDevicesOutput(output);
    }
    static QString _parseIpAddress(const QString &output) { return parseIpAddress(output); }
    static QString formatTimeout(int milliseconds);

    // ---- Wireless debugging (Android 11+) ----
    // Each under the runner's time-out; a run that failed or timed out is Failed with the reason.

    // `adb pair <address>:<port> <code>`. Logged with the code masked.
    QCoro::Task<AdbPairing> pairDevice(QString address, QString port, QString code);
    // `adb mdns check`: Listed when adb can discover phones on the network.
    QCoro::Task<MdnsListing> checkMdns();
    // `adb mdns services`. Not logged when it works: it is polled every second or so.
    QCoro::Task<MdnsListing> listMdnsServices();
    // What the log shows of a pair command line: the code replaced by asterisks.
    static QStringList _maskedPairArgs(const QStringList &args);

private:
    struct _PackageCheck {
        QString label;
        QStringList args;
        std::function<bool(const AdbCommandResult &)> matches;
    };
    QList<_PackageCheck> _packageChecks(const QString &serial) const;

    struct _Run {
        bool ok = false;
        QString error; // why adb could not be run or did not finish, when !ok
        int exitCode = 0;
        QString stdOut;
        QString stdErr;
        bool timedOut = false;
    };
    // One adb run under the time-out, without the runner's start and end lines: a failure (not
    // started, timed out) is reported through the debug print after `failurePrefix` (a null
    // prefix: the caller reports it).
    QCoro::Task<_Run> _runQuietly(QStringList args, QString failurePrefix);
    // `command` in the phone's shell, quietly, as runShellCommand runs it.
    QCoro::Task<_Run> _runShell(const QString &serial, const QString &command);
    // One adb run under the time-out with the runner's start and end lines, the command shown
    // as `shownArgs` (so a secret can be left out of the log).
    QCoro::Task<_Run> _runLogged(QString label, QStringList args, QStringList shownArgs);
    ProcessSpec _request(const QStringList &args) const;
    // Why a run gave no answer: not started, timed out or past the output cap; null when it did.
    static QString _failureOf(const ProcessResult &run, int limitMs);

    Platform _platform;
};

QString toString(const QList<ConnectInfo> &devices);
QString toString(const QMap<QString, QString> &ips);
