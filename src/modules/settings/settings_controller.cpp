/*
 * Keeps the settings page's values in memory and moves them between the key-value store, the live
 * settings and QML. Loading fills the fields from the store and signals what changed. After that
 * there are two kinds of setter: those for the cast options and the language change memory only
 * and wait for saveSettings, while those for reconnecting, resuming, recording and the flexible
 * display write to the store at once. The audio source and language are also mirrored to the live
 * settings by publish. The rest handles the version taps, the restart notice and browsing for a
 * recording folder.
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
#include "utils/url_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

SettingsController::SettingsController(QObject *parent)
    : Controller(parent), _lastVersionTap(QDateTime::currentDateTime()),
      _storage(KeyValueStore::instance())
{
    // Both lookups happen once, here; every later use tests the pointer, so the controller also
    // works without these services.
    if (ServiceRegistry *registry = ServiceRegistry::instance()) {
        _live = registry->find<LiveSettings>();
        _scrcpy = registry->find<ScrcpyManager>();
    }
    // scrcpy's version is asked in the background after start; the switch follows the answer.
    if (_scrcpy)
        connect(_scrcpy, &ScrcpyManager::readinessChecked, this,
                &SettingsController::flexDisplayNoteChanged);
    // Called at each use rather than read once, so a function assigned after construction takes
    // effect.
    documentsFolder = [] {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    };
    // What the page shows for the audio source is its translation: when the language changes,
    // readers of the field have to look again, although the stored key stays the same.
    if (Message *message = Message::instance()) {
        connect(message, &Message::localeChanged, this, &SettingsController::audioSourceChanged);
        connect(message, &Message::localeChanged, this,
                &SettingsController::flexDisplayNoteChanged);
    }
}

// The constructor reads no stored settings, so the fields hold their initial values until this
// runs.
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
    // After loading there is always an audio source to show; only setAudioSource can clear it
    // again.
    if (!stored.audioSource)
        stored.audioSource = AudioSource::Default;
    // The whole struct is replaced before the first signal, so a slot that reads a second cast
    // option already gets its loaded value.
    const CastSettings before = _cast;
    _cast = stored;
    if (before.resolution != _cast.resolution)
        Q_EMIT resolutionChanged();
    if (before.bitrate != _cast.bitrate)
        Q_EMIT bitrateChanged();
    if (before.fps != _cast.fps)
        Q_EMIT fpsChanged();
    if (before.lockOrientation != _cast.lockOrientation)
        Q_EMIT lockOrientationChanged();
    if (before.fullScreen != _cast.fullScreen)
        Q_EMIT fullScreenChanged();
    if (before.connectMouse != _cast.connectMouse)
        Q_EMIT connectMouseChanged();
    if (before.connectKeyboard != _cast.connectKeyboard)
        Q_EMIT connectKeyboardChanged();
    if (before.connectGamepad != _cast.connectGamepad)
        Q_EMIT connectGamepadChanged();
    if (before.keepScreenOn != _cast.keepScreenOn)
        Q_EMIT keepScreenOnChanged();
    if (before.dexScreenOff != _cast.dexScreenOff)
        Q_EMIT dexScreenOffChanged();
    if (before.audioSource != _cast.audioSource)
        Q_EMIT audioSourceChanged();

    // These three go through setFlag and not through their public setters, which would write the
    // value just read back to the store.
    setFlag(_reconnectWifi, Settings::read(_storage, Settings::reconnectWifi),
            &SettingsController::reconnectWifiChanged);
    setFlag(_resumeCasts, Settings::read(_storage, Settings::resumeCasts),
            &SettingsController::resumeCastsChanged);
    setFlag(_dexFlexDisplay, Settings::read(_storage, Settings::dexFlexDisplay),
            &SettingsController::dexFlexDisplayChanged);

    const RecordingSettings recording =
        _storage ? RecordingSettings::read(*_storage) : RecordingSettings();
    // The exchange stores the new settings and hands back the old ones for the comparisons below.
    const RecordingSettings recordingBefore = std::exchange(_recording, recording);
    if (recordingBefore.on != _recording.on)
        Q_EMIT recordCastsChanged();
    if (recordingBefore.folder != _recording.folder)
        Q_EMIT recordingFolderChanged();

    // Unlike the start-up rule, a stored text of another form gives en_US here, not the
    // system's choice.
    const QString systemDefault = StringUtils::getDefaultLan(systemLocale());
    const std::optional<QString> language = Settings::read(_storage, Settings::language);
    // With nothing stored, the system's language is used. This changes the field only; the
    // language of the shown texts is switched in saveSettings.
    setLanguage(StringUtils::getLocaleByLanguage(language.value_or(systemDefault)));
    // Needed even though setLanguage publishes: that call returns early when the language is
    // unchanged, and the audio source was loaded straight into the struct without its setter.
    publish();
}

// Setters call this after storing the field and before their signal, so a listener that looks at
// the live settings finds the new value.
void SettingsController::publish()
{
    if (!_live)
        return;
    _live->setAudioSource(audioSource());
    _live->setLanguageCode(_language.languageCode);
}

// Writes the cast options and the language; the switches that save themselves are not repeated
// here. Pass true to leave a restart notice pending for showRestartDialogIfNeeded, false when the
// caller shows it itself or none is wanted.
void SettingsController::saveSettings(bool updateChanges)
{
    if (_storage) {
        _cast.write(*_storage);
        Settings::write(_storage, Settings::language, _language.toString());
    }
    // This is where a newly chosen language reaches the translations, whether or not there is a
    // store.
    if (Message *message = Message::instance())
        message->setCurrentLocale(_language);
    if (updateChanges)
        setNeedsRestart(true);
}

void SettingsController::showRestartDialog()
{
    showAppSnackBar(trKey("Information"),
                    trKey("Restart the application for changes to take effect"));
}

// Clearing the flag makes the notice appear once per pending change: a second call does nothing
// until saveSettings(true) raises the flag again.
void SettingsController::showRestartDialogIfNeeded()
{
    if (!_needsRestart)
        return;
    showRestartDialog();
    setNeedsRestart(false);
}

// Five quick taps trigger the hidden action. The gap is measured from the previous tap, not the
// first, so taps at 0 s, 1.5 s and 3 s still form one series. After a pause a tap counts as 1, and
// four more quick ones bring the count to 5, which passes the test for more than 4.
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
            // Without the folder, neither logging nor the file browser starts, but the cast pane
            // is still requested below.
            if (QDir(folder).exists()) {
                // Lines are written only while the log file exists, so this switches logging
                // on, for later runs too.
                Logger::createLogFile();
                launchUrl(QUrl::fromLocalFile(folder));
            }
            requestShowCast();
            // Reset before the signal, so listeners see 0 after the fifth tap and never 5.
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

// Erases the stored settings and returns to the home page. Loading writes nothing, so the store
// stays empty, and the route changes last, when the fields and the live settings already hold the
// defaults.
void SettingsController::resetStorage()
{
    requestShowCast();
    // The fields follow the now-empty store, so the page shows the defaults and the next save
    // cannot write the old values back.
    if (_storage)
        _storage->erase();
    loadSettings();
    if (Router *router = Router::instance())
        router->offToIndex();
}

QString SettingsController::getTranslatedAudioSource(const QVariant &label) const
{
    // QML passes null when no source is chosen; that shows as empty text instead of being looked
    // up as a key.
    if (!label.isValid() || label.isNull())
        return QString();
    return trKey(label.toString());
}

// The forwarding switches save on each toggle. Passing false keeps the pending flag down, so the
// notice shown here is not repeated later. The whole cast struct is written, so other cast options
// edited but not yet saved are stored along with the switch.
void SettingsController::saveForwarding()
{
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

// The pixel count is what is kept and compared, so choosing the label already in force signals
// nothing.
void SettingsController::setResolution(const QString &label)
{
    const int pixels = CastSettings::resolutionPixels(label);
    if (_cast.resolution == pixels)
        return;
    _cast.resolution = pixels;
    Q_EMIT resolutionChanged();
}

// The live settings learn the new language code at once, while the store and the translations wait
// for saveSettings.
void SettingsController::setLanguage(const AppLocale &locale)
{
    if (_language == locale)
        return;
    _language = locale;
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

// Compares the parsed value, not the label; nullopt clears the choice.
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

// Undefined from QML arrives as an invalid variant and null as a null one; both mean no source,
// not an empty label.
void SettingsController::setAudioSourceValue(const QVariant &value)
{
    setAudioSource(value.isValid() && !value.isNull() ? std::optional<QString>(value.toString())
                                                      : std::nullopt);
}

void SettingsController::setBitrate(double value)
{
    if (_cast.bitrate == value)
        return;
    _cast.bitrate = value;
    Q_EMIT bitrateChanged();
}

void SettingsController::setFps(double value)
{
    if (_cast.fps == value)
        return;
    _cast.fps = value;
    Q_EMIT fpsChanged();
}

QVariant SettingsController::lockOrientationValue() const
{
    return _cast.lockOrientation ? QVariant(*_cast.lockOrientation) : QVariant();
}

// Same mapping as for the audio source; any other text is kept as it comes, without checking it
// against a list.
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

// One compare, store and signal for every switch, whether the field sits in this object or in one
// of its settings structs. The field is set before the signal, so slots read the new value.
void SettingsController::setFlag(bool &field, bool on, void (SettingsController::*changed)())
{
    if (field == on)
        return;
    field = on;
    Q_EMIT(this->*changed)();
}

void SettingsController::setFullScreen(bool on)
{
    setFlag(_cast.fullScreen, on, &SettingsController::fullScreenChanged);
}

// Changes memory only; onConnectMouseToggled is the path that also saves.
void SettingsController::setConnectMouse(bool on)
{
    setFlag(_cast.connectMouse, on, &SettingsController::connectMouseChanged);
}

void SettingsController::setConnectKeyboard(bool on)
{
    setFlag(_cast.connectKeyboard, on, &SettingsController::connectKeyboardChanged);
}

void SettingsController::setConnectGamepad(bool on)
{
    setFlag(_cast.connectGamepad, on, &SettingsController::connectGamepadChanged);
}

void SettingsController::setKeepScreenOn(bool on)
{
    setFlag(_cast.keepScreenOn, on, &SettingsController::keepScreenOnChanged);
}

void SettingsController::setDexScreenOff(bool on)
{
    setFlag(_cast.dexScreenOff, on, &SettingsController::dexScreenOffChanged);
}

// The write comes before the comparison in setFlag, so a value equal to the current one is stored
// too, for example a default that was never written. Listeners to the signal also find the store
// up to date.
void SettingsController::setReconnectWifi(bool on)
{
    Settings::write(_storage, Settings::reconnectWifi, on);
    setFlag(_reconnectWifi, on, &SettingsController::reconnectWifiChanged);
}

void SettingsController::setResumeCasts(bool on)
{
    Settings::write(_storage, Settings::resumeCasts, on);
    setFlag(_resumeCasts, on, &SettingsController::resumeCastsChanged);
}

void SettingsController::setRecordCasts(bool on)
{
    Settings::write(_storage, Settings::recordCasts, on);
    setFlag(_recording.on, on, &SettingsController::recordCastsChanged);
}

void SettingsController::setDexFlexDisplay(bool on)
{
    Settings::write(_storage, Settings::dexFlexDisplay, on);
    setFlag(_dexFlexDisplay, on, &SettingsController::dexFlexDisplayChanged);
}

// False as well while scrcpy's version check has not answered; the order of the tests guards each
// dereference.
bool SettingsController::flexDisplayAvailable() const
{
    return _scrcpy && _scrcpy->readiness() && _scrcpy->readiness()->followsWindow();
}

// The cases are ruled out in order, so the last line is left with a scrcpy that was found and read
// but cannot follow the window. There `found` is shown as a version, in the missing case as a
// path.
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

// Shows the folder in effect, which need not be the stored text, with the platform's separators.
QString SettingsController::recordingFolder() const
{
    return QDir::toNativeSeparators(_recording.effectiveFolder());
}

// Returns false, with a notice, when the folder is refused, and the previous one then stays. On
// Windows " C:\Videos\..\Rec " is trimmed, converted and cleaned to "C:/Rec", the form that is
// stored and compared.
bool SettingsController::chooseRecordingFolder(const QString &folder)
{
    const QString chosen = QDir::cleanPath(QDir::fromNativeSeparators(folder.trimmed()));
    // A relative path would depend on the working directory of the run, so only absolute ones are
    // accepted.
    if (folder.trimmed().isEmpty() || !QDir::isAbsolutePath(chosen)) {
        showAppSnackBar(trKey("Recording not possible"),
                        trKey("Recordings cannot be saved in %1").arg(folder));
        return false;
    }
    // An empty result means no problem. The detail goes to the log; the user is told only which
    // folder it was.
    if (const QString problem = folderWriteProblem(chosen); !problem.isEmpty()) {
        Logger::log(QStringLiteral("Recording folder refused: ") + problem);
        showAppSnackBar(
            trKey("Recording not possible"),
            trKey("Recordings cannot be saved in %1").arg(QDir::toNativeSeparators(chosen)));
        return false;
    }
    Settings::write(_storage, Settings::recordingFolder, chosen);
    if (_recording.folder != chosen) {
        _recording.folder = chosen;
        Q_EMIT recordingFolderChanged();
    }
    return true;
}

// Each entry carries its folder's path, so it can be passed back in to go one level deeper. Hidden
// folders are left out, and a folder that is missing or unreadable gives an empty list.
QStringList SettingsController::subfoldersOf(const QString &folder) const
{
    QStringList shown;
    if (folder.isEmpty()) {
        // The top: the drives on Windows, "/" elsewhere.
        for (const QFileInfo &drive : QDir::drives())
            shown << QDir::toNativeSeparators(drive.absoluteFilePath());
        return shown;
    }
    const QDir dir(QDir::fromNativeSeparators(folder));
    const QStringList names =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        shown << QDir::toNativeSeparators(dir.filePath(name));
    return shown;
}

// Empty text means the top, which subfoldersOf answers with the drives: "C:\Users" gives "C:\",
// and "C:\" gives "".
QString SettingsController::parentFolderOf(const QString &folder) const
{
    QDir dir(QDir::fromNativeSeparators(folder));
    // The empty test must come first, because a QDir made from empty text is the working directory
    // and would move up from there.
    if (folder.isEmpty() || !dir.cdUp())
        return QString();
    return QDir::toNativeSeparators(dir.absolutePath());
}

// Works on the text alone, so the folder need not exist.
QString SettingsController::shownPath(const QString &folder) const
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
}

// Climbs until a folder exists: for "/home/a/Videos/New" with only "/home/a" present, it tries two
// levels and returns "/home/a". A file of that name does not count, and empty input gives empty
// text.
QString SettingsController::nearestExistingFolder(const QString &folder) const
{
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        // A root is its own parent, so without this stop a path on an absent drive would loop
        // forever.
        if (parent == path)
            return QString();
        path = parent;
    }
    return QDir::toNativeSeparators(path);
}
