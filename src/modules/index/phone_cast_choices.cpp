/*
 * Presents one phone's cast settings as bindable values while the settings themselves stay in the
 * shared store. Getters read the store afresh through values(), so no copy is held here that could
 * go stale. Most setters go through change(), which writes back the whole set. They emit nothing
 * themselves: the page hears of an edit when the store reports a change for the current serial.
 */
#include "phone_cast_choices.h"

#include "scrcpy/phone_cast_settings.h"

PhoneCastChoices::PhoneCastChoices(PhoneCastSettings *settings, QObject *parent)
    : QObject(parent), _settings(settings)
{
    // The store may be null: getters then give the defaults of CastSettings and setters do
    // nothing.
    if (_settings) {
        connect(_settings, &PhoneCastSettings::changed, this, [this](const QString &serial) {
            if (serial == _serial)
                Q_EMIT valuesChanged();
        });
    }
}

void PhoneCastChoices::setSerial(const QString &serial)
{
    if (_serial == serial)
        return;
    // The serial must be in place before the signal, because handlers read every value again
    // through it.
    _serial = serial;
    Q_EMIT valuesChanged();
}

CastSettings PhoneCastChoices::values() const
{
    return _settings ? _settings->ownSettings(_serial) : CastSettings{};
}

// Reads the full settings, lets the caller alter one field and stores the result, so the other
// fields keep their values. With no phone chosen nothing is written, which keeps an entry from
// being stored under an empty serial.
template <class Change> void PhoneCastChoices::change(Change &&apply)
{
    if (!_settings || _serial.isEmpty())
        return;
    CastSettings settings = values();
    apply(settings);
    _settings->setOwnSettings(_serial, settings);
}

bool PhoneCastChoices::own() const
{
    return _settings && _settings->own(_serial);
}

void PhoneCastChoices::setOwn(bool on)
{
    if (_settings && !_serial.isEmpty())
        _settings->setOwn(_serial, on);
}

QString PhoneCastChoices::resolution() const
{
    return CastSettings::resolutionLabel(values().resolution);
}

void PhoneCastChoices::setResolution(const QString &label)
{
    change([&](CastSettings &s) { s.resolution = CastSettings::resolutionPixels(label); });
}

double PhoneCastChoices::bitrate() const
{
    return values().bitrate;
}

void PhoneCastChoices::setBitrate(double bitrate)
{
    change([&](CastSettings &s) { s.bitrate = bitrate; });
}

double PhoneCastChoices::fps() const
{
    return values().fps;
}

void PhoneCastChoices::setFps(double fps)
{
    change([&](CastSettings &s) { s.fps = fps; });
}

// An unset orientation becomes an invalid QVariant, which setLockOrientation turns back into an
// empty optional.
QVariant PhoneCastChoices::lockOrientation() const
{
    const std::optional<QString> degrees = values().lockOrientation;
    return degrees ? QVariant(*degrees) : QVariant();
}

void PhoneCastChoices::setLockOrientation(const QVariant &degrees)
{
    // Kept as the page keeps it: the blank choice is stored as "", which locks nothing.
    change([&](CastSettings &s) {
        s.lockOrientation = degrees.isValid() && !degrees.isNull()
                                ? std::optional<QString>(degrees.toString())
                                : std::nullopt;
    });
}

QString PhoneCastChoices::audioSource() const
{
    const CastSettings settings = values();
    // An unset source is shown with the label of the default one.
    return CastSettings::audioSourceLabel(settings.audioSource.value_or(AudioSource::Default));
}

void PhoneCastChoices::setAudioSource(const QString &label)
{
    const std::optional<AudioSource> source = CastSettings::audioSourceFromLabel(label);
    // A label that matches no source leaves the stored choice untouched.
    if (source)
        change([&](CastSettings &s) { s.audioSource = source; });
}

bool PhoneCastChoices::fullScreen() const
{
    return values().fullScreen;
}

void PhoneCastChoices::setFullScreen(bool on)
{
    change([&](CastSettings &s) { s.fullScreen = on; });
}

bool PhoneCastChoices::keepScreenOn() const
{
    return values().keepScreenOn;
}

void PhoneCastChoices::setKeepScreenOn(bool on)
{
    change([&](CastSettings &s) { s.keepScreenOn = on; });
}

QStringList PhoneCastChoices::resolutionLabels() const
{
    return CastSettings::resolutionLabels();
}

QStringList PhoneCastChoices::audioSourceOptions() const
{
    return CastSettings::audioSourceLabels();
}
