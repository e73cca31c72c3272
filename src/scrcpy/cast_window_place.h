#pragma once

#include "scrcpy/cast_arguments.h"

#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QStringList>

#include <optional>

// Where a phone's cast window was left, and what the next cast of that phone and mode gets from
// it. A place is the window's client area in the desktop's pixels, as the window finder reads it
// and as scrcpy's --window-x/-y/-width/-height take it (SDL: the frame is added outside it).

// What a cast gets from the place kept for its phone and mode, to go after the arguments from
// the settings and before "--record=": "--window-x=<x>", "--window-y=<y>", "--window-width=<w>",
// "--window-height=<h>". Nothing without a place, with full screen, or when the place lies on no
// screen now; the position only when the Dex display follows the window (scrcpy refuses a window
// size with --flex-display).
QStringList windowPlaceArguments(const std::optional<QRect> &kept, bool fullScreen,
                                 bool displayFollowsWindow, const QList<QRect> &screens);

// Whether a place can be opened again: scrcpy takes its numbers (a position within ±32767, a
// size of 1 to 65535), and one screen holds a part of it large enough to grab it (48 × 48
// pixels) with its top edge on that screen, so its title bar is not out of reach.
bool placeUsable(const QRect &place, const QList<QRect> &screens);

// The place a cast leaves for the next one: the last place its window had, unless that covered a
// whole screen (scrcpy's own full-screen toggle), which is not where the window was left.
std::optional<QRect> placeToKeep(const std::optional<QRect> &last, const QList<QRect> &screens);

// A screen's geometry in the desktop's pixels from Qt's: Qt keeps a screen's top-left in
// physical pixels and divides its size by the device pixel ratio.
QRect screenInPixels(const QRect &geometry, qreal devicePixelRatio);

// The stored form, inside a phone's own settings (keyed by its USB serial):
//   "windowPlaces": {"screenCast": {"x": 10, "y": 20, "width": 400, "height": 800}, "dex": ...,
//   "controlOnly": ...}
inline constexpr auto windowPlacesKey = "windowPlaces";
QString windowPlaceModeKey(CastMode mode);
// The place kept for a mode in a phone's settings; nothing when there is none or it is
// malformed (a missing or non-integer field, a size that is not positive).
std::optional<QRect> storedWindowPlace(const QJsonObject &phoneSettings, CastMode mode);
// The phone's settings with the place for a mode kept (the other modes' and every other key
// untouched).
QJsonObject withWindowPlace(QJsonObject phoneSettings, CastMode mode, const QRect &place);
