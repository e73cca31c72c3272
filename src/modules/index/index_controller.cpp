#include "index_controller.h"

#include "adb/adb_manager.h"
#include "app/window_manager.h"
#include "message/message.h"
#include "modules/settings/settings_controller.h"
#include "router/router.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "utils/app_messenger.h"
#include "utils/logger.h"
#include "utils/url_launcher.h"

#include <QJsonValue>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
const QString activateScript =
    QStringLiteral("sh /sdcard/Android/data/com.tessvane.master/files/exe/activate.sh");
const QString deactivateScript =
    QStringLiteral("sh /sdcard/Android/data/com.tessvane.master/files/exe/deactivate.sh");
} // namespace

IndexController::IndexController(QObject *parent)
    : Controller(parent), _storage(KeyValueStore::instance())
{
    if (ServiceRegistry *registry = ServiceRegistry::instance()) {
        _adbManager = registry->find<ADBManager>();
        _scrcpyManager = registry->find<ScrcpyManager>();
    }
}

IndexController::~IndexController() = default;

void IndexController::onInit()
{
    if (WindowManager *windows = WindowManager::instance())
        connect(windows, &WindowManager::closeRequested, this, &IndexController::onWindowClose);
    start();
}

QCoro::Task<> IndexController::start()
{
    QPointer<IndexController> self(this);
    co_await fetchDevices();
    if (!self)
        co_return;
    // The first tick comes one interval after the first poll has finished.
    _pollTimer = new QTimer(this);
    connect(_pollTimer, &QTimer::timeout, this, [this] { fetchDevices(); });
    _pollTimer->start(pollIntervalMs);
}

void IndexController::onClose()
{
    if (_pollTimer)
        _pollTimer->stop();
}

QVariantMap IndexController::deviceIpsMap() const
{
    QVariantMap map;
    for (auto it = _deviceIps.cbegin(); it != _deviceIps.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

std::optional<ConnectInfo> IndexController::selectedDevice() const
{
    if (devices().isEmpty())
        return std::nullopt;
    return devices().value(_selectedIndex);
}

QVariant IndexController::selectedDeviceOrNull() const
{
    const auto device = selectedDevice();
    return device ? QVariant::fromValue(*device) : QVariant();
}

QCoro::Task<> IndexController::fetchDevices()
{
    if (!_adbManager)
        co_return;
    QPointer<IndexController> self(this);
    const quint64 poll = ++_pollsStarted;
    const std::optional<QList<ConnectInfo>> listed = co_await _adbManager->getDetailedDevicesInfo();
    // A listing that timed out keeps what we had; one that started before the listing applied
    // last is older news and is dropped.
    if (!self || !listed || poll < _pollApplied)
        co_return;
    _pollApplied = poll;

    _devices.setDevices(*listed);
    if (_selectedIndex != 0 && devices().size() < _selectedIndex + 1) {
        _selectedIndex = 0;
        Q_EMIT selectedIndexChanged();
    }
    if (devices().isEmpty()) {
        Q_EMIT pollFinished();
        co_return;
    }

    // Every lookup starts now and runs beside the others.
    std::vector<QCoro::Task<>> lookups;
    for (const ConnectInfo &device : devices()) {
        if (device.connectable && device.supportsWiFi)
            lookups.push_back(lookupIp(device.serial));
    }
    for (auto &lookup : lookups)
        co_await lookup;
    if (!self)
        co_return;

    Logger::log(QStringLiteral("Detailed devices: ") + toString(devices()));
    QStringList ips;
    for (const QString &serial : std::as_const(_ipOrder))
        ips << serial + QStringLiteral(": ") + _deviceIps.value(serial);
    Logger::log(QStringLiteral("Ips: {") + ips.join(QStringLiteral(", ")) + u'}');
    Q_EMIT pollFinished();
}

QCoro::Task<> IndexController::lookupIp(QString serial)
{
    QPointer<IndexController> self(this);
    const QString address = co_await _adbManager->getDeviceIpAddress(serial);
    // The first address found for a device stays for the rest of the run.
    if (!self || address.isEmpty() || _deviceIps.contains(serial))
        co_return;
    _deviceIps.insert(serial, address);
    _ipOrder.append(serial);
    Q_EMIT deviceIpsChanged();
}

void IndexController::selectDevice(int index)
{
    _selectedIndex = index;
    Q_EMIT selectedIndexChanged();
}

void IndexController::runScript(const ConnectInfo &device, const QString &logText,
                                const QString &command)
{
    Logger::log(logText + device.model);
    if (_adbManager)
        _adbManager->runShellCommand(device.serial, command); // not awaited: no outcome is shown
}

void IndexController::activateDevice(const ConnectInfo &device)
{
    runScript(device, QStringLiteral("Activating device: "), activateScript);
}

void IndexController::deactivateDevice(const ConnectInfo &device)
{
    runScript(device, QStringLiteral("Deactivating device: "), deactivateScript);
}

void IndexController::setShowCast()
{
    if (!_showCast) {
        _showCast = true;
        Q_EMIT showCastChanged();
    }
    if (_storage)
        _storage->write(QStringLiteral("isShowCast"), true);
}

void IndexController::onWindowClose()
{
    WindowManager *windows = WindowManager::instance();
    if (windows)
        windows->holdExit();
    // Started, not awaited: the window closes at once.
    [](QPointer<IndexController> self, QPointer<WindowManager> windows) -> QCoro::Task<> {
        if (self)
            co_await self->_terminateADB();
        if (windows)
            windows->releaseExit();
    }(this, windows);
    if (!windows)
        return;
    disconnect(windows, &WindowManager::closeRequested, this, &IndexController::onWindowClose);
    windows->setPreventClose(false);
    windows->close();
}

QCoro::Task<> IndexController::_terminateADB()
{
    if (!_adbManager)
        co_return;
    const std::optional<QString> error = co_await _adbManager->terminateADB();
    if (error)
        Logger::log(QStringLiteral("Error terminating ADB server: ") + *error);
    else
        Logger::log(QStringLiteral("ADB server terminated successfully."));
}

// ---- Device actions: encoder choice and Wi-Fi ----

namespace {
QVariant nullable(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant::fromValue(nullptr);
}

std::optional<QString> optionalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull() || value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

QVariantMap IndexController::deviceEncodersMap() const
{
    QVariantMap map;
    for (auto it = _deviceEncoders.cbegin(); it != _deviceEncoders.cend(); ++it)
        map.insert(it.key(), QVariant::fromValue(it.value()));
    return map;
}

QStringList IndexController::videoOptionsFor(const QString &serial) const
{
    return _deviceEncoders.value(serial).videoOptions();
}

QStringList IndexController::audioOptionsFor(const QString &serial) const
{
    return _deviceEncoders.value(serial).audioOptions();
}

QVariant IndexController::videoEncoderValue() const
{
    return nullable(_videoEncoder);
}

QVariant IndexController::audioEncoderValue() const
{
    return nullable(_audioEncoder);
}

void IndexController::setVideoEncoder(const std::optional<QString> &entry)
{
    if (_videoEncoder == entry)
        return;
    _videoEncoder = entry;
    Q_EMIT videoEncoderChanged();
}

void IndexController::setAudioEncoder(const std::optional<QString> &entry)
{
    if (_audioEncoder == entry)
        return;
    _audioEncoder = entry;
    Q_EMIT audioEncoderChanged();
}

std::optional<QString> IndexController::storedEncoder(const QString &key) const
{
    return _storage ? _storage->readText(key) : std::nullopt;
}

QCoro::Task<> IndexController::fetchEncoders(QString serial)
{
    // The stored choices show at once; the listing follows when scrcpy answers.
    setVideoEncoder(storedEncoder(videoEncoderKey(serial)));
    setAudioEncoder(storedEncoder(audioEncoderKey(serial)));
    if (!_scrcpyManager)
        co_return;
    QPointer<IndexController> self(this);
    const EncoderList list = co_await _scrcpyManager->listEncoders(serial);
    if (!self)
        co_return;
    Logger::log(list.toString());
    // Two fetches may overlap: whichever answers last stays.
    _deviceEncoders.insert(serial, list);
    Q_EMIT deviceEncodersChanged();
}

QCoro::QmlTask IndexController::fetchEncodersTask(const QString &serial)
{
    return fetchEncoders(serial);
}

void IndexController::saveVideoEncoder(const QString &serial, const QVariant &entry)
{
    const std::optional<QString> choice = optionalText(entry);
    setVideoEncoder(choice);
    if (_storage)
        _storage->write(videoEncoderKey(serial), choice ? QJsonValue(*choice) : QJsonValue());
}

void IndexController::saveAudioEncoder(const QString &serial, const QVariant &entry)
{
    const std::optional<QString> choice = optionalText(entry);
    setAudioEncoder(choice);
    if (_storage)
        _storage->write(audioEncoderKey(serial), choice ? QJsonValue(*choice) : QJsonValue());
}

QCoro::Task<> IndexController::connectWifi(QString address, QString port,
                                           std::optional<QString> serial)
{
    // The bridge is permanent, but the controller may not be: nothing here touches `this` after
    // the first wait.
    QPointer<ADBManager> adb = _adbManager;
    if (!adb)
        co_return;
    if (serial) {
        const QString first = co_await adb->connectToDevice(address, port);
        // adb says "connected to ..." for a new connection and "already connected to ..." for
        // an existing one.
        if (first.contains(QStringLiteral("connected")) || !adb)
            co_return;
        co_await adb->setDeviceTcpIp(*serial, port);
        if (!adb)
            co_return;
    }
    co_await adb->connectToDevice(address, port);
}

QCoro::Task<> IndexController::disconnectWifi(QString serial)
{
    QPointer<ADBManager> adb = _adbManager;
    if (adb)
        co_await adb->disconnectToDevice(serial);
}

QCoro::QmlTask IndexController::disconnectDeviceTask(const ConnectInfo &device)
{
    Logger::log(QStringLiteral("Disconnecting device: ") + device.model + QStringLiteral(": ") +
                device.serial);
    return disconnectWifi(device.serial);
}

// ---- Cast composer and the home page's actions ----

namespace {
const QString coreProcess = QStringLiteral("com.tessvane.core:i");

// Numbers may be stored as reals (the sliders); the fraction is dropped.
int storedInteger(KeyValueStore *store, const QString &key, int fallback)
{
    if (!store)
        return fallback;
    const double number = std::trunc(store->readNumber(key, fallback));
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(number, lowest, highest));
}

bool storedFlag(KeyValueStore *store, const QString &key, bool fallback)
{
    return store ? store->readBool(key, fallback) : fallback;
}

std::optional<QString> storedText(KeyValueStore *store, const QString &key)
{
    return store ? store->readText(key) : std::nullopt;
}

// "codec : encoder", as the cast-settings dialog stores it; anything else is rejected.
std::optional<std::pair<QString, QString>> splitEncoder(const QString &entry)
{
    const QStringList pieces = entry.split(QStringLiteral(" : "));
    if (pieces.size() != 2)
        return std::nullopt;
    return std::make_pair(pieces.at(0).trimmed(), pieces.at(1).trimmed());
}

QStringList audioSourceArguments(const std::optional<QString> &source)
{
    if (!source)
        return {};
    if (*source == u"Mic (Require Android 11 or Above)")
        return {QStringLiteral("--audio-source=mic")};
    if (*source == u"Playback (Require Android 13 or Above)")
        return {QStringLiteral("--audio-source=playback")};
    if (*source == u"Keep playing in device (Require Android 13 or Above)")
        return {QStringLiteral("--audio-dup")};
    if (*source == u"Close")
        return {QStringLiteral("--no-audio")};
    return {};
}

SettingsController *registeredSettings()
{
    ServiceRegistry *registry = ServiceRegistry::instance();
    return registry ? registry->find<SettingsController>() : nullptr;
}
} // namespace

QCoro::Task<> IndexController::startScreenCast(ConnectInfo device, bool dexMode, bool onlyControl)
{
    QPointer<IndexController> self(this);
    QPointer<SettingsController> settings = registeredSettings();
    QPointer<ADBManager> adb = _adbManager;
    QPointer<ScrcpyManager> scrcpy = _scrcpyManager;
    Logger::log(QStringLiteral("Starting screen cast for: ") + device.model);
    if (!adb)
        co_return;
    const QString serial = device.serial;

    const bool installed = co_await adb->isAppInstalled(serial);
    if (!self || !adb)
        co_return;
    if (!installed) {
        showAppSnackBar(trKey("Pelmora App not found"),
                        trKey("Please install the Pelmora App to your phone"));
        if (Router *router = Router::instance())
            router->toNamed(QStringLiteral("/tutorial"));
        co_return;
    }

    // The launch and the activation run on the phone while the cast is composed.
    const bool appRunning =
        co_await adb->isProcessRunning(serial, QString::fromLatin1(ADBManager::companionPackage));
    if (!self || !adb)
        co_return;
    if (!appRunning)
        adb->launchApp(serial);
    const bool coreRunning = co_await adb->isProcessRunning(serial, coreProcess);
    if (!self || !adb)
        co_return;
    if (!coreRunning)
        activateDevice(device);

    // Read afresh at every cast, so a change on the settings page needs no restart.
    KeyValueStore *store = _storage;
    const int resolution = storedInteger(store, QStringLiteral("resolution"), 1920);
    const int bitrate = storedInteger(store, QStringLiteral("bitrate"), 16);
    const int fps = storedInteger(store, QStringLiteral("fps"), 60);
    const std::optional<QString> orientation = storedText(store, QStringLiteral("lockOrientation"));
    const bool fullScreen = storedFlag(store, QStringLiteral("fullScreen"), false);
    const bool connectMouse = storedFlag(store, QStringLiteral("connectMouse"), true);
    const bool connectKeyboard = storedFlag(store, QStringLiteral("connectKeyboard"), true);
    const bool connectGamepad = storedFlag(store, QStringLiteral("connectGamepad"), true);
    const bool keepScreenOn = storedFlag(store, QStringLiteral("keepScreenOn"), true);
    const bool dexScreenOff = storedFlag(store, QStringLiteral("dexScreenOff"), false);
    const std::optional<QString> videoEncoder = storedText(store, videoEncoderKey(serial));
    const std::optional<QString> audioEncoder = storedText(store, audioEncoderKey(serial));
    const std::optional<QString> audioSource = settings ? settings->audioSource() : std::nullopt;

    QStringList args = audioSourceArguments(audioSource);
    if (onlyControl) {
        args << QStringLiteral("--no-video") << QStringLiteral("--mouse-bind=++++")
             << QStringLiteral("-M") << QStringLiteral("-K") << QStringLiteral("-G")
             << QStringLiteral("--always-on-top");
    } else {
        args << QStringLiteral("--max-size") << QString::number(resolution) << QStringLiteral("-b")
             << QString::number(bitrate) + u'M' << QStringLiteral("--max-fps")
             << QString::number(fps);
        if (dexMode) {
            args << QStringLiteral("--start-app=") +
                        QString::fromLatin1(ADBManager::companionPackage);
            if (dexScreenOff)
                args << QStringLiteral("--turn-screen-off");
            int width = resolution;
            if (width < 1) {
                const QMap<QString, int> metrics = co_await adb->getDisplayMetrics(serial);
                if (!self)
                    co_return;
                width = std::max(metrics.value(QStringLiteral("width")),
                                 metrics.value(QStringLiteral("height")));
                if (width < 1)
                    width = 1920;
            }
            const int height = _computeHeight(width);
            args << QStringLiteral("--new-display=%1x%2/%3")
                        .arg(width)
                        .arg(height)
                        .arg(_computeDpi(width, height));
        }
        if (orientation && !orientation->isEmpty())
            args << QStringLiteral("--capture-orientation=") + *orientation;
        if (videoEncoder) {
            if (const auto pair = splitEncoder(*videoEncoder))
                args << QStringLiteral("--video-codec") << pair->first
                     << QStringLiteral("--video-encoder") << pair->second;
            else
                Logger::log(QStringLiteral("The format of the videoEncoder string is incorrect."));
        }
        if (connectMouse) {
            args << QStringLiteral("--mouse-bind=++++") << QStringLiteral("-M");
            showAppSnackBar(trKey("Mouse"),
                            trKey("Please [Win] key on your keyboard release your mouse"));
        } else {
            args << QStringLiteral("--no-mouse-hover");
        }
        if (connectKeyboard)
            args << QStringLiteral("-K");
        if (connectGamepad)
            args << QStringLiteral("-G");
        if (fullScreen)
            args << QStringLiteral("--fullscreen");
    }
    if (audioSource && *audioSource != u"Close" && audioEncoder) {
        if (const auto pair = splitEncoder(*audioEncoder))
            args << QStringLiteral("--audio-codec") << pair->first
                 << QStringLiteral("--audio-encoder") << pair->second;
        else
            Logger::log(QStringLiteral("The format of the audioEncoder string is incorrect."));
    }
    if (keepScreenOn)
        args << QStringLiteral("--stay-awake");
    args << QStringLiteral("--disable-screensaver") << QStringLiteral("--shortcut-mod=ralt");

    if (scrcpy)
        co_await scrcpy->startScrcpy(serial, args);
}

QCoro::Task<bool> IndexController::isDexable(ConnectInfo device)
{
    QPointer<ADBManager> adb = _adbManager;
    int level = 0;
    if (adb)
        level = co_await adb->getApiLevel(device.serial);
    const bool dexable = level > 34;
    Logger::log(QStringLiteral("isDexable: ") + QString::number(level) + u' ' +
                (dexable ? QStringLiteral("true") : QStringLiteral("false")));
    co_return dexable;
}

int IndexController::_computeHeight(int width) const
{
    QSize window;
    if (windowSize)
        window = windowSize();
    else if (WindowManager *windows = WindowManager::instance())
        window = windows->physicalSize();
    // A window without area has no ratio to follow; the common screen's 16:9 stands in.
    const double ratio = window.width() > 0 && window.height() > 0
                             ? double(window.height()) / double(window.width())
                             : 9.0 / 16.0;
    return static_cast<int>(std::round(width * ratio));
}

int IndexController::_computeDpi(int width, int height)
{
    return static_cast<int>(std::round(qint64(std::min(width, height)) * 160 / 480.0));
}

std::optional<ConnectInfo> IndexController::deviceForAction() const
{
    const std::optional<ConnectInfo> device = selectedDevice();
    if (!device)
        showAppSnackBar(trKey("Information"), trKey("No valid device selected"));
    return device;
}

QCoro::Task<> IndexController::trackBusy(int *counter, QCoro::Task<> work)
{
    QPointer<IndexController> self(this);
    ++*counter;
    Q_EMIT busyChanged();
    co_await std::move(work);
    if (!self)
        co_return;
    --*counter;
    Q_EMIT busyChanged();
}

QCoro::Task<> IndexController::screenCastPressed()
{
    if (const std::optional<ConnectInfo> device = deviceForAction())
        co_await trackBusy(&_screenCastsRunning, startScreenCast(*device));
}

QCoro::Task<> IndexController::controlOnlyPressed()
{
    if (const std::optional<ConnectInfo> device = deviceForAction())
        co_await trackBusy(&_controlOnlyCastsRunning, startScreenCast(*device, false, true));
}

QCoro::Task<> IndexController::dexPressed()
{
    const std::optional<ConnectInfo> device = deviceForAction();
    if (!device)
        co_return;
    co_await trackBusy(
        &_dexCastsRunning, [](QPointer<IndexController> self, ConnectInfo device) -> QCoro::Task<> {
            const bool dexable = co_await self->isDexable(device);
            if (!self)
                co_return;
            if (!dexable) {
                showAppSnackBar(trKey("Information"), trKey("Require Android 15 or Above"));
                co_return;
            }
            // The poll may have changed the list meanwhile: the cast goes to what is selected now.
            if (const std::optional<ConnectInfo> current = self->selectedDevice())
                co_await self->startScreenCast(*current, true, false);
        }(this, *device));
}

void IndexController::onScreenCastPressed()
{
    screenCastPressed();
}

void IndexController::onDexPressed()
{
    dexPressed();
}

void IndexController::onControlOnlyPressed()
{
    controlOnlyPressed();
}

void IndexController::onActivatePressed()
{
    if (const std::optional<ConnectInfo> device = deviceForAction()) {
        showAppSnackBar(trKey("Activating"), trKey("It may take 30s"));
        activateDevice(*device);
    }
}

void IndexController::onDeactivatePressed()
{
    if (const std::optional<ConnectInfo> device = deviceForAction()) {
        showAppSnackBar(trKey("Deactivating"), trKey("Please wait"));
        deactivateDevice(*device);
    }
}

void IndexController::setForwarding(const char *property, bool on)
{
    SettingsController *settings = registeredSettings();
    if (!settings)
        return;
    settings->setProperty(property, on);
    settings->saveSettings(false);
    settings->showRestartDialog();
}

void IndexController::onConnectMouseToggled(bool on)
{
    setForwarding("connectMouse", on);
}

void IndexController::onConnectKeyboardToggled(bool on)
{
    setForwarding("connectKeyboard", on);
}

void IndexController::onConnectGamepadToggled(bool on)
{
    setForwarding("connectGamepad", on);
}

QString IndexController::troubleShootingAddress(const QString &languageCode)
{
    return languageCode.startsWith(QStringLiteral("zh"))
               ? QStringLiteral("https://support.pelmora.example/l/trouble_shooting_zh/")
               : QStringLiteral("https://support.pelmora.example/l/trouble_shooting_en/");
}

void IndexController::openTroubleShooting()
{
    SettingsController *settings = registeredSettings();
    const QString address = troubleShootingAddress(settings ? settings->languageCode() : QString());
    if (!launchUrl(QUrl(address)))
        debugPrint(QStringLiteral("Could not launch the link"));
}
