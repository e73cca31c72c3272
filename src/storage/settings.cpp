/*
 * Maps typed settings onto JSON values, either in the application's KeyValueStore or in a plain
 * QJsonObject such as one phone's own settings. Both sets of overloads share the same keys and
 * fallbacks, so a setting means the same in either place. With a null store, reads give the
 * fallback or nothing and writes do nothing. Writes to a QJsonObject change only that object; it
 * reaches the store once it is passed to setPhoneSettings.
 */
#include "settings.h"

#include "storage/key_value_store.h"

#include <QJsonObject>
#include <QJsonValue>

namespace Settings {
namespace {
// Encoder choices are top-level store entries, one per serial: "ABC" gives "ABC_videoEncoder".
// Changing the suffix would orphan choices already saved.
QString videoEncoderKey(const QString &serial)
{
    return serial + QStringLiteral("_videoEncoder");
}

QString audioEncoderKey(const QString &serial)
{
    return serial + QStringLiteral("_audioEncoder");
}

// Clearing a text stores null instead of removing the key. Null is not a string, so every text
// read here treats it as absent.
QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}
} // namespace

bool read(const KeyValueStore *store, const Flag &setting)
{
    return store ? store->readBool(QLatin1String(setting.key), setting.fallback) : setting.fallback;
}

double read(const KeyValueStore *store, const Number &setting)
{
    return store ? store->readNumber(QLatin1String(setting.key), setting.fallback)
                 : setting.fallback;
}

// An empty string is still a stored text and is returned as it is; the fallback applies only when
// no string is stored. Writing nullopt therefore brings the fallback back.
std::optional<QString> read(const KeyValueStore *store, const Text &setting)
{
    const std::optional<QString> text =
        store ? store->readText(QLatin1String(setting.key)) : std::nullopt;
    return text ? text : fallbackOf(setting);
}

void write(KeyValueStore *store, const Flag &setting, bool value)
{
    if (store)
        store->write(QLatin1String(setting.key), value);
}

void write(KeyValueStore *store, const Number &setting, double value)
{
    if (store)
        store->write(QLatin1String(setting.key), value);
}

void write(KeyValueStore *store, const Text &setting, const std::optional<QString> &value)
{
    if (store)
        store->write(QLatin1String(setting.key), textOrNull(value));
}

std::optional<QString> videoEncoder(const KeyValueStore *store, const QString &serial)
{
    return store ? store->readText(videoEncoderKey(serial)) : std::nullopt;
}

std::optional<QString> audioEncoder(const KeyValueStore *store, const QString &serial)
{
    return store ? store->readText(audioEncoderKey(serial)) : std::nullopt;
}

void setVideoEncoder(KeyValueStore *store, const QString &serial,
                     const std::optional<QString> &choice)
{
    if (store)
        store->write(videoEncoderKey(serial), textOrNull(choice));
}

void setAudioEncoder(KeyValueStore *store, const QString &serial,
                     const std::optional<QString> &choice)
{
    if (store)
        store->write(audioEncoderKey(serial), textOrNull(choice));
}

bool read(const QJsonObject &object, const Flag &setting)
{
    const QJsonValue value = object.value(QLatin1String(setting.key));
    // Checked strictly, without conversion: a stored 1 or "true" is not a bool and gives the
    // fallback, as does a missing key.
    return value.isBool() ? value.toBool() : setting.fallback;
}

double read(const QJsonObject &object, const Number &setting)
{
    const QJsonValue value = object.value(QLatin1String(setting.key));
    return value.isDouble() ? value.toDouble() : setting.fallback;
}

std::optional<QString> read(const QJsonObject &object, const Text &setting)
{
    const QJsonValue value = object.value(QLatin1String(setting.key));
    return value.isString() ? std::optional<QString>(value.toString()) : fallbackOf(setting);
}

void write(QJsonObject &object, const Flag &setting, bool value)
{
    object.insert(QLatin1String(setting.key), value);
}

void write(QJsonObject &object, const Number &setting, double value)
{
    object.insert(QLatin1String(setting.key), value);
}

void write(QJsonObject &object, const Text &setting, const std::optional<QString> &value)
{
    object.insert(QLatin1String(setting.key), textOrNull(value));
}

QJsonObject phoneSettings(const KeyValueStore *store, const QString &phone)
{
    if (!store || phone.isEmpty())
        return {};
    // toObject() turns a missing or non-object value into an empty object at both levels, so an
    // unknown phone reads as having no settings.
    return store->read(QLatin1String(phonesKey)).toObject().value(phone).toObject();
}

void setPhoneSettings(KeyValueStore *store, const QString &phone, const QJsonObject &settings)
{
    if (!store || phone.isEmpty())
        return;
    // The phones share one stored object, so it is read whole, changed and written back; writing
    // only this phone's entry would drop the others.
    QJsonObject phones = store->read(QLatin1String(phonesKey)).toObject();
    // Replaces the phone's whole entry without merging: keys absent from `settings` are lost, so
    // start from phoneSettings() to keep them.
    phones.insert(phone, settings);
    store->write(QLatin1String(phonesKey), phones);
}
} // namespace Settings
