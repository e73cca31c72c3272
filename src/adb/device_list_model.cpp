/*
 * Serves the stored device list to views as flat rows, one role per field plus one for the whole
 * device. New lists come in through setDevices, which drops an identical one, so a poll that found
 * nothing new does not make views rebuild their rows.
 */
#include "device_list_model.h"

int DeviceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_devices.size());
}

QVariant DeviceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _devices.size())
        return {};
    const ConnectInfo &device = _devices.at(index.row());
    switch (role) {
    case SerialRole:
        return device.serial;
    case ModelRole:
        return device.model;
    case ConnectableRole:
        return device.connectable;
    case SupportsWiFiRole:
        return device.supportsWiFi;
    case DeviceRole:
        return QVariant::fromValue(device);
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    return {{SerialRole, "serial"},
            {ModelRole, "model"},
            {ConnectableRole, "connectable"},
            {SupportsWiFiRole, "supportsWiFi"},
            {DeviceRole, "device"}};
}

void DeviceListModel::setDevices(const QList<ConnectInfo> &devices)
{
    if (devices == _devices)
        return;
    const bool countChanges = devices.size() != _devices.size();
    // Views must hear of the reset before the list changes, and countChanged waits until the new
    // size can be read.
    beginResetModel();
    _devices = devices;
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}
