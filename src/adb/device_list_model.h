#pragma once

#include "adb/connect_info.h"

#include <QAbstractListModel>
#include <QtQmlIntegration>

// The devices of the last finished poll, in adb's order, as rows for the device list.
class DeviceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the home controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        SerialRole = Qt::UserRole + 1,
        ModelRole,
        ConnectableRole,
        SupportsWiFiRole,
        DeviceRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ConnectInfo> &devices() const { return _devices; }
    // Replaces the whole list in one step.
    void setDevices(const QList<ConnectInfo> &devices);
    Q_INVOKABLE ConnectInfo at(int row) const { return _devices.value(row); }

Q_SIGNALS:
    void countChanged();

private:
    QList<ConnectInfo> _devices;
};
