#pragma once

#include "scrcpy/cast_settings.h"

#include <QDateTime>
#include <QSize>
#include <QStringList>

#include <functional>
#include <optional>

enum class CastMode { ScreenCast, Dex, ControlOnly };

// The new virtual display of a Dex cast.
struct DexDisplay {
    int width = 0;
    int height = 0;
    int dpi = 0;
    // Resized by scrcpy to its window as that changes (scrcpy 4.0 and later).
    bool followsWindow = false;
};

// The Dex display's height for a width, in the window's aspect ratio (16:9 for a window
// without area).
int dexDisplayHeight(int width, QSize window);
// Its density: the shorter side scaled from 480 to 160.
int dexDisplayDensity(int width, int height);
// A stored number as scrcpy gets it: the fraction dropped, clamped to int.
int castNumber(double stored);

// scrcpy's arguments for a cast, after "-s <serial>", in a fixed order. The encoder choices
// are the stored "codec : encoder" texts; a malformed one is skipped and logged. `dex` is used
// in Dex mode only; a display that follows the window adds "--flex-display" after every other
// setting. `recordFile`, when given, is recorded to by a cast with video, as the last argument
// (see recordingArguments).
QStringList castArguments(const CastSettings &settings, CastMode mode,
                          const std::optional<QString> &videoEncoder,
                          const std::optional<QString> &audioEncoder, const DexDisplay &dex = {},
                          const std::optional<QString> &recordFile = {});

// "--record=<file>" for a cast with video; nothing for control only, which has no video, or
// without a file.
QStringList recordingArguments(CastMode mode, const std::optional<QString> &file);

// A recording's file: "<folder>/<model>-<yyyyMMdd-HHmmss>.mp4", the model made safe for a file
// name, with a suffix while `taken` says the name is in use.
QString recordingFile(const QString &folder, const QString &model, const QDateTime &when,
                      const std::function<bool(const QString &)> &taken);

// One cast as it was asked for: the phone, the mode, the arguments composed from the settings
// and the file it records to. scrcpy gets arguments(); a cast started again after its phone
// came back keeps everything but the file and the window's place, which it takes from where the
// dropped cast's window was left.
struct CastJob {
    QString serial;
    QString model;
    CastMode mode = CastMode::ScreenCast;
    QStringList composed; // from the settings, the encoders and the Dex display
    std::optional<QString> recordFile;
    // "--window-*" from the place the last cast of that phone and mode was left at.
    QStringList windowPlace;
    // What the place's arguments depend on, for a cast started again.
    bool fullScreen = false;
    bool displayFollowsWindow = false;

    QStringList arguments() const
    {
        return composed + windowPlace + recordingArguments(mode, recordFile);
    }
    // Whether scrcpy writes a recording for it: control only has no video to record.
    bool records() const { return recordFile && mode != CastMode::ControlOnly; }
};
