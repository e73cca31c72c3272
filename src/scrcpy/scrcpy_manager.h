#pragma once

#include "scrcpy/encoder_list.h"
#include "scrcpy/scrcpy_output.h"
#include "utils/platform.h"
#include "utils/process_runner.h"

#include <QMap>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

// The one place that starts scrcpy. It keeps no handle of what it starts.
class ScrcpyManager : public QObject {
    Q_OBJECT
public:
    explicit ScrcpyManager(Platform platform = hostPlatform(), QObject *parent = nullptr)
        : QObject(parent), _platform(platform)
    {
    }

    QString scrcpyPath;

    // scrcpyPath made absolute against the working directory.
    QString _absoluteScrcpyPath() const;
    // The folder that holds scrcpy: the absolute path up to its last separator.
    QString _scrcpyDir() const;
    // The adb that sits beside scrcpy, which scrcpy is told to use.
    QString _bundledAdbPath() const;
    // The application's environment with ADB pointing at that adb and scrcpy's folder first
    // on PATH. Logs the adb it points at, every time.
    QProcessEnvironment _buildScrcpyEnvironment() const;

    // The same, as a pure function of its inputs.
    static QMap<QString, QString> scrcpyEnvironment(Platform platform,
                                                    const QMap<QString, QString> &base,
                                                    const QString &scrcpyDir,
                                                    const QString &adbPath);
    static QString directoryPart(const QString &path);

    Platform platform() const { return _platform; }

    // ---- Cast start ----
    // Starts scrcpy with "-s", the serial and `arguments`, in its own folder, and leaves it
    // running; its output reaches the log chunk by chunk. When the executable cannot be started
    // directly, one more attempt goes through the platform's command interpreter. Never fails
    // toward the caller.
    QCoro::Task<> startScrcpy(QString serial, QStringList arguments);

    // Asks the packaged scrcpy for its version before the first cast of the run and remembers
    // the answer; logged once.
    QCoro::Task<ScrcpyReadiness> ensureReady();
    const std::optional<ScrcpyReadiness> &readiness() const { return _readiness; }
    // A cast that ends with a non-zero code this soon after its start is reported.
    int earlyExitMs = 10000;

Q_SIGNALS:
    // scrcpy stopped soon after it started; `reason` is its own last error line.
    void castFailed(const QString &serial, const QString &reason);

public:
    // Encoder discovery: asks scrcpy which encoders the device offers. Waits as long as scrcpy
    // runs; an empty list when it cannot be run.
    QCoro::Task<EncoderList> listEncoders(QString serial);
    // One listing's standard output, as scrcpy prints it.
    static EncoderList _parseEncoderList(const QString &text) { return parseEncoderList(text); }

private:
    ExitSink _exitWatcher(const QString &serial, std::shared_ptr<QByteArray> output);

    Platform _platform;
    std::optional<ScrcpyReadiness> _readiness;
};
