#pragma once

#include "storage/settings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class KeyValueStore;

// Where a cast's sound comes from; stored by its English label.
enum class AudioSource { Default, Mic, Playback, KeepPlayingInDevice, Close };

// The settings that shape a cast, as the store keeps them (keys and defaults: storage/settings).
struct CastSettings {
    double resolution = Settings::resolution.fallback; // pixels of the longer side; 0 is "Max"
    double bitrate = Settings::bitrate.fallback;       // Mbit/s
    double fps = Settings::fps.fallback;
    std::optional<QString> lockOrientation;
    bool fullScreen = Settings::fullScreen.fallback;
    bool connectMouse = Settings::connectMouse.fallback;
    bool connectKeyboard = Settings::connectKeyboard.fallback;
    bool connectGamepad = Settings::connectGamepad.fallback;
    bool keepScreenOn = Settings::keepScreenOn.fallback;
    bool dexScreenOff = Settings::dexScreenOff.fallback;
    // Unset: no choice known (no audio option is given to scrcpy).
    std::optional<AudioSource> audioSource;

    // A value of another type (a hand-edited file) reads as absent and gives the default. An
    // audio source label that is not one of ours gives Default.
    static CastSettings read(const KeyValueStore &store);
    void write(KeyValueStore &store) const;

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
