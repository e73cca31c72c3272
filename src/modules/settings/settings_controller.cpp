/*
 * Loads the settings from the store into fields, announces each change with a signal, and writes
 * them back. Cast settings and the language stay in memory until saveSettings, while the recording
 * folder is stored at once. The language and the audio source also go to LiveSettings through
 * publish, on each load and each change. A save with updateChanges raises a restart flag, which
 * showRestartDialogIfNeeded turns into one notice.
 */
#include "settings_controller.h"

#include "message/message.h"
#include "router/router.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/app_messenger.h"
#include "utils/file_names.h"
#include "utils/logger.h"
#include "utils/product_info.h"
#include "utils/url_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

SettingsController::SettingsController(KeyValueStore *store, LiveSettings *live,
                                       ScrcpyManager *scrcpy, Message *message,
                                       AppMessenger *messenger, Router *router,
                                       const QString &versionName, QObject *parent)
    : Controller(parent), _storage(store), _live(live), _scrcpy(scrcpy), _message(message),
      _messenger(messenger), _router(router), _versionName(versionName),
      _lastVersionTap(QDateTime::currentDateTime())
{
    // scrcpy's version is asked in the background after start; the switch follows the answer.
    if (_scrcpy)
        connect(_scrcpy, &ScrcpyManager::readinessChecked, this,
                &SettingsController::flexDisplayNoteChanged);
    if (_live)
        connect(_live, &LiveSettings::showCastRequested, this,
                &SettingsController::showCastChanged);
    documentsFolder = [] {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    };
    // What the page shows for the audio source is its translation: when the language changes,
    // readers of the field have to look again, although the stored key stays the same.
    if (_message) {
        connect(_message, &Message::localeChanged, this, &SettingsController::audioSourceChanged);
        connect(_message, &Message::localeChanged, this,
                &SettingsController::flexDisplayNoteChanged);
    }
}

void SettingsController::onInit()
{
    loadSettings();
}

void SettingsController::loadSettings()
{
    // A hand-edited value of another type reads as absent; a resolution that no label has, a
    // fraction included, falls back to "1080P".
    CastSettings stored = _storage ? CastSettings::read(*_storage) : CastSettings();
    stored.resolution =
        CastSettings::resolutionPixels(CastSettings::resolutionLabel(stored.resolution));
    // An absent audio source becomes Default, so after a load audioSource() has a label;
    // setAudioSource can still clear it.
    if (!stored.audioSource)
        stored.audioSource = AudioSource::Default;
    // All values are swapped in before the first signal, so a slot that reads a second cast
    // setting never sees a mix of old and new.
    const CastSettings before = std::exchange(_cast, stored);
#define EMIT_IF_CHANGED(name, Name, type, key, fallback)                                           \
    if (before.name != _cast.name)                                                                 \
        Q_EMIT name##Changed();
    PELMORA_CAST_SETTINGS(EMIT_IF_CHANGED, EMIT_IF_CHANGED)
#undef EMIT_IF_CHANGED

#define LOAD_INSTANT(name, Name, type, key, fallback)                                              \
    setField(_##name, Settings::read(_storage, Settings::name), &SettingsController::name##Changed);
    PELMORA_INSTANT_SETTINGS(LOAD_INSTANT, PELMORA_SETTING_SKIP)
#undef LOAD_INSTANT
    setField(_recordingFolderChosen,
             Settings::read(_storage, Settings::recordingFolder).value_or(QString()),
             &SettingsController::recordingFolderChanged);

    // Unlike the start-up rule, a stored text of another form gives en_US here, not the
    // system's choice.
    const QString systemDefault = StringUtils::getDefaultLan(systemLocale());
    const std::optional<QString> language = Settings::read(_storage, Settings::language);
    setLanguage(StringUtils::getLocaleByLanguage(language.value_or(systemDefault)));
    // Needed although setLanguage publishes: it returns early when the language is unchanged, as
    // with a stored en_US on the first load, and the audio source above was assigned without its
    // setter.
    publish();
}

void SettingsController::publish()
{
    if (!_live)
        return;
    _live->setAudioSource(audioSource());
    _live->setLanguageCode(_language.languageCode);
}

// The switches that act at once and the recording folder are not written here, since they are
// stored as they change. The locale is applied even without a store. With updateChanges false the
// restart flag stays as it is.
void SettingsController::saveSettings(bool updateChanges)
{
    if (_storage) {
        _cast.write(*_storage);
        Settings::write(_storage, Settings::language, _language.toString());
    }
    if (_message)
        _message->setCurrentLocale(_language);
    if (updateChanges)
        setNeedsRestart(true);
}

void SettingsController::showRestartDialog()
{
    notify(trKey("Information"), trKey("Restart the application for changes to take effect"));
}

void SettingsController::showRestartDialogIfNeeded()
{
    if (!_needsRestart)
        return;
    showRestartDialog();
    // Cleared after the notice, so a second call stays quiet until another save raises the flag.
    setNeedsRestart(false);
}

// Five quick taps ask for the cast group. Taps at 0, 1, 2, 3 and 4 s count 1 to 5; the fifth
// exceeds 4, acts and puts the count back to 0. Each tap is timed against the one before, so a
// pause of 2 s makes the next tap count 1 again.
void SettingsController::handleVersionTap()
{
    const QDateTime now = clock();
    // Whole seconds, the fraction dropped: 1.9 s still counts as quick, 2.0 s does not.
    if (_lastVersionTap.msecsTo(now) / 1000 > 1) {
        _versionTapCount = 1;
    } else {
        ++_versionTapCount;
        if (_versionTapCount > 4) {
            const QString folder = documentsFolder() + QStringLiteral("/Pelmora");
            // The folder is not created here: without it logging stays as it is and nothing opens,
            // but the request below still goes out.
            if (QDir(folder).exists()) {
                // Lines are written only while the log file exists, so this switches logging
                // on, for later runs too.
                Logger::createLogFile();
                launchUrl(QUrl::fromLocalFile(folder));
            }
            requestShowCast();
            _versionTapCount = 0;
        }
    }
    Q_EMIT versionTapCountChanged();
    _lastVersionTap = now;
    Q_EMIT lastVersionTapChanged();
}

void SettingsController::requestShowCast()
{
    if (_live)
        _live->requestShowCast();
}

void SettingsController::resetStorage()
{
    requestShowCast();
    // The fields follow the now-empty store, so the page shows the defaults and the next save
    // cannot write the old values back.
    if (_storage)
        _storage->erase();
    loadSettings();
    if (_router)
        _router->offToIndex();
}

// The label is itself the translation key; null and undefined from the page give an empty text
// instead of a lookup.
QString SettingsController::getTranslatedAudioSource(const QVariant &label) const
{
    if (!label.isValid() || label.isNull())
        return QString();
    return trKey(label.toString());
}

void SettingsController::saveForwarding()
{
    // False keeps the flag as it is: the notice follows at once, and a raised flag would make
    // showRestartDialogIfNeeded show it again later.
    saveSettings(false);
    showRestartDialog();
}

void SettingsController::onConnectMouseToggled(bool on)
{
    setConnectMouse(on);
    saveForwarding();
}

void SettingsController::onConnectKeyboardToggled(bool on)
{
    setConnectKeyboard(on);
    saveForwarding();
}

void SettingsController::onConnectGamepadToggled(bool on)
{
    setConnectGamepad(on);
    saveForwarding();
}

void SettingsController::setNeedsRestart(bool value)
{
    if (_needsRestart == value)
        return;
    _needsRestart = value;
    Q_EMIT needsRestartChanged();
}

void SettingsController::setResolution(const QString &label)
{
    const int pixels = CastSettings::resolutionPixels(label);
    if (_cast.resolution == pixels)
        return;
    _cast.resolution = pixels;
    Q_EMIT resolutionChanged();
}

void SettingsController::setLanguage(const AppLocale &locale)
{
    if (_language == locale)
        return;
    _language = locale;
    // Published before the signal, so slots that read LiveSettings find the new code. Message gets
    // the locale in saveSettings, not here.
    publish();
    Q_EMIT languageChanged();
}

void SettingsController::setLanguageText(const QString &text)
{
    setLanguage(StringUtils::getLocaleByLanguage(text));
}

std::optional<QString> SettingsController::audioSource() const
{
    return _cast.audioSource ? std::optional(CastSettings::audioSourceLabel(*_cast.audioSource))
                             : std::nullopt;
}

void SettingsController::setAudioSource(const std::optional<QString> &source)
{
    const std::optional<AudioSource> value =
        source ? CastSettings::audioSourceFromLabel(*source) : std::nullopt;
    if (_cast.audioSource == value)
        return;
    _cast.audioSource = value;
    publish();
    Q_EMIT audioSourceChanged();
}

QVariant SettingsController::audioSourceValue() const
{
    const std::optional<QString> label = audioSource();
    return label ? QVariant(*label) : QVariant();
}

// The page can send undefined or null for no choice; both become nullopt here, because toString
// would turn them into an empty label.
void SettingsController::setAudioSourceValue(const QVariant &value)
{
    setAudioSource(value.isValid() && !value.isNull() ? std::optional<QString>(value.toString())
                                                      : std::nullopt);
}

// An invalid QVariant reads as undefined in QML, which is how the page sees that no orientation is
// chosen.
QVariant SettingsController::lockOrientationValue() const
{
    return _cast.lockOrientation ? QVariant(*_cast.lockOrientation) : QVariant();
}

void SettingsController::setLockOrientationValue(const QVariant &value)
{
    setLockOrientation(value.isValid() && !value.isNull() ? std::optional<QString>(value.toString())
                                                          : std::nullopt);
}

void SettingsController::setLockOrientation(const std::optional<QString> &orientation)
{
    if (_cast.lockOrientation == orientation)
        return;
    _cast.lockOrientation = orientation;
    Q_EMIT lockOrientationChanged();
}

// False too while scrcpy's answer is pending, because readiness() is still empty then.
bool SettingsController::flexDisplayAvailable() const
{
    return _scrcpy && _scrcpy->readiness() && _scrcpy->readiness()->followsWindow();
}

// Each test rules out a case for those after it, so the last line is left for a scrcpy that was
// found but does not follow the window. The field found is shown as a path when scrcpy is missing
// and as a version at the end.
QString SettingsController::flexDisplayNote() const
{
    if (flexDisplayAvailable())
        return trKey("Some apps show a black window with it");
    const std::optional<ScrcpyReadiness> readiness = _scrcpy ? _scrcpy->readiness() : std::nullopt;
    if (!readiness)
        return trKey("Needs scrcpy 4.0 or later; its version is not known yet");
    if (readiness->status == ScrcpyReadiness::Unknown)
        return trKey("Needs scrcpy 4.0 or later; its version could not be read");
    if (readiness->status == ScrcpyReadiness::Missing)
        return trKey("scrcpy was not found at %1").arg(readiness->found);
    return trKey("Needs scrcpy 4.0 or later; found %1").arg(readiness->found);
}

QString SettingsController::recordingFolder() const
{
    RecordingSettings recording;
    recording.folder = _recordingFolderChosen;
    return QDir::toNativeSeparators(recording.effectiveFolder());
}

QUrl SettingsController::recordingFolderUrl() const
{
    // The default folder is made at the first recording, so it may not exist yet.
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(recordingFolder()));
    // Climbs one level at a time: with /data/a/b where only /data exists, it tries /data/a/b and
    // /data/a, then stops at /data.
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        // A root is its own parent; without this test a missing one, such as a drive that is gone,
        // would loop forever.
        if (parent == path)
            return {};
        path = parent;
    }
    return QUrl::fromLocalFile(path);
}

QString SettingsController::siteName()
{
    return QStringLiteral(PELMORA_SITE_NAME);
}

void SettingsController::openUpdateSite()
{
    const QString address = QStringLiteral(PELMORA_SITE_ADDRESS "/pc/");
    if (!launchUrl(QUrl(address)))
        debugPrint(QStringLiteral("Could not launch ") + address);
}

void SettingsController::notify(const QString &title, const QString &message)
{
    if (_messenger)
        _messenger->showAppSnackBar(title, message);
}

bool SettingsController::chooseRecordingFolderUrl(const QUrl &folder)
{
    return chooseRecordingFolder(folder.isLocalFile() ? folder.toLocalFile() : folder.toString());
}

bool SettingsController::chooseRecordingFolder(const QString &folder)
{
    // Cleaning gives a path one spelling: /data/rec/ and /data/./rec both become /data/rec, so
    // setField sees no change between them.
    const QString chosen = QDir::cleanPath(QDir::fromNativeSeparators(folder.trimmed()));
    if (folder.trimmed().isEmpty() || !QDir::isAbsolutePath(chosen)) {
        notify(trKey("Recording not possible"),
               trKey("Recordings cannot be saved in %1").arg(folder));
        return false;
    }
    // The folder is tried before anything is stored, so a refused choice leaves the store and the
    // field as they were. The log gets the reason, the notice only the folder.
    if (const QString problem = folderWriteProblem(chosen); !problem.isEmpty()) {
        Logger::log(QStringLiteral("Recording folder refused: ") + problem);
        notify(trKey("Recording not possible"),
               trKey("Recordings cannot be saved in %1").arg(QDir::toNativeSeparators(chosen)));
        return false;
    }
    Settings::write(_storage, Settings::recordingFolder, chosen);
    setField(_recordingFolderChosen, chosen, &SettingsController::recordingFolderChanged);
    return true;
}
