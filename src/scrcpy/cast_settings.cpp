#include "cast_settings.h"

#include "storage/key_value_store.h"
#include "utils/file_names.h"

#include <QJsonValue>

namespace {
QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

struct AudioSourceEntry {
    AudioSource source;
    const char *label;
};

constexpr AudioSourceEntry audioSources[] = {
    {AudioSource::Default, "Default (Require Android 11 or Above)"},
    {AudioSource::Mic, "Mic (Require Android 11 or Above)"},
    {AudioSource::Playback, "Playback (Require Android 13 or Above)"},
    {AudioSource::KeepPlayingInDevice, "Keep playing in device (Require Android 13 or Above)"},
    {AudioSource::Close, "Close"},
};
} // namespace

CastSettings CastSettings::read(const KeyValueStore &store)
{
    CastSettings settings;
    settings.resolution = store.readNumber(QStringLiteral("resolution"), settings.resolution);
    settings.bitrate = store.readNumber(QStringLiteral("bitrate"), settings.bitrate);
    settings.fps = store.readNumber(QStringLiteral("fps"), settings.fps);
    settings.lockOrientation = store.readText(QStringLiteral("lockOrientation"));
    settings.fullScreen = store.readBool(QStringLiteral("fullScreen"), settings.fullScreen);
    settings.connectMouse = store.readBool(QStringLiteral("connectMouse"), settings.connectMouse);
    settings.connectKeyboard =
        store.readBool(QStringLiteral("connectKeyboard"), settings.connectKeyboard);
    settings.connectGamepad =
        store.readBool(QStringLiteral("connectGamepad"), settings.connectGamepad);
    settings.keepScreenOn = store.readBool(QStringLiteral("keepScreenOn"), settings.keepScreenOn);
    settings.dexScreenOff = store.readBool(QStringLiteral("dexScreenOff"), settings.dexScreenOff);
    const std::optional<QString> source = store.readText(QStringLiteral("audioSource"));
    settings.audioSource = source ? audioSourceFromLabel(*source) : std::nullopt;
    if (!settings.audioSource)
        settings.audioSource = AudioSource::Default;
    return settings;
}

void CastSettings::write(KeyValueStore &store) const
{
    store.write(QStringLiteral("resolution"), resolutionPixels(resolutionLabel(resolution)));
    store.write(QStringLiteral("bitrate"), bitrate);
    store.write(QStringLiteral("fps"), fps);
    store.write(QStringLiteral("lockOrientation"), textOrNull(lockOrientation));
    store.write(QStringLiteral("fullScreen"), fullScreen);
    store.write(QStringLiteral("connectMouse"), connectMouse);
    store.write(QStringLiteral("connectKeyboard"), connectKeyboard);
    store.write(QStringLiteral("connectGamepad"), connectGamepad);
    store.write(QStringLiteral("keepScreenOn"), keepScreenOn);
    store.write(QStringLiteral("dexScreenOff"), dexScreenOff);
    store.write(QStringLiteral("audioSource"),
                textOrNull(audioSource ? std::optional<QString>(audioSourceLabel(*audioSource))
                                       : std::nullopt));
}

const QList<QPair<QString, int>> &CastSettings::resolutionOptions()
{
    static const QList<QPair<QString, int>> options{
        {QStringLiteral("360P"), 640},  {QStringLiteral("480P"), 854},
        {QStringLiteral("540P"), 900},  {QStringLiteral("720P"), 1280},
        {QStringLiteral("900P"), 1600}, {QStringLiteral("1080P"), 1920},
        {QStringLiteral("Max"), 0},
    };
    return options;
}

QStringList CastSettings::resolutionLabels()
{
    QStringList labels;
    for (const auto &option : resolutionOptions())
        labels << option.first;
    return labels;
}

QString CastSettings::resolutionLabel(double pixels)
{
    for (const auto &option : resolutionOptions()) {
        if (option.second == pixels)
            return option.first;
    }
    return QStringLiteral("1080P");
}

int CastSettings::resolutionPixels(const QString &label)
{
    for (const auto &option : resolutionOptions()) {
        if (option.first == label)
            return option.second;
    }
    return 1920;
}

QStringList CastSettings::audioSourceLabels()
{
    QStringList labels;
    for (const AudioSourceEntry &entry : audioSources)
        labels << QLatin1String(entry.label);
    return labels;
}

QString CastSettings::audioSourceLabel(AudioSource source)
{
    for (const AudioSourceEntry &entry : audioSources) {
        if (entry.source == source)
            return QLatin1String(entry.label);
    }
    return QString();
}

std::optional<AudioSource> CastSettings::audioSourceFromLabel(const QString &label)
{
    for (const AudioSourceEntry &entry : audioSources) {
        if (label == QLatin1String(entry.label))
            return entry.source;
    }
    return std::nullopt;
}

RecordingSettings RecordingSettings::read(const KeyValueStore &store)
{
    RecordingSettings settings;
    settings.on = store.readBool(QStringLiteral("recordCasts"), false);
    settings.folder = store.readText(QStringLiteral("recordingFolder")).value_or(QString());
    return settings;
}

QString RecordingSettings::defaultFolder()
{
    return pelmoraFolderIn(QStandardPaths::MoviesLocation, QStringLiteral("Videos"));
}

QString videoEncoderKey(const QString &serial)
{
    return serial + QStringLiteral("_videoEncoder");
}

QString audioEncoderKey(const QString &serial)
{
    return serial + QStringLiteral("_audioEncoder");
}
