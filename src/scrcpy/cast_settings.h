#pragma once

#include "storage/settings.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class KeyValueStore;

// Where a cast's sound comes from; stored by its English label.
enum class AudioSource { Default, Mic, Playback, KeepPlayingInDevice, Close };

// The settings that shape a cast, as the store keeps them (keys, types and defaults: the table
// in storage/settings). The settings shown in a form of their own are written out here.
#define PELMORA_CAST_SETTINGS_FIELD(name, Name, type, key, fallback)                               \
    type name = Settings::fallbackOf(Settings::name);
struct CastSettings {
    PELMORA_CAST_SETTINGS(PELMORA_CAST_SETTINGS_FIELD, PELMORA_SETTING_SKIP)
    double resolution = Settings::resolution.fallback; // pixels of the longer side; 0 is "Max"
    std::optional<QString> lockOrientation = Settings::fallbackOf(Settings::lockOrientation);
    // Unset: no choice known (no audio option is given to scrcpy).
    std::optional<AudioSource> audioSource;

    // A value of another type (a hand-edited file) reads as absent and gives the default. An
    // audio source label that is not one of ours gives Default.
    static CastSettings read(const KeyValueStore &store);
    void write(KeyValueStore &store) const;
    // The same in one object, under the same keys (a phone's own values).
    static CastSettings read(const QJsonObject &object);
    QJsonObject toJson() const;

    // The resolution choices: label and pixels, in the order the settings page lists them.
    static const QList<QPair<QString, int>> &resolutionOptions();
    static QStringList resolutionLabels();
    // The label of a stored number; "1080P" for a number no label has (fractions included).
    static QString resolutionLabel(double pixels);
    // The pixels of a label; 1920 for an unknown label.
    static int resolutionPixels(const QString &label);

    static QStringList audioSourceLabels();
    static QString audioSourceLabel(AudioSource source);
    static std::optional<AudioSource> audioSourceFromLabel(const QString &label);

    bool operator==(const CastSettings &other) const = default;
};

// Whether casts with video are recorded, and to which folder. Stored as they change; read at
// every cast.
struct RecordingSettings {
    bool on = Settings::recordCasts.fallback;
    QString folder; // empty: defaultFolder()

    static RecordingSettings read(const KeyValueStore &store);
    // The user's Videos folder, subfolder "Pelmora".
    static QString defaultFolder();
    QString effectiveFolder() const { return folder.isEmpty() ? defaultFolder() : folder; }
};
