#include "index_controller.h"

#include "adb/adb_manager.h"
#include "app/window_manager.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "utils/logger.h"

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
