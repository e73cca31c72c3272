/*
 * Moves the cast and recording settings between the store and typed values, and translates between
 * labels and what they stand for. Two tables, one of resolutions and one of audio sources, serve
 * both the lists of choices and the lookups in each direction, so an entry needs changing in one
 * place. The fallbacks differ: an unknown resolution becomes 1080P, while an unknown audio label
 * becomes no value, which read() then turns into Default.
 */
#include "cast_settings.h"

#include "storage/key_value_store.h"
#include "utils/file_names.h"

namespace {
struct AudioSourceEntry {
    AudioSource source;
    const char *label;
};

// The order here is the order of audioSourceLabels. The label is also the stored text, so after a
// change of wording an older stored label no longer matches and reads as Default.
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
    settings.resolution = Settings::read(&store, Settings::resolution);
    settings.bitrate = Settings::read(&store, Settings::bitrate);
    settings.fps = Settings::read(&store, Settings::fps);
    settings.lockOrientation = Settings::read(&store, Settings::lockOrientation);
    settings.fullScreen = Settings::read(&store, Settings::fullScreen);
    settings.connectMouse = Settings::read(&store, Settings::connectMouse);
    settings.connectKeyboard = Settings::read(&store, Settings::connectKeyboard);
    settings.connectGamepad = Settings::read(&store, Settings::connectGamepad);
    settings.keepScreenOn = Settings::read(&store, Settings::keepScreenOn);
    settings.dexScreenOff = Settings::read(&store, Settings::dexScreenOff);
    const std::optional<QString> source = Settings::read(&store, Settings::audioSource);
    settings.audioSource = source ? audioSourceFromLabel(*source) : std::nullopt;
    // Catches both an absent label and an unknown one, so settings that come from read() have a
    // source.
    if (!settings.audioSource)
        settings.audioSource = AudioSource::Default;
    return settings;
}

void CastSettings::write(KeyValueStore &store) const
{
    // The trip through the label keeps only listed resolutions: 1280 gives "720P" and is written
    // as 1280, while 1000 matches no label, gives "1080P" and is written as 1920.
    Settings::write(&store, Settings::resolution, resolutionPixels(resolutionLabel(resolution)));
    Settings::write(&store, Settings::bitrate, bitrate);
    Settings::write(&store, Settings::fps, fps);
    Settings::write(&store, Settings::lockOrientation, lockOrientation);
    Settings::write(&store, Settings::fullScreen, fullScreen);
    Settings::write(&store, Settings::connectMouse, connectMouse);
    Settings::write(&store, Settings::connectKeyboard, connectKeyboard);
    Settings::write(&store, Settings::connectGamepad, connectGamepad);
    Settings::write(&store, Settings::keepScreenOn, keepScreenOn);
    Settings::write(&store, Settings::dexScreenOff, dexScreenOff);
    // An unset source is passed on as no value, not as the label of Default.
    Settings::write(&store, Settings::audioSource,
                    audioSource ? std::optional<QString>(audioSourceLabel(*audioSource))
                                : std::nullopt);
}

const QList<QPair<QString, int>> &CastSettings::resolutionOptions()
{
    // Built once at the first call; the returned reference stays valid for the rest of the run.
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
        // The comparison is exact: 1280 finds "720P", but 1280.5 finds nothing and takes the
        // fallback below.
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
    // Same fallback as resolutionLabel, so an unknown value ends at 1080P in both directions.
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
    // Each AudioSource value has a row in the table, so this is reached only by a value outside
    // the enum. A new enumerator needs a row too.
    return QString();
}

std::optional<AudioSource> CastSettings::audioSourceFromLabel(const QString &label)
{
    for (const AudioSourceEntry &entry : audioSources) {
        // The whole label must match, letter case included.
        if (label == QLatin1String(entry.label))
            return entry.source;
    }
    return std::nullopt;
}

RecordingSettings RecordingSettings::read(const KeyValueStore &store)
{
    RecordingSettings settings;
    settings.on = Settings::read(&store, Settings::recordCasts);
    // An absent folder is kept as empty, and effectiveFolder resolves it at each use. The default
    // is therefore not fixed in the settings.
    settings.folder = Settings::read(&store, Settings::recordingFolder).value_or(QString());
    return settings;
}

QString RecordingSettings::defaultFolder()
{
    return pelmoraFolderIn(QStandardPaths::MoviesLocation, QStringLiteral("Videos"));
}
