/*
 * Decides whether a window place may be used again, turns it into scrcpy arguments, and reads and
 * writes it in a phone's JSON settings. On the way in, placeToKeep filters the last place seen and
 * withWindowPlace stores it under its mode. On the way out, storedWindowPlace checks the shape of
 * the JSON, and windowPlaceArguments checks the place against the screens present now. The
 * functions hold no state, so the caller supplies the screens and saves the returned object.
 */
#include "cast_window_place.h"

#include <QJsonValue>

#include <cmath>

namespace {
constexpr int maxPosition = 0x7FFF; // scrcpy's int16 positions, -0x8000 meaning "auto"
constexpr int maxDimension = 0xFFFF;
constexpr int grabbable = 48;

std::optional<int> integer(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Refuses fractions such as 12.5, and bounds the number so that the conversion to int cannot
    // overflow.
    if (number != std::floor(number) || std::abs(number) > 1e9)
        return std::nullopt;
    return int(number);
}
} // namespace

QStringList windowPlaceArguments(const std::optional<QRect> &kept, bool fullScreen,
                                 bool displayFollowsWindow, const QList<QRect> &screens)
{
    if (!kept || fullScreen || !placeUsable(*kept, screens))
        return {};
    QStringList arguments{QStringLiteral("--window-x=%1").arg(kept->x()),
                          QStringLiteral("--window-y=%1").arg(kept->y())};
    if (!displayFollowsWindow) {
        arguments << QStringLiteral("--window-width=%1").arg(kept->width())
                  << QStringLiteral("--window-height=%1").arg(kept->height());
    }
    return arguments;
}

bool placeUsable(const QRect &place, const QList<QRect> &screens)
{
    if (place.width() < 1 || place.height() < 1 || place.width() > maxDimension ||
        place.height() > maxDimension)
        return false;
    // The limit is the same on both sides, which keeps -0x8000 out: scrcpy would take it as "auto"
    // and not as a position.
    if (std::abs(place.x()) > maxPosition || std::abs(place.y()) > maxPosition)
        return false;
    for (const QRect &screen : screens) {
        // Each screen is tested alone, so parts on two screens do not add up. On a 1920 × 1080
        // screen at 0,0, a 400 wide window at x 1872 shows 48 pixels and passes; at x 1873 it
        // shows 47 and fails. With no screens the answer is false.
        const QRect shown = place.intersected(screen);
        if (shown.width() >= grabbable && shown.height() >= grabbable &&
            place.top() >= screen.top() && place.top() <= screen.bottom())
            return true;
    }
    return false;
}

std::optional<QRect> placeToKeep(const std::optional<QRect> &last, const QList<QRect> &screens)
{
    // Only a place equal to a screen's whole rectangle is dropped; one a pixel smaller is kept.
    if (!last || screens.contains(*last))
        return std::nullopt;
    return last;
}

QRect screenInPixels(const QRect &geometry, qreal devicePixelRatio)
{
    // Only the size is scaled: 1536 × 864 at a ratio of 1.25 gives 1920 × 1080, rounded to whole
    // pixels.
    return QRect(geometry.topLeft(), (QSizeF(geometry.size()) * devicePixelRatio).toSize());
}

QString windowPlaceModeKey(CastMode mode)
{
    switch (mode) {
    case CastMode::ScreenCast:
        return QStringLiteral("screenCast");
    case CastMode::Dex:
        return QStringLiteral("dex");
    case CastMode::ControlOnly:
        return QStringLiteral("controlOnly");
    }
    return {};
}

std::optional<QRect> storedWindowPlace(const QJsonObject &phoneSettings, CastMode mode)
{
    // A missing or mistyped level turns into an empty object, so the chain needs no checks of its
    // own: the four fields are then simply not found.
    const QJsonObject place = phoneSettings.value(QLatin1String(windowPlacesKey))
                                  .toObject()
                                  .value(windowPlaceModeKey(mode))
                                  .toObject();
    const auto x = integer(place, QLatin1String("x"));
    const auto y = integer(place, QLatin1String("y"));
    const auto width = integer(place, QLatin1String("width"));
    const auto height = integer(place, QLatin1String("height"));
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

QJsonObject withWindowPlace(QJsonObject phoneSettings, CastMode mode, const QRect &place)
{
    // The nested object is a copy, so it must be put back below for the change to reach
    // phoneSettings. A place already kept for this mode is replaced.
    QJsonObject places = phoneSettings.value(QLatin1String(windowPlacesKey)).toObject();
    places.insert(windowPlaceModeKey(mode),
                  QJsonObject{{QStringLiteral("x"), place.x()},
                              {QStringLiteral("y"), place.y()},
                              {QStringLiteral("width"), place.width()},
                              {QStringLiteral("height"), place.height()}});
    phoneSettings.insert(QLatin1String(windowPlacesKey), places);
    return phoneSettings;
}
