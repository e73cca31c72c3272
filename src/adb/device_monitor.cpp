#include "device_monitor.h"

#include "adb/adb_manager.h"
#include "utils/logger.h"
#include "utils/task_guard.h"

#include <QTimer>

#include <vector>

DeviceMonitor::DeviceMonitor(ADBManager *adb, QObject *parent) : QObject(parent), _adb(adb) {}

QVariantMap DeviceMonitor::deviceIpsMap() const
{
    QVariantMap map;
    for (auto it = _deviceIps.cbegin(); it != _deviceIps.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void DeviceMonitor::start(int intervalMs)
{
    thenOn(this, poll(), [intervalMs](DeviceMonitor *self) {
        self->_timer = new QTimer(self);
        connect(self->_timer, &QTimer::timeout, self, [self] { self->poll(); });
        self->_timer->start(intervalMs);
    });
}

void DeviceMonitor::stop()
{
    if (_timer)
        _timer->stop();
}

bool DeviceMonitor::isPolling() const
{
    return _timer && _timer->isActive();
}

QCoro::Task<> DeviceMonitor::poll()
{
    if (!_adb)
        co_return;
    QPointer<DeviceMonitor> self(this);
    const quint64 poll = ++_pollsStarted;
    const std::optional<DeviceListing> listed = co_await _adb->listDevices();
    // A listing that timed out keeps what we had; one that started before the listing applied
    // last is older news and is dropped.
    if (!self || !listed || poll < _pollApplied)
        co_return;
    _pollApplied = poll;
    _devices.setDevices(listed->devices);
    _states = listed->states;
    Q_EMIT listApplied();
    if (devices().isEmpty()) {
        Q_EMIT pollFinished();
        co_return;
    }

    // Every lookup starts now and runs beside the others. A device whose lookup from an earlier
    // poll still runs gets no second one, so slow phones cannot pile up adb children.
    std::vector<QCoro::Task<>> lookups;
    for (const ConnectInfo &device : devices()) {
        if (device.connectable && device.supportsWiFi && !_lookupsRunning.contains(device.serial))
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

QCoro::Task<> DeviceMonitor::lookupIp(QString serial)
{
    _lookupsRunning.insert(serial);
    return thenOn(this, _adb->getDeviceIpAddress(serial),
                  [serial](DeviceMonitor *self, QString address) {
                      self->_lookupsRunning.remove(serial);
                      if (address.isEmpty() || self->_deviceIps.contains(serial))
                          return;
                      self->_deviceIps.insert(serial, address);
                      self->_ipOrder.append(serial);
                      Q_EMIT self->deviceIpsChanged();
                  });
}
