#include "settings.h"

#include "storage/key_value_store.h"

#include <QJsonValue>

namespace Settings {
namespace {
QString videoEncoderKey(const QString &serial)
{
    return serial + QStringLiteral("_videoEncoder");
}

QString audioEncoderKey(const QString &serial)
{
    return serial + QStringLiteral("_audioEncoder");
}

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
} // namespace Settings
