#pragma once

#include "scrcpy/cast_settings.h"

#include <QSize>
#include <QStringList>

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
// in Dex mode only.
QStringList castArguments(const CastSettings &settings, CastMode mode,
                          const std::optional<QString> &videoEncoder,
                          const std::optional<QString> &audioEncoder, const DexDisplay &dex = {});

// The mode a composed argument list casts in: no video is control only, a new display is Dex.
CastMode castModeOf(const QStringList &arguments);
