/*
 * Chooses between the settings page's values and a phone's own for a cast, and stores the phone's
 * own values, their switch and its window places. Each access first maps the serial to the phone's
 * storage key through phoneOf(). The phone's values are then laid over the page's, so settings a
 * phone cannot own still come from the page. Changes read the phone's whole object, alter one part
 * and write it back, which leaves its other parts in place.
 */
#include "phone_cast_settings.h"

#include "adb/remembered_phones.h"
#include "scrcpy/cast_window_place.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"

namespace {
// The keys a phone keeps of its own; the others are the page's alone.
const QLatin1String ownKeys[] = {
    QLatin1String(Settings::resolution.key),   QLatin1String(Settings::bitrate.key),
    QLatin1String(Settings::fps.key),          QLatin1String(Settings::lockOrientation.key),
    QLatin1String(Settings::audioSource.key),  QLatin1String(Settings::fullScreen.key),
    QLatin1String(Settings::keepScreenOn.key),
};

// Filters the full JSON form by key, so a phone's values have the same keys and types as the
// page's and CastSettings::read can load them.
QJsonObject ownValuesOf(const CastSettings &settings)
{
    const QJsonObject all = settings.toJson();
    QJsonObject own;
    for (const QLatin1String &key : ownKeys)
        own.insert(key, all.value(key));
    return own;
}
} // namespace

// Copies the same settings that ownKeys lists. The two must change together: a key only in the
// list would be stored but have no effect, and a field only here would be overwritten with its
// default.
CastSettings withOwnValues(CastSettings page, const CastSettings &own)
{
    page.resolution = own.resolution;
    page.bitrate = own.bitrate;
    page.fps = own.fps;
    page.lockOrientation = own.lockOrientation;
    page.audioSource = own.audioSource;
    page.fullScreen = own.fullScreen;
    page.keepScreenOn = own.keepScreenOn;
    return page;
}

PhoneCastSettings::PhoneCastSettings(KeyValueStore *store, const RememberedPhones *remembered,
                                     const LiveSettings *live, QObject *parent)
    : QObject(parent), _store(store), _remembered(remembered), _live(live)
{
}

// A remembered phone is filed under its USB serial, so the different serials it is found by share
// one entry. A phone that is not remembered, or has no USB serial known, is filed under the serial
// given.
QString PhoneCastSettings::phoneOf(const QString &serial) const
{
    if (_remembered) {
        const std::optional<RememberedPhone> phone = _remembered->find(serial);
        if (phone && !phone->usbSerial.isEmpty())
            return phone->usbSerial;
    }
    return serial;
}

CastSettings PhoneCastSettings::pageSettings(const KeyValueStore *store, const LiveSettings *live)
{
    CastSettings settings;
    if (store)
        settings = CastSettings::read(*store);
    // The audio source is the settings page's current choice, not the stored one; none is known
    // before the page's controller has loaded.
    const std::optional<QString> source = live ? live->audioSource() : std::nullopt;
    // Replaces whatever the store gave, even with nothing: without a live choice, or with a label
    // that is unknown, the source stays unset.
    settings.audioSource = source ? CastSettings::audioSourceFromLabel(*source) : std::nullopt;
    return settings;
}

CastSettings PhoneCastSettings::forCast(const QString &serial) const
{
    return own(serial) ? ownSettings(serial) : pageSettings();
}

bool PhoneCastSettings::own(const QString &serial) const
{
    return Settings::phoneSettings(_store, phoneOf(serial))
        .value(QLatin1String(Settings::phoneOwnKey))
        .toBool(false);
}

void PhoneCastSettings::setOwn(const QString &serial, bool on)
{
    const QString phone = phoneOf(serial);
    QJsonObject settings = Settings::phoneSettings(_store, phone);
    // Already in the wanted state: nothing is written and no signal goes out. An absent switch
    // counts as off.
    if (settings.value(QLatin1String(Settings::phoneOwnKey)).toBool(false) == on)
        return;
    settings.insert(QLatin1String(Settings::phoneOwnKey), on);
    const QLatin1String castKey(Settings::phoneCastSettingsKey);
    // The page's values are copied only the first time. Switching off leaves the phone's values
    // stored, so switching on again brings them back and not the page's current ones.
    if (on && !settings.value(castKey).isObject()) {
        // Before the page has loaded its audio source the stored one is the page's value.
        CastSettings start = pageSettings();
        // Without this an unset source would be saved for the phone, and would later read back as
        // Default whatever the page had stored.
        if (!start.audioSource && _store)
            start.audioSource = CastSettings::read(*_store).audioSource;
        settings.insert(castKey, ownValuesOf(start));
    }
    Settings::setPhoneSettings(_store, phone, settings);
    Q_EMIT changed(serial);
}

CastSettings PhoneCastSettings::ownSettings(const QString &serial) const
{
    const QJsonObject stored = Settings::phoneSettings(_store, phoneOf(serial))
                                   .value(QLatin1String(Settings::phoneCastSettingsKey))
                                   .toObject();
    // A key missing from the phone's object takes the table's default, not the page's value,
    // because read() fills it in before the overlay.
    return withOwnValues(pageSettings(), CastSettings::read(stored));
}

void PhoneCastSettings::setOwnSettings(const QString &serial, const CastSettings &settings)
{
    const QString phone = phoneOf(serial);
    QJsonObject stored = Settings::phoneSettings(_store, phone);
    // Replaces the cast values as a whole, while the switch and the window places beside them
    // stay. The switch is not consulted, so values can be stored while it is off.
    stored.insert(QLatin1String(Settings::phoneCastSettingsKey), ownValuesOf(settings));
    Settings::setPhoneSettings(_store, phone, stored);
    Q_EMIT changed(serial);
}

std::optional<QRect> PhoneCastSettings::windowPlace(const QString &serial, CastMode mode) const
{
    return storedWindowPlace(Settings::phoneSettings(_store, phoneOf(serial)), mode);
}

void PhoneCastSettings::keepWindowPlace(const QString &serial, CastMode mode, const QRect &place)
{
    const QString phone = phoneOf(serial);
    // The place goes into the same object as the phone's switch and values, so it is read afresh
    // here to keep them. Unlike the setters above, this emits no changed signal.
    Settings::setPhoneSettings(
        _store, phone, withWindowPlace(Settings::phoneSettings(_store, phone), mode, place));
}
