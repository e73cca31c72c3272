#pragma once

#include "adb/connect_info.h"
#include "adb/device_list_model.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <QCoroTask>

class ADBManager;
class QTimer;

// Asks adb for its devices at once and then at every interval, keeps the latest listing as a
// list model, and looks up the Wi-Fi address of each device that can switch to Wi-Fi.
class DeviceMonitor : public QObject {
    Q_OBJECT
public:
    explicit DeviceMonitor(ADBManager *adb, QObject *parent = nullptr);

    DeviceListModel *model() { return &_devices; }
    const QList<ConnectInfo> &devices() const { return _devices.devices(); }
    // Every row of the latest listing and its state, offline rows included.
    const QMap<QString, QString> &states() const { return _states; }
    // The first address found for a device stays for the rest of the run.
    QString deviceIp(const QString &serial) const { return _deviceIps.value(serial); }
    QVariantMap deviceIpsMap() const;

    // The first poll now; the first tick comes one interval after it has finished.
    void start(int intervalMs);
    void stop();
    bool isPolling() const;

    // One poll: the listing, then the address lookups of the devices it lists, then the log.
    QCoro::Task<> poll();

Q_SIGNALS:
    // A listing has replaced the model (before its address lookups).
    void listApplied();
    void deviceIpsChanged();
    // A poll has been applied and logged (tests, the demo).
    void pollFinished();

private:
    QCoro::Task<> lookupIp(QString serial);

    QPointer<ADBManager> _adb;
    DeviceListModel _devices;
    QMap<QString, QString> _states;
    QHash<QString, QString> _deviceIps;
    QStringList _ipOrder; // insertion order, for the log line
    QSet<QString> _lookupsRunning;
    QTimer *_timer = nullptr;
    quint64 _pollsStarted = 0;
    quint64 _pollApplied = 0;
};
