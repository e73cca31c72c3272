#pragma once

#include "scrcpy/cast_settings.h"
#include "utils/service_registry.h"
#include "utils/string_utils.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQmlIntegration>

#include <functional>
#include <optional>

class KeyValueStore;
class LiveSettings;
class ScrcpyManager;

// Holds the cast settings and the language, loads them from the store and writes them back
// after each change, and carries the settings page's actions.
class SettingsController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the home and settings routes")
    Q_PROPERTY(bool needsRestart READ needsRestart NOTIFY needsRestartChanged)
    Q_PROPERTY(int versionTapCount READ versionTapCount NOTIFY versionTapCountChanged)
    Q_PROPERTY(QDateTime lastVersionTap READ lastVersionTap NOTIFY lastVersionTapChanged)
    Q_PROPERTY(QString resolution READ resolution WRITE setResolution NOTIFY resolutionChanged)
    Q_PROPERTY(QString language READ languageText WRITE setLanguageText NOTIFY languageChanged)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageChanged)
    Q_PROPERTY(QVariant audioSource READ audioSourceValue WRITE setAudioSourceValue NOTIFY
                   audioSourceChanged)
    Q_PROPERTY(QStringList audioSourceOptions READ audioSourceOptions CONSTANT)
    Q_PROPERTY(QStringList resolutionLabels READ resolutionLabels CONSTANT)
    Q_PROPERTY(double bitrate READ bitrate WRITE setBitrate NOTIFY bitrateChanged)
    Q_PROPERTY(double fps READ fps WRITE setFps NOTIFY fpsChanged)
    Q_PROPERTY(QVariant lockOrientation READ lockOrientationValue WRITE setLockOrientationValue
                   NOTIFY lockOrientationChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen WRITE setFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(bool connectMouse READ connectMouse WRITE setConnectMouse NOTIFY connectMouseChanged)
    Q_PROPERTY(bool connectKeyboard READ connectKeyboard WRITE setConnectKeyboard NOTIFY
                   connectKeyboardChanged)
    Q_PROPERTY(bool connectGamepad READ connectGamepad WRITE setConnectGamepad NOTIFY
                   connectGamepadChanged)
    Q_PROPERTY(bool keepScreenOn READ keepScreenOn WRITE setKeepScreenOn NOTIFY keepScreenOnChanged)
    Q_PROPERTY(bool dexScreenOff READ dexScreenOff WRITE setDexScreenOff NOTIFY dexScreenOffChanged)
    // Take effect at once, without a restart; each is stored as it changes.
    Q_PROPERTY(
        bool reconnectWifi READ reconnectWifi WRITE setReconnectWifi NOTIFY reconnectWifiChanged)
    Q_PROPERTY(bool resumeCasts READ resumeCasts WRITE setResumeCasts NOTIFY resumeCastsChanged)
    Q_PROPERTY(bool recordCasts READ recordCasts WRITE setRecordCasts NOTIFY recordCastsChanged)
    // The folder recordings go to, as shown (native separators); the default until one is chosen.
    Q_PROPERTY(QString recordingFolder READ recordingFolder NOTIFY recordingFolderChanged)
    // A Dex display that follows the cast window. Offered only when the scrcpy found is 4.0 or
    // later; the note says why not otherwise, or what to expect.
    Q_PROPERTY(bool dexFlexDisplay READ dexFlexDisplay WRITE setDexFlexDisplay NOTIFY
                   dexFlexDisplayChanged)
    Q_PROPERTY(bool flexDisplayAvailable READ flexDisplayAvailable NOTIFY flexDisplayNoteChanged)
    Q_PROPERTY(QString flexDisplayNote READ flexDisplayNote NOTIFY flexDisplayNoteChanged)
public:
    explicit SettingsController(QObject *parent = nullptr);

    void onInit() override;

    static const QList<QPair<QString, int>> &resolutionOptions()
    {
        return CastSettings::resolutionOptions();
    }
    static QStringList audioSourceOptions() { return CastSettings::audioSourceLabels(); }
    static QStringList resolutionLabels() { return CastSettings::resolutionLabels(); }
    const CastSettings &castSettings() const { return _cast; }

    Q_INVOKABLE void loadSettings();
    Q_INVOKABLE void saveSettings(bool updateChanges = true);
    Q_INVOKABLE void showRestartDialog();
    Q_INVOKABLE void showRestartDialogIfNeeded();
    Q_INVOKABLE void handleVersionTap();
    Q_INVOKABLE void resetStorage();
    Q_INVOKABLE QString getTranslatedAudioSource(const QVariant &label) const;
    // The home page's forwarding switches: set the flag, store every setting, ask for a restart.
    Q_INVOKABLE void onConnectMouseToggled(bool on);
    Q_INVOKABLE void onConnectKeyboardToggled(bool on);
    Q_INVOKABLE void onConnectGamepadToggled(bool on);

    bool needsRestart() const { return _needsRestart; }
    int versionTapCount() const { return _versionTapCount; }
    QDateTime lastVersionTap() const { return _lastVersionTap; }
    QString resolution() const { return CastSettings::resolutionLabel(_cast.resolution); }
    void setResolution(const QString &label);
    AppLocale language() const { return _language; }
    void setLanguage(const AppLocale &locale);
    QString languageText() const { return _language.toString(); }
    void setLanguageText(const QString &text);
    QString languageCode() const { return _language.languageCode; }
    std::optional<QString> audioSource() const;
    void setAudioSource(const std::optional<QString> &source);
    QVariant audioSourceValue() const;
    void setAudioSourceValue(const QVariant &value);
    double bitrate() const { return _cast.bitrate; }
    void setBitrate(double value);
    double fps() const { return _cast.fps; }
    void setFps(double value);
    std::optional<QString> lockOrientation() const { return _cast.lockOrientation; }
    QVariant lockOrientationValue() const;
    void setLockOrientationValue(const QVariant &value);
    void setLockOrientation(const std::optional<QString> &orientation);
    bool fullScreen() const { return _cast.fullScreen; }
    void setFullScreen(bool on);
    bool connectMouse() const { return _cast.connectMouse; }
    void setConnectMouse(bool on);
    bool connectKeyboard() const { return _cast.connectKeyboard; }
    void setConnectKeyboard(bool on);
    bool connectGamepad() const { return _cast.connectGamepad; }
    void setConnectGamepad(bool on);
    bool keepScreenOn() const { return _cast.keepScreenOn; }
    void setKeepScreenOn(bool on);
    bool dexScreenOff() const { return _cast.dexScreenOff; }
    void setDexScreenOff(bool on);
    bool reconnectWifi() const { return _reconnectWifi; }
    void setReconnectWifi(bool on);
    bool resumeCasts() const { return _resumeCasts; }
    void setResumeCasts(bool on);
    bool recordCasts() const { return _recording.on; }
    void setRecordCasts(bool on);
    QString recordingFolder() const;
    bool dexFlexDisplay() const { return _dexFlexDisplay; }
    void setDexFlexDisplay(bool on);
    bool flexDisplayAvailable() const;
    QString flexDisplayNote() const;
    // The folder chooser: stores the folder when it can be written (created when missing);
    // otherwise a notice says why not and nothing changes.
    Q_INVOKABLE bool chooseRecordingFolder(const QString &folder);
    // What the chooser browses: the folders inside one, sorted; its parent ("" at the top, where
    // the drives are listed on Windows); and a typed or chosen path in the form shown.
    Q_INVOKABLE QStringList subfoldersOf(const QString &folder) const;
    Q_INVOKABLE QString parentFolderOf(const QString &folder) const;
    Q_INVOKABLE QString shownPath(const QString &folder) const;
    // The folder itself when it exists, else its nearest parent that does ("" when none).
    Q_INVOKABLE QString nearestExistingFolder(const QString &folder) const;

    // Replaceable for tests. The first version tap is timed against the real creation time,
    // so a test clock should start from lastVersionTap().
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    std::function<QLocale()> systemLocale = [] { return QLocale::system(); };
    std::function<QString()> documentsFolder;

Q_SIGNALS:
    void needsRestartChanged();
    void versionTapCountChanged();
    void lastVersionTapChanged();
    void resolutionChanged();
    void languageChanged();
    void audioSourceChanged();
    void bitrateChanged();
    void fpsChanged();
    void lockOrientationChanged();
    void fullScreenChanged();
    void connectMouseChanged();
    void connectKeyboardChanged();
    void connectGamepadChanged();
    void keepScreenOnChanged();
    void dexScreenOffChanged();
    void reconnectWifiChanged();
    void resumeCastsChanged();
    void recordCastsChanged();
    void recordingFolderChanged();
    void dexFlexDisplayChanged();
    void flexDisplayNoteChanged();

private:
    void setNeedsRestart(bool value);
    void setFlag(bool &field, bool on, void (SettingsController::*changed)());
    // The choices that act while the page is closed: the next cast's audio source, the language.
    void publish();
    void requestShowCast();
    void saveForwarding();

    bool _needsRestart = false;
    int _versionTapCount = 0;
    QDateTime _lastVersionTap;
    AppLocale _language{QStringLiteral("en"), QStringLiteral("US")};
    CastSettings _cast;
    bool _reconnectWifi = true;
    bool _resumeCasts = true;
    RecordingSettings _recording;
    bool _dexFlexDisplay = Settings::dexFlexDisplay.fallback;
    QPointer<ScrcpyManager> _scrcpy;
    KeyValueStore *_storage;
    QPointer<LiveSettings> _live;
};
