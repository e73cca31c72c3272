#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

class KeyValueStore;

// Every key of the settings file, with its type and the value it has when absent, declared once
// in the tables below. Nothing else spells a key: readers and writers go through these. A value
// of another type (a hand-edited file) reads as absent. A missing store (early start-up, some
// tests) reads every fallback and ignores writes.
//
// A table row is (name, Name, type, key, fallback): the setting's name, the same capitalised
// for its setter, the type it is stored as (bool, double, or std::optional<QString> with nullptr
// for "none"), its key in the file, and its value when absent. A table takes two row macros:
// FIELD for a setting shown and kept as stored, OWN for one that its readers show in a form of
// their own (a label, a choice that may be null); the readers write those by hand, from the
// same row. Pass one macro twice where the form does not matter.

// The cast settings, in the order the settings page writes them all at once; casts read them
// afresh.
#define PELMORA_CAST_SETTINGS(FIELD, OWN)                                                          \
    OWN(resolution, Resolution, double, "resolution", 1920) /* longer side; 0 is "Max" */          \
    FIELD(bitrate, Bitrate, double, "bitrate", 16)          /* Mbit/s */                           \
    FIELD(fps, Fps, double, "fps", 60)                                                             \
    OWN(lockOrientation, LockOrientation, std::optional<QString>, "lockOrientation", nullptr)      \
    FIELD(fullScreen, FullScreen, bool, "fullScreen", false)                                       \
    FIELD(connectMouse, ConnectMouse, bool, "connectMouse", true)                                  \
    FIELD(connectKeyboard, ConnectKeyboard, bool, "connectKeyboard", true)                         \
    FIELD(connectGamepad, ConnectGamepad, bool, "connectGamepad", true)                            \
    FIELD(keepScreenOn, KeepScreenOn, bool, "keepScreenOn", true)                                  \
    FIELD(dexScreenOff, DexScreenOff, bool, "dexScreenOff", false)                                 \
    OWN(audioSource, AudioSource, std::optional<QString>, "audioSource", nullptr) /* a label */

// Switches that take effect at once and are stored as they change.
#define PELMORA_INSTANT_SETTINGS(FIELD, OWN)                                                       \
    FIELD(reconnectWifi, ReconnectWifi, bool, "reconnectWifi", true)                               \
    FIELD(resumeCasts, ResumeCasts, bool, "resumeCasts", true)                                     \
    FIELD(recordCasts, RecordCasts, bool, "recordCasts", false)                                    \
    OWN(recordingFolder, RecordingFolder, std::optional<QString>, "recordingFolder",               \
        nullptr) /* none: the default folder */                                                    \
    FIELD(dexFlexDisplay, DexFlexDisplay, bool, "dexFlexDisplay", false)                           \
    FIELD(castWindowPlaces, CastWindowPlaces, bool, "castWindowPlaces", true)

// The language as "xx_YY" (at start a text of another form gives the system's language; the
// settings page shows such a text as en_US), the home page's cast buttons and the theme.
#define PELMORA_APP_SETTINGS(FIELD, OWN)                                                           \
    OWN(language, Language, std::optional<QString>, "language", nullptr)                           \
    FIELD(isShowCast, IsShowCast, bool, "isShowCast", true)                                        \
    FIELD(isAutoTheme, IsAutoTheme, bool, "isAutoTheme", true)                                     \
    FIELD(isDarkMode, IsDarkMode, bool, "isDarkMode", true)

// A row macro that leaves its row out.
#define PELMORA_SETTING_SKIP(name, Name, type, key, fallback)

namespace Settings {
struct Flag {
    const char *key;
    bool fallback;
};
struct Number {
    const char *key;
    double fallback;
};
// A text, or none when absent or null.
struct Text {
    const char *key;
    const char *fallback; // nullptr: none
};

template <class T> struct KindFor;
template <> struct KindFor<bool> {
    using type = Flag;
};
template <> struct KindFor<double> {
    using type = Number;
};
template <> struct KindFor<std::optional<QString>> {
    using type = Text;
};
// The declaration that stores a value of this type.
template <class T> using KindOf = typename KindFor<T>::type;

#define PELMORA_DECLARE_SETTING(name, Name, type, key, fallback)                                   \
    inline constexpr KindOf<type> name{key, fallback};
PELMORA_CAST_SETTINGS(PELMORA_DECLARE_SETTING, PELMORA_DECLARE_SETTING)
PELMORA_INSTANT_SETTINGS(PELMORA_DECLARE_SETTING, PELMORA_DECLARE_SETTING)
PELMORA_APP_SETTINGS(PELMORA_DECLARE_SETTING, PELMORA_DECLARE_SETTING)
#undef PELMORA_DECLARE_SETTING

// The value a setting has when absent, in the type it is read as.
inline bool fallbackOf(const Flag &setting)
{
    return setting.fallback;
}
inline double fallbackOf(const Number &setting)
{
    return setting.fallback;
}
inline std::optional<QString> fallbackOf(const Text &setting)
{
    return setting.fallback ? std::optional<QString>(QLatin1String(setting.fallback))
                            : std::nullopt;
}

bool read(const KeyValueStore *store, const Flag &setting);
double read(const KeyValueStore *store, const Number &setting);
std::optional<QString> read(const KeyValueStore *store, const Text &setting);
void write(KeyValueStore *store, const Flag &setting, bool value);
void write(KeyValueStore *store, const Number &setting, double value);
// None writes null.
void write(KeyValueStore *store, const Text &setting, const std::optional<QString> &value);

// A device's encoder choices, "codec : encoder", stored under keys made from its serial.
std::optional<QString> videoEncoder(const KeyValueStore *store, const QString &serial);
std::optional<QString> audioEncoder(const KeyValueStore *store, const QString &serial);
void setVideoEncoder(KeyValueStore *store, const QString &serial,
                     const std::optional<QString> &choice);
void setAudioEncoder(KeyValueStore *store, const QString &serial,
                     const std::optional<QString> &choice);

// The same reads and writes over one object of the store (a phone's own values below).
bool read(const QJsonObject &object, const Flag &setting);
double read(const QJsonObject &object, const Number &setting);
std::optional<QString> read(const QJsonObject &object, const Text &setting);
void write(QJsonObject &object, const Flag &setting, bool value);
void write(QJsonObject &object, const Number &setting, double value);
void write(QJsonObject &object, const Text &setting, const std::optional<QString> &value);

// Each phone's own settings, one object per phone under one key, the phone known by its USB
// serial (a Wi-Fi phone by the USB serial it was switched over from):
//   "phones": {"R58M123ABC": {"own": true,
//                             "castSettings": {"resolution": 1280, "bitrate": 8, ...},
//                             "windowPlaces": {"screenCast": {"x": 10, ...}, ...}}}
// The cast settings inside use the keys and types of the cast settings table. A reset of the
// store removes them with everything else.
inline constexpr auto phonesKey = "phones";
inline constexpr auto phoneOwnKey = "own";
inline constexpr auto phoneCastSettingsKey = "castSettings";
// That phone's object; empty when it has none (or a hand-edited file holds another type).
QJsonObject phoneSettings(const KeyValueStore *store, const QString &phone);
void setPhoneSettings(KeyValueStore *store, const QString &phone, const QJsonObject &settings);
} // namespace Settings

// The settings page's choices as they are now, for the parts of the program that act on them
// while the page may not be open: the audio source of the next cast (the page's choice, not the
// stored one), the language, and its request to show the cast buttons. Empty until the settings
// controller has loaded.
class LiveSettings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<QString> audioSource() const { return _audioSource; }
    void setAudioSource(const std::optional<QString> &label) { _audioSource = label; }
    // "en", "zh", ...; empty while unknown.
    QString languageCode() const { return _languageCode; }
    void setLanguageCode(const QString &code) { _languageCode = code; }
    void requestShowCast() { Q_EMIT showCastRequested(); }

Q_SIGNALS:
    // The fifth quick tap on the version, or a reset, asks the home page for its cast buttons.
    void showCastRequested();

private:
    std::optional<QString> _audioSource;
    QString _languageCode;
};
