#include "settings_controller.h"

#include "message/message.h"
#include "modules/index/index_controller.h"
#include "router/router.h"
#include "storage/key_value_store.h"
#include "utils/app_messenger.h"
#include "utils/logger.h"
#include "utils/url_launcher.h"

#include <QDir>
#include <QStandardPaths>

namespace {

bool readBool(const KeyValueStore *store, const char *key, bool fallback)
{
    return store ? store->readBool(QLatin1String(key), fallback) : fallback;
}

double readNumber(const KeyValueStore *store, const char *key, double fallback)
{
    return store ? store->readNumber(QLatin1String(key), fallback) : fallback;
}

std::optional<QString> readText(const KeyValueStore *store, const char *key)
{
    return store ? store->readText(QLatin1String(key)) : std::nullopt;
}

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

SettingsController::SettingsController(QObject *parent)
    : Controller(parent), _lastVersionTap(QDateTime::currentDateTime()),
      _storage(KeyValueStore::instance())
{
    documentsFolder = [] {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    };
    // What the page shows for the audio source is its translation: when the language changes,
    // readers of the field have to look again, although the stored key stays the same.
    if (Message *message = Message::instance())
        connect(message, &Message::localeChanged, this, &SettingsController::audioSourceChanged);
}

void SettingsController::onInit()
{
    loadSettings();
}

const QList<QPair<QString, int>> &SettingsController::resolutionOptions()
{
    static const QList<QPair<QString, int>> options{
        {QStringLiteral("360P"), 640},  {QStringLiteral("480P"), 854},
        {QStringLiteral("540P"), 900},  {QStringLiteral("720P"), 1280},
        {QStringLiteral("900P"), 1600}, {QStringLiteral("1080P"), 1920},
        {QStringLiteral("Max"), 0},
    };
    return options;
}

QStringList SettingsController::resolutionLabels()
{
    QStringList labels;
    for (const auto &option : resolutionOptions())
        labels << option.first;
    return labels;
}

QStringList SettingsController::audioSourceOptions()
{
    return {QStringLiteral("Default (Require Android 11 or Above)"),
            QStringLiteral("Mic (Require Android 11 or Above)"),
            QStringLiteral("Playback (Require Android 13 or Above)"),
            QStringLiteral("Keep playing in device (Require Android 13 or Above)"),
            QStringLiteral("Close")};
}

void SettingsController::loadSettings()
{
    // A hand-edited value of another type reads as absent; a number that no label has, a
    // fraction included, falls back to "1080P".
    const double pixels = readNumber(_storage, "resolution", 1920);
    QString label = QStringLiteral("1080P");
    for (const auto &option : resolutionOptions()) {
        if (option.second == pixels) {
            label = option.first;
            break;
        }
    }
    setResolution(label);
    setBitrate(readNumber(_storage, "bitrate", 16));
    setFps(readNumber(_storage, "fps", 60));
    setLockOrientation(readText(_storage, "lockOrientation"));

    setFullScreen(readBool(_storage, "fullScreen", false));
    setConnectMouse(readBool(_storage, "connectMouse", true));
    setConnectKeyboard(readBool(_storage, "connectKeyboard", true));
    setConnectGamepad(readBool(_storage, "connectGamepad", true));
    setKeepScreenOn(readBool(_storage, "keepScreenOn", true));
    setDexScreenOff(readBool(_storage, "dexScreenOff", false));

    // Unlike the start-up rule, a stored text of another form gives en_US here, not the
    // system's choice.
    const QString systemDefault = StringUtils::getDefaultLan(systemLocale());
    setLanguage(
        StringUtils::getLocaleByLanguage(readText(_storage, "language").value_or(systemDefault)));

    const std::optional<QString> source = readText(_storage, "audioSource");
    setAudioSource(source && audioSourceOptions().contains(*source) ? *source
                                                                    : audioSourceOptions().first());
}

void SettingsController::saveSettings(bool updateChanges)
{
    if (_storage) {
        int pixels = 1920;
        for (const auto &option : resolutionOptions()) {
            if (option.first == _resolution)
                pixels = option.second;
        }
        _storage->write(QStringLiteral("resolution"), pixels);
        _storage->write(QStringLiteral("bitrate"), _bitrate);
        _storage->write(QStringLiteral("fps"), _fps);
        _storage->write(QStringLiteral("lockOrientation"), textOrNull(_lockOrientation));
        _storage->write(QStringLiteral("fullScreen"), _fullScreen);
        _storage->write(QStringLiteral("connectMouse"), _connectMouse);
        _storage->write(QStringLiteral("connectKeyboard"), _connectKeyboard);
        _storage->write(QStringLiteral("connectGamepad"), _connectGamepad);
        _storage->write(QStringLiteral("keepScreenOn"), _keepScreenOn);
        _storage->write(QStringLiteral("dexScreenOff"), _dexScreenOff);
        _storage->write(QStringLiteral("language"), _language.toString());
        _storage->write(QStringLiteral("audioSource"), textOrNull(_audioSource));
    }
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

void SettingsController::showRestartDialogIfNeeded()
{
    if (!_needsRestart)
        return;
    showRestartDialog();
    setNeedsRestart(false);
}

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
            if (QDir(folder).exists()) {
                // Lines are written only while the log file exists, so this switches logging
                // on, for later runs too.
                Logger::createLogFile();
                launchUrl(QUrl::fromLocalFile(folder));
            }
            setShowCastOnHome();
            _versionTapCount = 0;
        }
    }
    Q_EMIT versionTapCountChanged();
    _lastVersionTap = now;
    Q_EMIT lastVersionTapChanged();
}

void SettingsController::resetStorage()
{
    setShowCastOnHome();
    // The fields keep their values: the page shows them until the next start, and the next
    // save writes them all back.
    if (_storage)
        _storage->erase();
    if (Router *router = Router::instance())
        router->offToIndex();
}

void SettingsController::setShowCastOnHome()
{
    if (ServiceRegistry *registry = ServiceRegistry::instance()) {
        if (auto *index = registry->find<IndexController>())
            index->setShowCast();
    }
}

QString SettingsController::getTranslatedAudioSource(const QVariant &label) const
{
    if (!label.isValid() || label.isNull())
        return QString();
    return trKey(label.toString());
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
    if (_resolution == label)
        return;
    _resolution = label;
    Q_EMIT resolutionChanged();
}

void SettingsController::setLanguage(const AppLocale &locale)
{
    if (_language == locale)
        return;
    _language = locale;
    Q_EMIT languageChanged();
}

void SettingsController::setLanguageText(const QString &text)
{
    setLanguage(StringUtils::getLocaleByLanguage(text));
}

void SettingsController::setAudioSource(const std::optional<QString> &source)
{
    if (_audioSource == source)
        return;
    _audioSource = source;
    Q_EMIT audioSourceChanged();
}

QVariant SettingsController::audioSourceValue() const
{
    return _audioSource ? QVariant(*_audioSource) : QVariant();
}

void SettingsController::setAudioSourceValue(const QVariant &value)
{
    setAudioSource(value.isValid() && !value.isNull() ? std::optional<QString>(value.toString())
                                                      : std::nullopt);
}

void SettingsController::setBitrate(double value)
{
    if (_bitrate == value)
        return;
    _bitrate = value;
    Q_EMIT bitrateChanged();
}

void SettingsController::setFps(double value)
{
    if (_fps == value)
        return;
    _fps = value;
    Q_EMIT fpsChanged();
}

QVariant SettingsController::lockOrientationValue() const
{
    return _lockOrientation ? QVariant(*_lockOrientation) : QVariant();
}

void SettingsController::setLockOrientationValue(const QVariant &value)
{
    setLockOrientation(value.isValid() && !value.isNull() ? std::optional<QString>(value.toString())
                                                          : std::nullopt);
}

void SettingsController::setLockOrientation(const std::optional<QString> &orientation)
{
    if (_lockOrientation == orientation)
        return;
    _lockOrientation = orientation;
    Q_EMIT lockOrientationChanged();
}

void SettingsController::setFlag(bool &field, bool on, void (SettingsController::*changed)())
{
    if (field == on)
        return;
    field = on;
    Q_EMIT(this->*changed)();
}

void SettingsController::setFullScreen(bool on)
{
    setFlag(_fullScreen, on, &SettingsController::fullScreenChanged);
}

void SettingsController::setConnectMouse(bool on)
{
    setFlag(_connectMouse, on, &SettingsController::connectMouseChanged);
}

void SettingsController::setConnectKeyboard(bool on)
{
    setFlag(_connectKeyboard, on, &SettingsController::connectKeyboardChanged);
}

void SettingsController::setConnectGamepad(bool on)
{
    setFlag(_connectGamepad, on, &SettingsController::connectGamepadChanged);
}

void SettingsController::setKeepScreenOn(bool on)
{
    setFlag(_keepScreenOn, on, &SettingsController::keepScreenOnChanged);
}

void SettingsController::setDexScreenOff(bool on)
{
    setFlag(_dexScreenOff, on, &SettingsController::dexScreenOffChanged);
}
