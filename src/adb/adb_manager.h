#pragma once

#include "adb/adb_output.h"
#include "adb/adb_pairing.h"
#include "adb/adb_runner.h"
#include "adb/connect_info.h"
#include "utils/platform.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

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

    // How every command of this manager is run: its adb, its time-out.
    AdbRunner runner() const { return AdbRunner(adbPath, timeoutMs); }

    // One logged adb run under the time-out: nullopt when adb could not be run or did not end in
    // time (the log says which), otherwise its exit code and whole output.
    QCoro::Task<std::optional<AdbCommandResult>> _runAdbCommand(QString label, QStringList args);

    // Device discovery. nullopt only when adb did not answer in time (the caller keeps what it
    // had); a missing adb gives an empty list.
    QCoro::Task<std::optional<QList<ConnectInfo>>> getDetailedDevicesInfo();
    // The same listing with every row's state, offline ones included.
    QCoro::Task<std::optional<DeviceListing>> listDevices();
    QCoro::Task<QString> getDeviceIpAddress(QString serial);

    // One shell command line on the device; its trimmed output or an error text.
    QCoro::Task<QString> runShellCommand(QString serial, QString command);

    // Stops the adb server, then ends the adb processes left (see sweepAdbProcesses). Returns the
    // error when adb itself could not be run (the sweep is then skipped).
    QCoro::Task<std::optional<QString>> terminateADB();

    // Wireless connection, each under the runner's time-out. Failed, with the reason, when adb
    // could not be run, timed out or said no.
    QCoro::Task<AdbConnection> setDeviceTcpIp(QString serial, QString port);
    QCoro::Task<AdbConnection> connectToDevice(QString address, QString port);
    QCoro::Task<AdbConnection> disconnectToDevice(QString serial);

    // ---- Device queries ----
    // Each absorbs every failure: zero metrics, level 0, false, or an error text.

    // "width", "height" and "dpi" of the physical display; all 0 when unreadable. "wm size" and
    // "wm density" are asked at the same time.
    QCoro::Task<QMap<QString, int>> getDisplayMetrics(QString serial);
    // The same, or nullopt when either command did not answer in time.
    QCoro::Task<std::optional<QMap<QString, int>>> readDisplayMetrics(QString serial);
    QCoro::Task<int> getApiLevel(QString serial);
    // True when the device's process list contains `name` anywhere.
    QCoro::Task<bool> isProcessRunning(QString serial, QString name);
    // The device's process list, read once to answer for every name in `names`; a failure prints
    // the process check's diagnostic line for each of them.
    QCoro::Task<ProcessListing> readProcessList(QString serial, QStringList names);

    // `adb -s <serial> exec-out screencap -p`: the phone's PNG as raw bytes, under its own
    // limits, since a 4K tablet's picture passes the runner's usual output cap.
    QCoro::Task<ScreenCapture> captureScreen(QString serial);
    int screenshotTimeoutMs = 8000;
    qint64 screenshotMaxBytes = 64 * 1024 * 1024;

    // ---- Wireless debugging (Android 11+) ----
    // Each under the runner's time-out; a run that failed or timed out is Failed with the reason.

    // `adb pair <address>:<port> <code>`. Logged with the code masked.
    QCoro::Task<AdbPairing> pairDevice(QString address, QString port, QString code);
    // `adb mdns check`: Listed when adb can discover phones on the network.
    QCoro::Task<MdnsListing> checkMdns();
    // `adb mdns services`. Not logged when it works: it is polled every second or so.
    QCoro::Task<MdnsListing> listMdnsServices();

private:
    // A quiet run whose failure goes to the debug print after `failurePrefix`, output read in the
    // local code page.
    QCoro::Task<AdbRun> _runReported(QStringList args, QString failurePrefix) const;
    // A reported `adb shell` run: "Error running shell command [<command>]: " before a failure.
    QCoro::Task<AdbRun> _runShell(QStringList args) const;

    Platform _platform;
};
