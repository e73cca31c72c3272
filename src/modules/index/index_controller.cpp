#include "index_controller.h"

#include "adb/adb_manager.h"
#include "adb/adb_shutdown.h"
#include "adb/device_monitor.h"
#include "adb/screenshot.h"
#include "adb/wifi_reconnector.h"
#include "message/message.h"
#include "router/router.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/app_messenger.h"
#include "utils/file_names.h"
#include "utils/logger.h"
#include "utils/task_guard.h"
#include "utils/url_launcher.h"
#include "utils/window_manager.h"

#include <QDir>
#include <QFileInfo>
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
        _monitor = registry->find<DeviceMonitor>();
        _reconnector = registry->find<WifiReconnector>();
        _casts = registry->find<CastSessions>();
        _shutdown = registry->find<AdbShutdown>();
        _live = registry->find<LiveSettings>();
    }
    // The app-wide services are built before any screen (app_services); without them there is
    // nothing to show.
    Q_ASSERT(_monitor && _reconnector && _casts && _shutdown && _live);
    connect(_monitor, &DeviceMonitor::listApplied, this, &IndexController::onListApplied);
    connect(_monitor, &DeviceMonitor::deviceIpsChanged, this, &IndexController::deviceIpsChanged);
    connect(_monitor, &DeviceMonitor::pollFinished, this, &IndexController::pollFinished);
    if (_scrcpyManager) {
        connect(_scrcpyManager, &ScrcpyManager::castFailed, this,
                [](const QString &, const QString &reason) {
                    showAppSnackBar(trKey("Screen cast failed"), reason);
                });
    }
    connect(_live, &LiveSettings::showCastRequested, this, &IndexController::setShowCast);

    connect(_casts, &CastSessions::castsChanged, this, &IndexController::castsChanged);
    connect(_casts, &CastSessions::castResumed, this,
            [this](const QString &serial, const QString &model) {
                showAppSnackBar(trKey("Cast resumed"), trKey("%1 is casting again").arg(model));
                Q_EMIT castResumed(serial);
            });
    connect(_casts, &CastSessions::resumeFailed, this,
            [this](CastOutcome outcome, const QString &model) {
                showOutcome(outcome, CastMode::ScreenCast, false, model);
            });
    connect(_casts, &CastSessions::recordingSaved, this,
            [this](const QString &file) { showRecordingEnded(file, QString(), true); });
    connect(_casts, &CastSessions::recordingNotSaved, this,
            [this](const QString &file, const QString &reason) {
                showRecordingEnded(file, reason, false);
            });

    connect(_reconnector, &WifiReconnector::reconnectingChanged, this, [this] {
        // A phone given up on, stopped or forgotten leaves the selection to the listing.
        if (_selectionAway && !_reconnector->isReconnecting(_selectedSerial))
            followSelection();
        Q_EMIT reconnectingPhonesChanged();
    });
    connect(_reconnector, &WifiReconnector::phoneBack, this,
            [](const QString &, const QString &model) {
                showAppSnackBar(trKey("Reconnected"), trKey("%1 is back on Wi-Fi").arg(model));
            });
    connect(
        _reconnector, &WifiReconnector::gaveUp, this, [](const QString &, const QString &model) {
            showAppSnackBar(trKey("Not reconnected"),
                            trKey("%1 did not come back on Wi-Fi within 10 minutes").arg(model));
        });
}

IndexController::~IndexController() = default;

void IndexController::onInit()
{
    if (WindowManager *windows = WindowManager::instance())
        connect(windows, &WindowManager::closeRequested, this, &IndexController::onWindowClose);
    _monitor->start(pollIntervalMs);
    _reconnector->reconnectAtStart();
}

void IndexController::onListApplied()
{
    followSelection();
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

QCoro::Task<> IndexController::fetchDevices()
{
    return _monitor->poll();
}

std::optional<ConnectInfo> IndexController::selectedDevice() const
{
    if (devices().isEmpty() || _selectedIndex < 0)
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
    // The person's choice wins over a phone that is away.
    setSelectionAway(false);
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
// keeps its position (or goes back to the first row) only when that phone is gone. A chosen
// Wi-Fi phone that dropped is waited for while it is being brought back, so that no press acts
// on the phone that moved into its row.
void IndexController::followSelection()
{
    const QList<ConnectInfo> &listed = devices();
    for (int row = 0; row < listed.size(); ++row) {
        if (!_selectedSerial.isEmpty() && listed.at(row).serial == _selectedSerial) {
            setSelectionAway(false);
            setSelectedIndex(row);
            return;
        }
    }
    if (!_selectedSerial.isEmpty() && _reconnector->isReconnecting(_selectedSerial)) {
        if (!_selectionAway)
            _positionBeforeDrop = _selectedIndex;
        setSelectionAway(true);
        setSelectedIndex(-1);
        return;
    }
    if (_selectionAway) {
        setSelectionAway(false);
        setSelectedIndex(_positionBeforeDrop);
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
    Settings::write(_storage, Settings::isShowCast, true);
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

void IndexController::setSelectionAway(bool away)
{
    if (_selectionAway == away)
        return;
    _selectionAway = away;
    Q_EMIT reconnectingPhonesChanged();
}

std::optional<ConnectInfo> IndexController::deviceForAction() const
{
    if (_selectionAway) {
        showAppSnackBar(trKey("Phone reconnecting"),
                        trKey("%1 is reconnecting. Try again when it is back")
                            .arg(_reconnector->modelOf(_selectedSerial)));
        return std::nullopt;
    }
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
    if (WindowManager *windows = WindowManager::instance())
        disconnect(windows, &WindowManager::closeRequested, this, &IndexController::onWindowClose);
    _shutdown->closeWindow();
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
    setVideoEncoder(Settings::videoEncoder(_storage, serial));
    setAudioEncoder(Settings::audioEncoder(_storage, serial));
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
    Settings::setVideoEncoder(_storage, serial, choice);
}

void IndexController::saveAudioEncoder(const QString &serial, const QVariant &entry)
{
    const std::optional<QString> choice = optionalText(entry);
    setAudioEncoder(choice);
    Settings::setAudioEncoder(_storage, serial, choice);
}

// ---- Wi-Fi ----

QCoro::Task<AdbConnection> IndexController::connectWifi(QString address, QString port,
                                                        std::optional<QString> serial,
                                                        QString mdnsInstance)
{
    return _reconnector->connectPhone(address, port, serial, mdnsInstance);
}

QCoro::Task<AdbConnection> IndexController::disconnectWifi(QString serial)
{
    QPointer<ADBManager> adb = _adbManager;
    if (!adb)
        co_return AdbConnection{AdbConnection::Failed, QStringLiteral("adb is not available")};
    co_return co_await adb->disconnectToDevice(serial);
}

int IndexController::disconnectDevice(const ConnectInfo &device)
{
    Logger::log(QStringLiteral("Disconnecting device: ") + device.model + QStringLiteral(": ") +
                device.serial);
    // The person let it go: it is not brought back, nor is its cast.
    _reconnector->stop(device.serial);
    const int request = ++_disconnectRequests;
    thenOn(this, disconnectWifi(device.serial),
           [request](IndexController *self, const AdbConnection &) {
               Q_EMIT self->wifiDisconnectEnded(request);
           });
    return request;
}

// ---- Remembered Wi-Fi phones ----

QVariantList IndexController::reconnectingPhones() const
{
    QVariantList phones;
    for (const QString &address : _reconnector->reconnecting()) {
        phones << QVariantMap{
            {QStringLiteral("address"), address},
            {QStringLiteral("model"), _reconnector->modelOf(address)},
            {QStringLiteral("selected"), _selectionAway && address == _selectedSerial}};
    }
    return phones;
}

void IndexController::stopReconnecting(const QString &address)
{
    _reconnector->stop(address);
}

void IndexController::forgetWifiPhone(const QString &address)
{
    _reconnector->forget(address);
}

// ---- Running casts ----

QVariantMap IndexController::castingSerials() const
{
    QVariantMap serials;
    for (const RunningCast &cast : _casts->running())
        serials.insert(cast.job.serial, serials.value(cast.job.serial).toInt() + 1);
    return serials;
}

bool IndexController::isCasting(const QString &serial, CastMode mode) const
{
    return _casts->isCasting(serial, mode);
}

void IndexController::stopCasts(const QString &serial)
{
    _casts->stopCasts(serial);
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
    const bool mouseNotice =
        mode != CastMode::ControlOnly && Settings::read(_storage, Settings::connectMouse);
    return thenOn(
        this, _casts->cast(device, mode),
        [mouseNotice, mode, model = device.model](IndexController *self, CastOutcome outcome) {
            self->showOutcome(outcome, mode, mouseNotice, model);
        });
}

void IndexController::showOutcome(CastOutcome outcome, CastMode mode, bool mouseNotice,
                                  const QString &model)
{
    if (outcome == CastOutcome::RecordingRefused) {
        showRecordingRefused(mode);
        return;
    }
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

int IndexController::_computeHeight(int width) const
{
    return dexDisplayHeight(width, _casts->currentWindowSize());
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
    if (_casts->recordingRefused(CastMode::Dex)) {
        showRecordingRefused(CastMode::Dex);
        return doneTask();
    }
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

void IndexController::showRecordingRefused(CastMode mode)
{
    const QString folder = _casts->recordingFolderFor(mode).value_or(QString());
    showAppSnackBar(
        trKey("Recording not possible"),
        trKey("Recordings cannot be saved in %1").arg(QDir::toNativeSeparators(folder)));
}

void IndexController::showRecordingEnded(const QString &file, const QString &reason, bool saved)
{
    if (!saved) {
        showAppSnackBar(trKey("Recording not saved"),
                        reason.isEmpty() ? trKey("scrcpy wrote no video") : reason);
        return;
    }
    const QString folder = QFileInfo(file).absolutePath();
    showAppSnackBar(trKey("Recording saved"),
                    trKey("Saved to %1").arg(QDir::toNativeSeparators(file)), trKey("Open folder"),
                    [folder] { launchUrl(QUrl::fromLocalFile(folder)); });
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
    const QString address = troubleShootingAddress(_live->languageCode());
    if (!launchUrl(QUrl(address)))
        debugPrint(QStringLiteral("Could not launch the link"));
}
