/*
 * Turns a CastSettings into stored values and back, and maps its resolutions and audio sources to
 * the labels they are shown and stored by. Reading and writing both run over the settings table,
 * once with a KeyValueStore and once with a QJsonObject, so the two forms share their keys. Plain
 * fields pass straight through, while resolution, lock orientation and audio source go through a
 * pair of stored and load functions. The label lookups are linear searches over two fixed tables,
 * and each has its own answer for a value that is not found. RecordingSettings is read separately,
 * from the store only.
 */
#include "cast_settings.h"

#include "storage/key_value_store.h"
#include "utils/file_names.h"

namespace {
struct AudioSourceEntry {
    AudioSource source;
    const char *label;
};

// These labels are also the stored form, so after a change of wording a choice stored under the
// old label no longer matches and loads as Default.
constexpr AudioSourceEntry audioSources[] = {
    {AudioSource::Default, "Default (Require Android 11 or Above)"},
    {AudioSource::Mic, "Mic (Require Android 11 or Above)"},
    {AudioSource::Playback, "Playback (Require Android 13 or Above)"},
    {AudioSource::KeepPlayingInDevice, "Keep playing in device (Require Android 13 or Above)"},
    {AudioSource::Close, "Close"},
};
} // namespace

// How the settings shown in a form of their own are kept in the store, and read back.
namespace {
double storedResolution(const CastSettings &settings)
{
    // The trip through the label snaps the number to one on offer: 1280 gives "720P" and 1280
    // again, while 1000 has no label, becomes "1080P" and is written as 1920.
    return CastSettings::resolutionPixels(CastSettings::resolutionLabel(settings.resolution));
}

void loadResolution(CastSettings &settings, double pixels)
{
    // Taken as it is: an odd number stays in memory until the next write snaps it.
    settings.resolution = pixels;
}

std::optional<QString> storedLockOrientation(const CastSettings &settings)
{
    return settings.lockOrientation;
}

void loadLockOrientation(CastSettings &settings, const std::optional<QString> &orientation)
{
    settings.lockOrientation = orientation;
}

std::optional<QString> storedAudioSource(const CastSettings &settings)
{
    return settings.audioSource
               ? std::optional<QString>(CastSettings::audioSourceLabel(*settings.audioSource))
               : std::nullopt;
}

void loadAudioSource(CastSettings &settings, const std::optional<QString> &label)
{
    settings.audioSource = label ? CastSettings::audioSourceFromLabel(*label) : std::nullopt;
    // Covers both an absent label and an unknown one, so settings that were just read have a
    // source; an unset one comes from code that clears it or never reads.
    if (!settings.audioSource)
        settings.audioSource = AudioSource::Default;
}
} // namespace

namespace {
// From the store or from one of its objects (a phone's own values): the same keys and types.
template <class Source> CastSettings readFrom(const Source &source)
{
    CastSettings settings;
#define READ_FIELD(name, Name, type, key, fallback)                                                \
    settings.name = Settings::read(source, Settings::name);
// The name is pasted together, so a setting given its own form in the table needs a load function
// and a stored function with exactly that name here.
#define READ_OWN(name, Name, type, key, fallback)                                                  \
    load##Name(settings, Settings::read(source, Settings::name));
    PELMORA_CAST_SETTINGS(READ_FIELD, READ_OWN)
#undef READ_FIELD
#undef READ_OWN
    return settings;
}

template <class Target> void writeTo(const CastSettings &settings, Target &target)
{
#define WRITE_FIELD(name, Name, type, key, fallback)                                               \
    Settings::write(target, Settings::name, settings.name);
#define WRITE_OWN(name, Name, type, key, fallback)                                                 \
    Settings::write(target, Settings::name, stored##Name(settings));
    PELMORA_CAST_SETTINGS(WRITE_FIELD, WRITE_OWN)
#undef WRITE_FIELD
#undef WRITE_OWN
}
} // namespace

CastSettings CastSettings::read(const KeyValueStore &store)
{
    return readFrom(&store);
}

CastSettings CastSettings::read(const QJsonObject &object)
{
    return readFrom(object);
}

void CastSettings::write(KeyValueStore &store) const
{
    // writeTo takes its target by reference, which a temporary such as &store cannot bind to,
    // hence the named pointer. The JSON object is passed itself, because it is changed in place.
    KeyValueStore *target = &store;
    writeTo(*this, target);
}

QJsonObject CastSettings::toJson() const
{
    QJsonObject object;
    writeTo(*this, object);
    return object;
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
        // An exact comparison of a double with a whole number: 0 finds "Max", 1280 finds "720P",
        // and 1280.5 finds nothing and falls through to "1080P".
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
    // The same choice as the fallback in resolutionLabel, so an unknown label and an unknown
    // number both end at "1080P".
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
    // Reached only by a value that has no row in the table; a new enumerator needs a row there
    // too.
    return QString();
}

std::optional<AudioSource> CastSettings::audioSourceFromLabel(const QString &label)
{
    for (const AudioSourceEntry &entry : audioSources) {
        // The whole label must match, case included.
        if (label == QLatin1String(entry.label))
            return entry.source;
    }
    return std::nullopt;
}

RecordingSettings RecordingSettings::read(const KeyValueStore &store)
{
    RecordingSettings settings;
    settings.on = Settings::read(&store, Settings::recordCasts);
    // An absent folder becomes the empty string, which effectiveFolder() then replaces with the
    // default folder.
    settings.folder = Settings::read(&store, Settings::recordingFolder).value_or(QString());
    return settings;
}

QString RecordingSettings::defaultFolder()
{
    return pelmoraFolderIn(QStandardPaths::MoviesLocation, QStringLiteral("Videos"));
}
