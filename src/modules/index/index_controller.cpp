#include "index_controller.h"

#include "adb/adb_manager.h"
#include "adb/device_monitor.h"
#include "adb/remembered_phones.h"
#include "adb/screenshot.h"
#include "adb/wifi_connection.h"
#include "adb/wifi_reconnector.h"
#include "message/message.h"
#include "modules/settings/settings_controller.h"
#include "router/router.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "utils/app_messenger.h"
#include "utils/file_names.h"
#include "utils/logger.h"
#include "utils/task_guard.h"
#include "utils/url_launcher.h"
#include "utils/window_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QStandardPaths>
#include <QUrl>

IndexController::IndexController(QObject *parent)
    : Controller(parent), _storage(KeyValueStore::instance())
{
    screenshotFolder = [] {
        return pelmoraFolderIn(QStandardPaths::PicturesLocation, QStringLiteral("Pictures"));
    };
    if (ServiceRegistry *registry = ServiceRegistry::instance()) {
        _adbManager = registry->find<ADBManager>();
        _scrcpyManager = registry->find<ScrcpyManager>();
    }
    _monitor = new DeviceMonitor(_adbManager, this);
    connect(_monitor, &DeviceMonitor::listApplied, this, &IndexController::onListApplied);
    connect(_monitor, &DeviceMonitor::deviceIpsChanged, this, &IndexController::deviceIpsChanged);
    connect(_monitor, &DeviceMonitor::pollFinished, this, &IndexController::pollFinished);
    if (_scrcpyManager) {
        connect(_scrcpyManager, &ScrcpyManager::castFailed, this,
                [](const QString &, const QString &reason) {
                    showAppSnackBar(trKey("Screen cast failed"), reason);
                });
        connect(_scrcpyManager, &ScrcpyManager::castStarted, this, &IndexController::castsChanged);
        connect(_scrcpyManager, &ScrcpyManager::castEnded, this, &IndexController::onCastEnded);
    }

    // Beside the settings, whichever store this run uses.
    const QString storeFile = _storage ? _storage->filePath() : KeyValueStore::defaultFilePath();
    _phones = new RememberedPhones(
        QFileInfo(storeFile).absolutePath() + QStringLiteral("/devices.json"), this);
    _reconnector = new WifiReconnector(_adbManager, _phones, this);
    _reconnector->enabled = [this] { return settingOn(QStringLiteral("reconnectWifi")); };
    connect(_reconnector, &WifiReconnector::reconnectingChanged, this,
            &IndexController::reconnectingPhonesChanged);
    connect(_reconnector, &WifiReconnector::phoneBack, this,
            [](const QString &, const QString &model) {
                showAppSnackBar(trKey("Reconnected"), trKey("%1 is back on Wi-Fi").arg(model));
            });
    connect(
        _reconnector, &WifiReconnector::gaveUp, this, [](const QString &, const QString &model) {
            showAppSnackBar(trKey("Not reconnected"),
                            trKey("%1 did not come back on Wi-Fi within 10 minutes").arg(model));
        });
    connect(_reconnector, &WifiReconnector::phoneMoved, this,
            [this](const QString &from, const QString &to) { _resumes.moved(from, to); });
    // adb has the phone again: a listing now rather than at the next tick.
    connect(_reconnector, &WifiReconnector::connected, this, [this] { _monitor->poll(); });
}

IndexController::~IndexController()
{
    _reconnector->shutdown();
}

void IndexController::onInit()
{
    if (WindowManager *windows = WindowManager::instance())
        connect(windows, &WindowManager::closeRequested, this, &IndexController::onWindowClose);
    _monitor->start(pollIntervalMs);
    _reconnector->reconnectAtStart();
}

bool IndexController::settingOn(const QString &key) const
{
    return _storage ? _storage->readBool(key, true) : true;
}

void IndexController::onListApplied()
{
    followSelection();
    _reconnector->onListing(devices(), _monitor->states());
    if (_resumes.isEmpty())
        return;
    for (const PendingResume &pending : _resumes.onListing(_monitor->states()))
        resumeCast(pending);
}

void IndexController::onClose()
{
    _monitor->stop();
}

SettingsController *IndexController::settings() const
{
    ServiceRegistry *registry = ServiceRegistry::instance();
    return registry ? registry->find<SettingsController>() : nullptr;
}

// ---- Devices and selection ----

DeviceListModel *IndexController::devicesModel()
{
    return _monitor->model();
}

const QList<ConnectInfo> &IndexController::devices() const
{
    return _monitor->devices();
}

QString IndexController::deviceIp(const QString &serial) const
{
    return _monitor->deviceIp(serial);
}

QVariantMap IndexController::deviceIpsMap() const
{
    return _monitor->deviceIpsMap();
}

bool IndexController::isPolling() const
{
    return _monitor->isPolling();
}

QCoro::Task<> IndexController::fetchDevices()
{
    return _monitor->poll();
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

void IndexController::selectDevice(int index)
{
    _selectedSerial = devices().value(index).serial;
    _selectedIndex = index;
    Q_EMIT selectedIndexChanged();
}

void IndexController::setSelectedIndex(int index)
{
    if (_selectedIndex == index)
        return;
    _selectedIndex = index;
    Q_EMIT selectedIndexChanged();
}

// adb sorts its listing by transport and serial, not by connection order, so a new phone can
// come before the chosen one: the selection follows the chosen serial while it is listed, and
// keeps its position (or goes back to the first row) only when that phone is gone.
void IndexController::followSelection()
{
    const QList<ConnectInfo> &listed = devices();
    for (int row = 0; row < listed.size(); ++row) {
        if (!_selectedSerial.isEmpty() && listed.at(row).serial == _selectedSerial) {
            setSelectedIndex(row);
            return;
        }
    }
    if (_selectedIndex >= listed.size())
        setSelectedIndex(0);
    _selectedSerial = listed.value(_selectedIndex).serial;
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

// ---- Companion app scripts ----

void IndexController::activateDevice(const ConnectInfo &device)
{
    if (_adbManager)
        _adbManager->runCompanionScript(device, ADBManager::CompanionScript::Activate);
}

void IndexController::deactivateDevice(const ConnectInfo &device)
{
    if (_adbManager)
        _adbManager->runCompanionScript(device, ADBManager::CompanionScript::Deactivate);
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

std::optional<ConnectInfo> IndexController::deviceForAction() const
{
    const std::optional<ConnectInfo> device = selectedDevice();
    if (!device) {
        showAppSnackBar(trKey("Information"), trKey("No valid device selected"));
        return std::nullopt;
    }
    // adb lists a phone that has not allowed this computer as unauthorized; nothing can run on
    // it until the user allows it on the phone. (Offline rows are not listed at all.)
    if (!device->connectable) {
        showAppSnackBar(trKey("Phone not ready"),
                        trKey("Unlock the phone and allow USB debugging on it, then try again"));
        return std::nullopt;
    }
    return device;
}

// ---- Window close ----

void IndexController::onWindowClose()
{
    // Before adb's server goes: its end drops every Wi-Fi phone, which is no reason to
    // reconnect, and the phones connected now are the ones to bring back at the next start.
    _reconnector->shutdown();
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
    QPointer<ADBManager> adb = _adbManager;
    if (!adb)
        co_return;
    const std::optional<QString> error = co_await adb->terminateADB();
    if (error)
        Logger::log(QStringLiteral("Error terminating ADB server: ") + *error);
    else
        Logger::log(QStringLiteral("ADB server terminated successfully."));
}

// ---- Encoder choices ----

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

QCoro::Task<> IndexController::fetchEncoders(QString serial)
{
    // The stored choices show at once; the listing follows when scrcpy answers.
    setVideoEncoder(_storage ? _storage->readText(videoEncoderKey(serial)) : std::nullopt);
    setAudioEncoder(_storage ? _storage->readText(audioEncoderKey(serial)) : std::nullopt);
    if (!_scrcpyManager)
        return doneTask();
    return thenOn(this, _scrcpyManager->listEncoders(serial),
                  [serial](IndexController *self, const EncoderList &list) {
                      Logger::log(list.toString());
                      // Two fetches may overlap: whichever answers last stays.
                      self->_deviceEncoders.insert(serial, list);
                      Q_EMIT self->deviceEncodersChanged();
                  });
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

// ---- Wi-Fi ----

QCoro::Task<AdbConnection> IndexController::connectWifi(QString address, QString port,
                                                        std::optional<QString> serial,
                                                        QString mdnsInstance)
{
    QPointer<IndexController> self(this);
    const AdbConnection result =
        co_await connectOverWifi(_adbManager, address, port, serial, wifiRetry);
    if (self && result.succeeded())
        self->rememberWifiPhone(address + u':' + port, serial.value_or(QString()), mdnsInstance);
    co_return result;
}

QCoro::Task<AdbConnection> IndexController::disconnectWifi(QString serial)
{
    QPointer<ADBManager> adb = _adbManager;
    if (!adb)
        co_return AdbConnection{AdbConnection::Failed, QStringLiteral("adb is not available")};
    co_return co_await adb->disconnectToDevice(serial);
}

QCoro::QmlTask IndexController::disconnectDeviceTask(const ConnectInfo &device)
{
    Logger::log(QStringLiteral("Disconnecting device: ") + device.model + QStringLiteral(": ") +
                device.serial);
    // The person let it go: it is not brought back, nor is its cast.
    _reconnector->stop(device.serial);
    _resumes.cancel(device.serial);
    return [](QCoro::Task<AdbConnection> task) -> QCoro::Task<> {
        co_await std::move(task);
    }(disconnectWifi(device.serial));
}

// ---- Remembered Wi-Fi phones ----

void IndexController::rememberWifiPhone(const QString &address, const QString &usbSerial,
                                        const QString &mdnsInstance)
{
    _reconnector->remember(address, usbSerial, mdnsInstance);
}

QVariantList IndexController::reconnectingPhones() const
{
    QVariantList phones;
    for (const QString &address : _reconnector->reconnecting()) {
        phones << QVariantMap{{QStringLiteral("address"), address},
                              {QStringLiteral("model"), _reconnector->modelOf(address)}};
    }
    return phones;
}

void IndexController::stopReconnecting(const QString &address)
{
    _reconnector->stop(address);
    _resumes.cancel(address);
}

void IndexController::forgetWifiPhone(const QString &address)
{
    _reconnector->forget(address);
    _resumes.cancel(address);
}

// ---- Running casts ----

QVariantMap IndexController::castingSerials() const
{
    QVariantMap serials;
    if (_scrcpyManager) {
        for (const RunningCast &cast : _scrcpyManager->runningCasts())
            serials.insert(cast.serial, serials.value(cast.serial).toInt() + 1);
    }
    return serials;
}

bool IndexController::isCasting(const QString &serial, CastMode mode) const
{
    if (!_scrcpyManager)
        return false;
    for (const RunningCast &cast : _scrcpyManager->runningCasts()) {
        if (cast.serial == serial && castModeOf(cast.arguments) == mode)
            return true;
    }
    return false;
}

void IndexController::stopCasts(const QString &serial)
{
    _resumes.cancel(serial);
    if (!_scrcpyManager)
        return;
    for (const RunningCast &cast : _scrcpyManager->runningCasts()) {
        if (cast.serial == serial && _scrcpyManager->stopCast(cast.id))
            _stoppedByPerson.insert(cast.id);
    }
}

void IndexController::onCastEnded(const RunningCast &cast, int exitCode, const QString &reason)
{
    Q_EMIT castsChanged();
    if (const QString file = recordingFileOf(cast.arguments); !file.isEmpty())
        reportRecording(file, reason);
    if (_stoppedByPerson.remove(cast.id))
        return;
    // 2: the phone went away. 0, closed by the person, and 1, could not start, stay ended.
    if (exitCode != 2 || !settingOn(QStringLiteral("resumeCasts")))
        return;
    Logger::log(QStringLiteral("The cast of %1 ended with its phone; it resumes if the phone is "
                               "back within %2 s")
                    .arg(cast.serial)
                    .arg(_resumes.windowMs / 1000));
    _resumes.castDropped(cast.serial, cast.arguments);
    _monitor->poll();
}

QCoro::Task<> IndexController::resumeCast(PendingResume pending)
{
    std::optional<ConnectInfo> device;
    for (const ConnectInfo &listed : devices()) {
        if (listed.serial == pending.serial && listed.connectable)
            device = listed;
    }
    const CastMode mode = castModeOf(pending.arguments);
    if (!device || !settingOn(QStringLiteral("resumeCasts")) || isCasting(pending.serial, mode))
        co_return;
    Logger::log(QStringLiteral("Resuming screen cast for: ") + device->model);
    CastRequest request;
    request.device = *device;
    request.mode = mode;
    request.arguments = pending.arguments;
    // The earlier recording stays: the resumed cast records to a file of its own.
    if (const QString earlier = recordingFileOf(pending.arguments); !earlier.isEmpty()) {
        const QString folder = QFileInfo(earlier).absolutePath();
        if (const QString problem = folderWriteProblem(folder); problem.isEmpty()) {
            request.arguments =
                withRecording(pending.arguments, freshRecordingFile(folder, device->model));
        } else {
            Logger::log(QStringLiteral("Resumed cast not recorded: ") + problem);
            request.arguments = withoutRecording(pending.arguments);
        }
    }
    QPointer<IndexController> self(this);
    const CastOutcome outcome = co_await runCast(_adbManager, _scrcpyManager, request);
    if (!self)
        co_return;
    if (outcome != CastOutcome::Started) {
        showOutcome(outcome, false, device->model);
        co_return;
    }
    showAppSnackBar(trKey("Cast resumed"), trKey("%1 is casting again").arg(device->model));
    Q_EMIT castResumed(device->serial);
}

bool IndexController::refuseSecondCast(const ConnectInfo &device, CastMode mode) const
{
    if (!isCasting(device.serial, mode))
        return false;
    showAppSnackBar(trKey("Already casting"),
                    trKey("%1 is already casting in this mode").arg(device.model));
    return true;
}

// ---- Casts ----

QCoro::Task<> IndexController::startScreenCast(ConnectInfo device, bool dexMode, bool onlyControl)
{
    return cast(device, onlyControl ? CastMode::ControlOnly
                        : dexMode   ? CastMode::Dex
                                    : CastMode::ScreenCast);
}

QCoro::Task<> IndexController::cast(ConnectInfo device, CastMode mode)
{
    Logger::log(QStringLiteral("Starting screen cast for: ") + device.model);
    CastRequest request;
    request.device = device;
    request.mode = mode;
    // Read afresh at every cast, so a change on the settings page needs no restart. The audio
    // source is the settings controller's, and none is known without it.
    if (_storage) {
        request.settings = CastSettings::read(*_storage);
        request.videoEncoder = _storage->readText(videoEncoderKey(device.serial));
        request.audioEncoder = _storage->readText(audioEncoderKey(device.serial));
    }
    const SettingsController *settingsController = settings();
    request.settings.audioSource =
        settingsController ? settingsController->castSettings().audioSource : std::nullopt;
    request.windowSize = [guard = QPointer<IndexController>(this)] {
        return guard ? guard->currentWindowSize() : QSize();
    };
    if (!prepareRecording(device, mode, &request.recordFile))
        return doneTask();
    const bool mouseNotice = mode != CastMode::ControlOnly && request.settings.connectMouse;
    return thenOn(this, runCast(_adbManager, _scrcpyManager, request),
                  [mouseNotice, model = device.model](IndexController *self, CastOutcome outcome) {
                      self->showOutcome(outcome, mouseNotice, model);
                  });
}

void IndexController::showOutcome(CastOutcome outcome, bool mouseNotice, const QString &model)
{
    if (outcome == CastOutcome::Started && mouseNotice)
        showAppSnackBar(trKey("Mouse"),
                        trKey("Please [Win] key on your keyboard release your mouse"));
    if (outcome == CastOutcome::ScrcpyNotReady) {
        const ScrcpyReadiness readiness =
            _scrcpyManager ? _scrcpyManager->readiness().value_or(ScrcpyReadiness{})
                           : ScrcpyReadiness{};
        showAppSnackBar(
            trKey("Screen cast failed"),
            readiness.status == ScrcpyReadiness::Missing
                ? trKey("scrcpy was not found at %1").arg(readiness.found)
                : trKey("scrcpy 3.0 or later is needed to cast; found %1").arg(readiness.found));
        return;
    }
    if (outcome == CastOutcome::PhoneSilent) {
        Logger::log(QStringLiteral("The cast of ") + model +
                    QStringLiteral(" was given up: the phone did not answer in time"));
        showAppSnackBar(
            trKey("Phone not answering"),
            trKey("%1 does not answer. Check its cable or Wi-Fi, then try again").arg(model));
        return;
    }
    if (outcome != CastOutcome::AppMissing)
        return;
    showAppSnackBar(trKey("Pelmora App not found"),
                    trKey("Please install the Pelmora App to your phone"));
    if (Router *router = Router::instance())
        router->toNamed(QStringLiteral("/tutorial"));
}

QCoro::Task<bool> IndexController::isDexable(ConnectInfo device)
{
    return ::isDexable(_adbManager, device.serial);
}

QSize IndexController::currentWindowSize() const
{
    if (windowSize)
        return windowSize();
    WindowManager *windows = WindowManager::instance();
    return windows ? windows->physicalSize() : QSize();
}

int IndexController::_computeHeight(int width) const
{
    return dexDisplayHeight(width, currentWindowSize());
}

QCoro::Task<> IndexController::trackBusy(int *counter, QCoro::Task<> work)
{
    ++*counter;
    Q_EMIT busyChanged();
    return thenOn(this, std::move(work), [counter](IndexController *self) {
        --*counter;
        Q_EMIT self->busyChanged();
    });
}

QCoro::Task<> IndexController::screenCastPressed()
{
    const std::optional<ConnectInfo> device = deviceForAction();
    if (!device || refuseSecondCast(*device, CastMode::ScreenCast))
        return doneTask();
    return trackBusy(&_screenCastsRunning, cast(*device, CastMode::ScreenCast));
}

QCoro::Task<> IndexController::controlOnlyPressed()
{
    const std::optional<ConnectInfo> device = deviceForAction();
    if (!device || refuseSecondCast(*device, CastMode::ControlOnly))
        return doneTask();
    return trackBusy(&_controlOnlyCastsRunning, cast(*device, CastMode::ControlOnly));
}

QCoro::Task<> IndexController::dexPressed()
{
    const std::optional<ConnectInfo> device = deviceForAction();
    if (!device || refuseSecondCast(*device, CastMode::Dex))
        return doneTask();
    // An unwritable recording folder is refused before the level is asked of the phone.
    if (recordingRefused(CastMode::Dex))
        return doneTask();
    // The device that was checked is the one cast, whatever is selected by then.
    auto checkThenCast = [](QPointer<IndexController> self, ConnectInfo device) -> QCoro::Task<> {
        const bool dexable = co_await self->isDexable(device);
        if (!self)
            co_return;
        if (!dexable) {
            showAppSnackBar(trKey("Information"), trKey("Require Android 15 or Above"));
            co_return;
        }
        co_await self->cast(device, CastMode::Dex);
    };
    return trackBusy(&_dexCastsRunning, checkThenCast(this, *device));
}

// ---- Recording and screenshots ----

QString IndexController::freshRecordingFile(const QString &folder, const QString &model)
{
    const QString file = recordingFile(folder, model, clock(), [this](const QString &name) {
        return _recordingFiles.contains(name) || QFile::exists(name);
    });
    _recordingFiles.insert(file);
    return file;
}

std::optional<QString> IndexController::recordingFolderFor(CastMode mode) const
{
    if (mode == CastMode::ControlOnly || !_storage)
        return std::nullopt;
    const RecordingSettings recording = RecordingSettings::read(*_storage);
    if (!recording.on)
        return std::nullopt;
    return recording.effectiveFolder();
}

bool IndexController::recordingRefused(CastMode mode) const
{
    const std::optional<QString> folder = recordingFolderFor(mode);
    if (!folder)
        return false;
    const QString problem = folderWriteProblem(*folder);
    if (problem.isEmpty())
        return false;
    Logger::log(QStringLiteral("Cast refused, the recording folder is not usable: ") + problem);
    showAppSnackBar(
        trKey("Recording not possible"),
        trKey("Recordings cannot be saved in %1").arg(QDir::toNativeSeparators(*folder)));
    return true;
}

bool IndexController::prepareRecording(const ConnectInfo &device, CastMode mode,
                                       std::optional<QString> *file)
{
    *file = std::nullopt;
    if (recordingRefused(mode))
        return false;
    if (const std::optional<QString> folder = recordingFolderFor(mode))
        *file = freshRecordingFile(*folder, device.model);
    return true;
}

void IndexController::reportRecording(const QString &file, const QString &reason)
{
    const QFileInfo info(file);
    if (info.exists() && info.size() > 0) {
        Logger::log(QStringLiteral("Recording saved: ") + file);
        const QString folder = info.absolutePath();
        showAppSnackBar(trKey("Recording saved"),
                        trKey("Saved to %1").arg(QDir::toNativeSeparators(file)),
                        trKey("Open folder"), [folder] { launchUrl(QUrl::fromLocalFile(folder)); });
        return;
    }
    // scrcpy opens its file before the first frame: an empty one holds nothing to keep.
    if (info.exists())
        QFile::remove(file);
    Logger::log(QStringLiteral("Recording not saved: ") + file + QStringLiteral(": ") + reason);
    showAppSnackBar(trKey("Recording not saved"),
                    reason.isEmpty() ? trKey("scrcpy wrote no video") : reason);
}

// The notice for a screenshot: where it was saved, with a button to open it, or why not.
static void showScreenshotResult(const ScreenshotResult &result)
{
    switch (result.status) {
    case ScreenshotResult::Saved: {
        const QString file = result.file;
        showAppSnackBar(trKey("Screenshot saved"),
                        trKey("Saved to %1").arg(QDir::toNativeSeparators(file)), trKey("Open"),
                        [file] { launchUrl(QUrl::fromLocalFile(file)); });
        return;
    }
    case ScreenshotResult::NotWritten:
        showAppSnackBar(trKey("Screenshot failed"), result.reason);
        return;
    case ScreenshotResult::NoPicture:
        break;
    }
    const ScreenCapture &capture = result.capture;
    QString reason = capture.detail;
    if (capture.status == ScreenCapture::Empty)
        reason = trKey("The phone sent no picture");
    else if (capture.status == ScreenCapture::TimedOut)
        reason = trKey("The phone did not answer in time");
    showAppSnackBar(trKey("Screenshot failed"), reason);
}

QCoro::Task<> IndexController::screenshotPressed()
{
    const std::optional<ConnectInfo> device = deviceForAction();
    if (!device)
        return doneTask();
    return trackBusy(&_screenshotsRunning,
                     thenOn(this, takeScreenshot(_adbManager, *device, screenshotFolder(), clock()),
                            [](IndexController *, const ScreenshotResult &result) {
                                showScreenshotResult(result);
                            }));
}

QString IndexController::troubleShootingAddress(const QString &languageCode)
{
    return languageCode.startsWith(QStringLiteral("zh"))
               ? QStringLiteral("https://support.pelmora.example/l/trouble_shooting_zh/")
               : QStringLiteral("https://support.pelmora.example/l/trouble_shooting_en/");
}

void IndexController::openTroubleShooting()
{
    const SettingsController *settingsController = settings();
    const QString address =
        troubleShootingAddress(settingsController ? settingsController->languageCode() : QString());
    if (!launchUrl(QUrl(address)))
        debugPrint(QStringLiteral("Could not launch the link"));
}
