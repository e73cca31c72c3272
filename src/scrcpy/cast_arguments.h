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
// in Dex mode only. `recordFile`, when given, is recorded to by a cast with video (see
// withRecording).
QStringList castArguments(const CastSettings &settings, CastMode mode,
                          const std::optional<QString> &videoEncoder,
                          const std::optional<QString> &audioEncoder, const DexDisplay &dex = {},
                          const std::optional<QString> &recordFile = {});

// The list with "--record=<file>" as its last argument, in place of any earlier one, so every
// other argument keeps its place. A control-only list has no video and is given back as it is.
QStringList withRecording(const QStringList &arguments, const QString &file);
// The list without its "--record=" argument, if any.
QStringList withoutRecording(const QStringList &arguments);
// The file a composed list records to; empty when it records nothing.
QString recordingFileOf(const QStringList &arguments);
// A recording's file: "<folder>/<model>-<yyyyMMdd-HHmmss>.mp4", the model made safe for a file
// name, with a suffix while `taken` says the name is in use.
QString recordingFile(const QString &folder, const QString &model, const QDateTime &when,
                      const std::function<bool(const QString &)> &taken);

// The mode a composed argument list casts in: no video is control only, a new display is Dex.
CastMode castModeOf(const QStringList &arguments);
