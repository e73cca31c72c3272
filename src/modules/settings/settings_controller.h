#pragma once

#include "scrcpy/cast_settings.h"
#include "utils/service_registry.h"
#include "utils/string_utils.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQmlIntegration>

#include <functional>
#include <optional>

class AppMessenger;
class KeyValueStore;
class LiveSettings;
class Message;
class Router;
class ScrcpyManager;

// The page's field for a setting shown as stored: a property with its getter, setter and change
// signal, from the setting's row in storage/settings.
#define PELMORA_SETTING_PROPERTY(name, Name, type, key, fallback)                                  \
    Q_PROPERTY(type name READ name WRITE set##Name NOTIFY name##Changed)
#define PELMORA_SETTING_SIGNAL(name, Name, type, key, fallback) void name##Changed();
// A cast setting is kept until the page saves them all.
#define PELMORA_CAST_SETTING_ACCESS(name, Name, type, key, fallback)                               \
    type name() const                                                                              \
    {                                                                                              \
        return _cast.name;                                                                         \
    }                                                                                              \
    void set##Name(type value)                                                                     \
    {                                                                                              \
        setField(_cast.name, value, &SettingsController::name##Changed);                           \
    }
// A switch that takes effect at once is stored as it changes.
#define PELMORA_INSTANT_SETTING_ACCESS(name, Name, type, key, fallback)                            \
    type name() const                                                                              \
    {                                                                                              \
        return _##name;                                                                            \
    }                                                                                              \
    void set##Name(type value)                                                                     \
    {                                                                                              \
        Settings::write(_storage, Settings::name, value);                                          \
        setField(_##name, value, &SettingsController::name##Changed);                              \
    }
#define PELMORA_INSTANT_SETTING_MEMBER(name, Name, type, key, fallback)                            \
    type _##name = Settings::fallbackOf(Settings::name);

// Holds the cast settings and the language, loads them from the store and writes them back
// after each change, and carries the settings page's actions.
class SettingsController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the home and settings routes")
    Q_PROPERTY(bool needsRestart READ needsRestart NOTIFY needsRestartChanged)
    Q_PROPERTY(int versionTapCount READ versionTapCount NOTIFY versionTapCountChanged)
    Q_PROPERTY(QDateTime lastVersionTap READ lastVersionTap NOTIFY lastVersionTapChanged)
    PELMORA_CAST_SETTINGS(PELMORA_SETTING_PROPERTY, PELMORA_SETTING_SKIP)
    Q_PROPERTY(QString resolution READ resolution WRITE setResolution NOTIFY resolutionChanged)
    Q_PROPERTY(QString language READ languageText WRITE setLanguageText NOTIFY languageChanged)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageChanged)
    Q_PROPERTY(QVariant audioSource READ audioSourceValue WRITE setAudioSourceValue NOTIFY
                   audioSourceChanged)
    Q_PROPERTY(QStringList audioSourceOptions READ audioSourceOptions CONSTANT)
    Q_PROPERTY(QStringList resolutionLabels READ resolutionLabels CONSTANT)
    Q_PROPERTY(QVariant lockOrientation READ lockOrientationValue WRITE setLockOrientationValue
                   NOTIFY lockOrientationChanged)
    // Take effect at once, without a restart; each is stored as it changes. A Dex display that
    // follows the cast window is offered only when the scrcpy found is 4.0 or later; the note
    // says why not otherwise, or what to expect.
    PELMORA_INSTANT_SETTINGS(PELMORA_SETTING_PROPERTY, PELMORA_SETTING_SKIP)
    // The folder recordings go to, as shown (native separators); the default until one is chosen.
    Q_PROPERTY(QString recordingFolder READ recordingFolder NOTIFY recordingFolderChanged)
    // Where the folder dialog opens: the recording folder, or its nearest parent that exists.
    Q_PROPERTY(QUrl recordingFolderUrl READ recordingFolderUrl NOTIFY recordingFolderChanged)
    Q_PROPERTY(bool flexDisplayAvailable READ flexDisplayAvailable NOTIFY flexDisplayNoteChanged)
    Q_PROPERTY(QString flexDisplayNote READ flexDisplayNote NOTIFY flexDisplayNoteChanged)
    // Whether the page offers its cast group; true from the start, nothing turns it off.
    Q_PROPERTY(bool showCast READ showCast NOTIFY showCastChanged)
    Q_PROPERTY(QString versionName READ versionName CONSTANT)
    // The site the update check opens, by name.
    Q_PROPERTY(QString siteName READ siteName CONSTANT)
public:
    SettingsController(KeyValueStore *store, LiveSettings *live, ScrcpyManager *scrcpy,
                       Message *message, AppMessenger *messenger, Router *router,
                       const QString &versionName, QObject *parent = nullptr);

    void onInit() override;

    static QStringList audioSourceOptions() { return CastSettings::audioSourceLabels(); }
    static QStringList resolutionLabels() { return CastSettings::resolutionLabels(); }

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
    // The update check: the site's page for this program in the browser.
    Q_INVOKABLE void openUpdateSite();

    PELMORA_CAST_SETTINGS(PELMORA_CAST_SETTING_ACCESS, PELMORA_SETTING_SKIP)
    PELMORA_INSTANT_SETTINGS(PELMORA_INSTANT_SETTING_ACCESS, PELMORA_SETTING_SKIP)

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
    std::optional<QString> lockOrientation() const { return _cast.lockOrientation; }
    QVariant lockOrientationValue() const;
    void setLockOrientationValue(const QVariant &value);
    void setLockOrientation(const std::optional<QString> &orientation);
    QString recordingFolder() const;
    QUrl recordingFolderUrl() const;
    bool flexDisplayAvailable() const;
    QString flexDisplayNote() const;
    // The cast group is offered from the start; nothing hides it.
    bool showCast() const { return true; }
    QString versionName() const { return _versionName; }
    static QString siteName();
    // Stores the folder when it can be written (created when missing); otherwise a notice says
    // why not and nothing changes.
    Q_INVOKABLE bool chooseRecordingFolder(const QString &folder);
    // The same for the folder dialog's answer.
    Q_INVOKABLE bool chooseRecordingFolderUrl(const QUrl &folder);

    // Replaceable for tests. The first version tap is timed against the real creation time,
    // so a test clock should start from lastVersionTap().
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    std::function<QLocale()> systemLocale = [] { return QLocale::system(); };
    std::function<QString()> documentsFolder;

Q_SIGNALS:
    void needsRestartChanged();
    void versionTapCountChanged();
    void lastVersionTapChanged();
    PELMORA_CAST_SETTINGS(PELMORA_SETTING_SIGNAL, PELMORA_SETTING_SIGNAL)
    void languageChanged();
    PELMORA_INSTANT_SETTINGS(PELMORA_SETTING_SIGNAL, PELMORA_SETTING_SIGNAL)
    void flexDisplayNoteChanged();
    void showCastChanged();

private:
    void setNeedsRestart(bool value);
    template <class T> void setField(T &field, T value, void (SettingsController::*changed)())
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT(this->*changed)();
    }
    // The choices that act while the page is closed: the next cast's audio source, the language.
    void publish();
    void requestShowCast();
    void saveForwarding();
    void notify(const QString &titleKey, const QString &message);

    KeyValueStore *_storage;
    QPointer<LiveSettings> _live;
    QPointer<ScrcpyManager> _scrcpy;
    QPointer<Message> _message;
    QPointer<AppMessenger> _messenger;
    QPointer<Router> _router;
    const QString _versionName;

    bool _needsRestart = false;
    int _versionTapCount = 0;
    QDateTime _lastVersionTap;
    AppLocale _language{QStringLiteral("en"), QStringLiteral("US")};
    CastSettings _cast;
    PELMORA_INSTANT_SETTINGS(PELMORA_INSTANT_SETTING_MEMBER, PELMORA_SETTING_SKIP)
    // None: the default folder.
    QString _recordingFolderChosen;
};
