#pragma once

#include "adb/connect_info.h"
#include "app/service_registry.h"
#include "modules/index/device_list_model.h"
#include "scrcpy/encoder_list.h"

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <functional>
#include <optional>

class ADBManager;
class ScrcpyManager;
class KeyValueStore;

// The home screen's controller and the program's main loop: polls adb for devices every three
// seconds, keeps the list, the selection and the devices' Wi-Fi addresses, runs the companion
// app's scripts, and stops adb when the window closes.
class IndexController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the home route")
    Q_PROPERTY(DeviceListModel *devices READ devicesModel CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QVariantMap deviceIps READ deviceIpsMap NOTIFY deviceIpsChanged)
    Q_PROPERTY(bool showCast READ showCast NOTIFY showCastChanged)
    Q_PROPERTY(QVariantMap deviceEncoders READ deviceEncodersMap NOTIFY deviceEncodersChanged)
    Q_PROPERTY(QVariant videoEncoder READ videoEncoderValue NOTIFY videoEncoderChanged)
    Q_PROPERTY(QVariant audioEncoder READ audioEncoderValue NOTIFY audioEncoderChanged)
    Q_PROPERTY(bool screenCastBusy READ screenCastBusy NOTIFY busyChanged)
    Q_PROPERTY(bool dexBusy READ dexBusy NOTIFY busyChanged)
    Q_PROPERTY(bool controlOnlyBusy READ controlOnlyBusy NOTIFY busyChanged)
public:
    explicit IndexController(QObject *parent = nullptr);
    ~IndexController() override;

    void onInit() override;
    void onClose() override;

    DeviceListModel *devicesModel() { return &_devices; }
    const QList<ConnectInfo> &devices() const { return _devices.devices(); }
    int selectedIndex() const { return _selectedIndex; }
    bool showCast() const { return _showCast; }
    QString deviceIp(const QString &serial) const { return _deviceIps.value(serial); }
    QVariantMap deviceIpsMap() const;

    std::optional<ConnectInfo> selectedDevice() const;
    Q_INVOKABLE QVariant selectedDeviceOrNull() const;

    QCoro::Task<> fetchDevices();
    Q_INVOKABLE void selectDevice(int index);
    Q_INVOKABLE void activateDevice(const ConnectInfo &device);
    Q_INVOKABLE void deactivateDevice(const ConnectInfo &device);
    Q_INVOKABLE void setShowCast();

    void onWindowClose();
    QCoro::Task<> _terminateADB();

    // ---- Device actions: encoder choice and Wi-Fi ----

    // The latest encoder listing of each device whose cast settings were opened.
    EncoderList deviceEncoders(const QString &serial) const
    {
        return _deviceEncoders.value(serial);
    }
    QVariantMap deviceEncodersMap() const;
    Q_INVOKABLE QStringList videoOptionsFor(const QString &serial) const;
    Q_INVOKABLE QStringList audioOptionsFor(const QString &serial) const;
    // The choices of the device whose cast settings are open; null (QML) / nullopt for none.
    std::optional<QString> videoEncoder() const { return _videoEncoder; }
    std::optional<QString> audioEncoder() const { return _audioEncoder; }
    QVariant videoEncoderValue() const;
    QVariant audioEncoderValue() const;

    // Loads the device's stored choices at once, then its encoder listing.
    QCoro::Task<> fetchEncoders(QString serial);
    Q_INVOKABLE QCoro::QmlTask fetchEncodersTask(const QString &serial);
    // entry: an option label, or null/empty for scrcpy's default. Stored at once.
    Q_INVOKABLE void saveVideoEncoder(const QString &serial, const QVariant &entry = {});
    Q_INVOKABLE void saveAudioEncoder(const QString &serial, const QVariant &entry = {});

    // With a serial, a failed connect switches the device to TCP/IP on that port and tries once
    // more; without one, a single connect. The outcome shows in the next poll.
    QCoro::Task<> connectWifi(QString address, QString port, std::optional<QString> serial = {});
    QCoro::Task<> disconnectWifi(QString serial);
    // The disconnect dialog's action: logs which device goes, then disconnects it.
    Q_INVOKABLE QCoro::QmlTask disconnectDeviceTask(const ConnectInfo &device);

    static QString videoEncoderKey(const QString &serial)
    {
        return serial + QStringLiteral("_videoEncoder");
    }
    static QString audioEncoderKey(const QString &serial)
    {
        return serial + QStringLiteral("_audioEncoder");
    }

    // ---- Cast composer and the home page's actions ----

    // Makes sure the companion app is installed, running and activated, composes scrcpy's
    // arguments from the stored settings and starts the cast.
    QCoro::Task<> startScreenCast(ConnectInfo device, bool dexMode = false,
                                  bool onlyControl = false);
    // Dex mode needs Android 15 (SDK level 35) or later.
    QCoro::Task<bool> isDexable(ConnectInfo device);
    // The Dex display's height for a width, in the window's aspect ratio.
    int _computeHeight(int width) const;
    static int _computeDpi(int width, int height);
    // The window's size in physical pixels; replaceable for tests.
    std::function<QSize()> windowSize;

    // The action pane's buttons. Each reads the selected device when pressed; none blocks a
    // second press.
    QCoro::Task<> screenCastPressed();
    QCoro::Task<> dexPressed();
    QCoro::Task<> controlOnlyPressed();
    Q_INVOKABLE void onScreenCastPressed();
    Q_INVOKABLE void onDexPressed();
    Q_INVOKABLE void onControlOnlyPressed();
    Q_INVOKABLE void onActivatePressed();
    Q_INVOKABLE void onDeactivatePressed();
    // The forwarding switches: set the flag, store every setting, ask for a restart.
    Q_INVOKABLE void onConnectMouseToggled(bool on);
    Q_INVOKABLE void onConnectKeyboardToggled(bool on);
    Q_INVOKABLE void onConnectGamepadToggled(bool on);
    bool screenCastBusy() const { return _screenCastsRunning > 0; }
    bool dexBusy() const { return _dexCastsRunning > 0; }
    bool controlOnlyBusy() const { return _controlOnlyCastsRunning > 0; }

    static QString troubleShootingAddress(const QString &languageCode);
    Q_INVOKABLE void openTroubleShooting();

    int pollIntervalMs = 3000;
    bool isPolling() const { return _pollTimer && _pollTimer->isActive(); }

Q_SIGNALS:
    void selectedIndexChanged();
    void deviceIpsChanged();
    void showCastChanged();
    void deviceEncodersChanged();
    void videoEncoderChanged();
    void audioEncoderChanged();
    void busyChanged();
    // A poll has been applied and logged (tests, the demo).
    void pollFinished();

private:
    QCoro::Task<> start();
    QCoro::Task<> lookupIp(QString serial);
    void runScript(const ConnectInfo &device, const QString &logText, const QString &command);

    DeviceListModel _devices;
    QHash<QString, QString> _deviceIps;
    QStringList _ipOrder; // insertion order, for the log line
    bool _showCast = true;
    KeyValueStore *_storage;
    QTimer *_pollTimer = nullptr;
    int _selectedIndex = 0;
    QPointer<ADBManager> _adbManager;
    QPointer<ScrcpyManager> _scrcpyManager;
    quint64 _pollsStarted = 0;
    quint64 _pollApplied = 0;

    std::optional<QString> storedEncoder(const QString &key) const;
    void setVideoEncoder(const std::optional<QString> &entry);
    void setAudioEncoder(const std::optional<QString> &entry);
    QCoro::Task<> trackBusy(int *counter, QCoro::Task<> work);
    std::optional<ConnectInfo> deviceForAction() const;
    void setForwarding(const char *property, bool on);
    int _screenCastsRunning = 0;
    int _dexCastsRunning = 0;
    int _controlOnlyCastsRunning = 0;

    QHash<QString, EncoderList> _deviceEncoders;
    std::optional<QString> _videoEncoder;
    std::optional<QString> _audioEncoder;
};
