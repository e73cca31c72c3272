#pragma once

#include <QObject>
#include <QString>

#include <optional>

class KeyValueStore;

// Every key of the settings file, with its type and the value it has when absent. Nothing else
// spells a key: readers and writers go through these. A value of another type (a hand-edited
// file) reads as absent. A missing store (early start-up, some tests) reads every fallback and
// ignores writes.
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
};

// The cast settings: the settings page writes them all at once, casts read them afresh.
extern const Number resolution; // pixels of the longer side; 0 is "Max"
extern const Number bitrate;    // Mbit/s
extern const Number fps;
extern const Text lockOrientation;
extern const Flag fullScreen;
extern const Flag connectMouse;
extern const Flag connectKeyboard;
extern const Flag connectGamepad;
extern const Flag keepScreenOn;
extern const Flag dexScreenOff;
extern const Text audioSource; // one of the audio source labels
// The language as "xx_YY". At start a text of another form gives the system's language; the
// settings page shows such a text as en_US.
extern const Text language;

// Switches that take effect at once and are stored as they change.
extern const Flag reconnectWifi;
extern const Flag resumeCasts;
extern const Flag recordCasts;
extern const Text recordingFolder; // none: the default folder
extern const Flag dexFlexDisplay;

// The home page's cast buttons and the theme.
extern const Flag isShowCast;
extern const Flag isAutoTheme;
extern const Flag isDarkMode;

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
