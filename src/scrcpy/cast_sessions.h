#pragma once

#include "adb/connect_info.h"
#include "scrcpy/cast_arguments.h"
#include "scrcpy/cast_recordings.h"
#include "scrcpy/cast_resume.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>

#include <QCoroTask>

#include <functional>
#include <optional>

class ADBManager;
class CastWindowTracker;
class CompanionApp;
class DeviceMonitor;
class KeyValueStore;
class LiveSettings;
class PhoneCastSettings;
class ScrcpyManager;
struct RunningCast;
enum class CastOutcome;

// The program's casts: starting one from the settings as they are now, the casts that run, ending
// them, starting again a cast whose phone dropped (CastResumes decides when), and the recording
// files that CastRecordings names and checks, and where each cast's window was left (kept per
// phone and mode while the switch for it is on, and given to that phone's next cast in that
// mode). It shows nothing itself: the screens turn its results and signals into notices.
class CastSessions : public QObject {
    Q_OBJECT
public:
    // `phones` decides which settings a phone's cast gets (none: the page's); `windows` follows
    // the casts' windows (none: places are neither kept nor given).
    CastSessions(QPointer<ADBManager> adb, QPointer<CompanionApp> companion,
                 QPointer<ScrcpyManager> scrcpy, DeviceMonitor *monitor, KeyValueStore *store,
                 LiveSettings *live, PhoneCastSettings *phones = nullptr,
                 CastWindowTracker *windows = nullptr, QObject *parent = nullptr);

    // The time that names recordings (replaceable for tests), and the window's size in physical
    // pixels for a Dex display, given by the application (none: no size).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    std::function<QSize()> windowSize;
    QSize currentWindowSize() const;
    // The screens in the desktop's pixels (a kept place must lie on one); set by the app.
    std::function<QList<QRect>()> screens;

    // A cast of `device` in `mode`, composed from the stored settings (the phone's own while its
    // switch is on), the device's encoder choices and the settings page's audio source, read
    // afresh so a change needs no restart.
    QCoro::Task<CastOutcome> cast(ConnectInfo device, CastMode mode);

    // The folder a cast in `mode` records to; none when it records nothing.
    std::optional<QString> recordingFolderFor(CastMode mode) const
    {
        return _recordings.folderFor(mode);
    }
    // True, logged, when a cast in `mode` would record to a folder that cannot be written.
    bool recordingRefused(CastMode mode) const { return _recordings.refused(mode); }

    QList<RunningCast> running() const;
    bool isCasting(const QString &serial, CastMode mode) const;
    // Ends the casts of that phone (their scrcpy children only); they are not started again.
    void stopCasts(const QString &serial);
    // The person let the phone go (disconnect, stop, forget): its dropped casts stay ended.
    void cancelResume(const QString &serial);
    // The phone came back at another port.
    void phoneMoved(const QString &from, const QString &to);
    // A listing was applied: casts whose phones are usable again start again.
    void onListing();

Q_SIGNALS:
    void castsChanged();
    // A cast started again after its phone came back, or could not.
    void castResumed(const QString &serial, const QString &model);
    void resumeFailed(CastOutcome outcome, const QString &model);
    // A recording cast ended: its video is in `file`, or none was written (the reason is scrcpy's
    // last error line, empty when it gave none).
    void recordingSaved(const QString &file);
    void recordingNotSaved(const QString &file, const QString &reason);

private:
    void onCastStarted(const RunningCast &cast);
    void onCastEnded(const RunningCast &cast, int exitCode, const QString &reason);
    // Where that phone's last cast in that mode was left, when such places are used at all.
    std::optional<QRect> keptPlace(const QString &serial, CastMode mode) const;
    QList<QRect> currentScreens() const { return screens ? screens() : QList<QRect>(); }
    QCoro::Task<> resume(PendingResume pending);

    QPointer<ADBManager> _adb;
    QPointer<CompanionApp> _companion;
    QPointer<ScrcpyManager> _scrcpy;
    DeviceMonitor *_monitor;
    KeyValueStore *_store;
    QPointer<LiveSettings> _live;
    QPointer<PhoneCastSettings> _phones;
    QPointer<CastWindowTracker> _windows;
    CastResumes _resumes;
    CastRecordings _recordings;
    QSet<quint64> _stoppedByPerson; // casts ended from their row: never resumed
};
