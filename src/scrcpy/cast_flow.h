#pragma once

#include "adb/connect_info.h"
#include "scrcpy/cast_arguments.h"
#include "scrcpy/cast_settings.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <QCoroTask>

#include <functional>
#include <optional>

class ADBManager;
class CompanionApp;
class ScrcpyManager;

struct CastRequest {
    ConnectInfo device;
    CastMode mode = CastMode::ScreenCast;
    CastSettings settings;
    std::optional<QString> videoEncoder; // stored "codec : encoder" choices
    std::optional<QString> audioEncoder;
    // The window's size in physical pixels, asked when a Dex display is sized.
    std::function<QSize()> windowSize;
    // A cast started again after its phone came back keeps the arguments composed for it.
    std::optional<QStringList> composed;
    // The file a cast with video records to.
    std::optional<QString> recordFile;
    // A Dex display should follow the window; sent only to a scrcpy that knows how.
    bool flexDisplay = false;
    // Where the last cast of that phone in that mode was left, and the screens there are now.
    std::optional<QRect> windowPlace;
    QList<QRect> screens;
    // For a cast started again (composed): whether its Dex display follows the window.
    bool composedFollowsWindow = false;
};

enum class CastOutcome {
    Started,          // scrcpy was asked to start (its own failures are in the log)
    AppMissing,       // the companion app is not installed
    PhoneSilent,      // a check of the phone did not answer in time; nothing was started
    ScrcpyNotReady,   // scrcpy is missing or too old (ScrcpyManager::ensureReady says which)
    NoBridge,         // the adb wrapper is gone (shutdown)
    RecordingRefused, // the recording folder cannot be written; nothing was started
};

// A cast, step by step: scrcpy must be able to cast; the phone is asked everything the cast needs
// at once (is the companion app installed, which processes run, for a Dex display at "Max" its
// size); the app and its activation script are started without waiting when they are not running;
// scrcpy's arguments are composed and scrcpy is started. A phone that lets a check time out gets
// nothing started.
QCoro::Task<CastOutcome> runCast(QPointer<ADBManager> adb, QPointer<CompanionApp> companion,
                                 QPointer<ScrcpyManager> scrcpy, CastRequest request);

// Dex mode needs Android 15 (SDK level 35) or later. Logs the level read.
QCoro::Task<bool> isDexable(QPointer<ADBManager> adb, QString serial);
