#pragma once

#include "adb/adb_output.h"
#include "adb/connect_info.h"
#include "adb/device_list_model.h"
#include "scrcpy/cast_arguments.h"
#include "scrcpy/encoder_list.h"
#include "utils/service_registry.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <functional>
#include <optional>

class ADBManager;
class AdbShutdown;
class CastSessions;
class DeviceMonitor;
class KeyValueStore;
class LiveSettings;
class ScrcpyManager;
class WifiReconnector;
enum class CastOutcome;

// The home screen's controller: the device list and the selection (kept on the chosen phone),
// the action pane's presses with their busy state and every notice they give, the encoder
// choices of the cast-settings dialog, and the device rows' Wi-Fi and cast actions. The work
// itself is the app-wide services' (the device monitor, the casts, the reconnector, adb's
// shutdown), found in the registry.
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
    Q_PROPERTY(bool screenshotBusy READ screenshotBusy NOTIFY busyChanged)
    // Wi-Fi phones being brought back: {address, model, selected} each; `selected` marks the
    // chosen phone, which keeps the selection while it is away.
    Q_PROPERTY(
        QVariantList reconnectingPhones READ reconnectingPhones NOTIFY reconnectingPhonesChanged)
    // Serials with a cast running, each with how many.
    Q_PROPERTY(QVariantMap castingSerials READ castingSerials NOTIFY castsChanged)
public:
    explicit IndexController(QObject *parent = nullptr);
    ~IndexController() override;

    void onInit() override;

    // ---- Devices and selection ----
    DeviceListModel *devicesModel();
    const QList<ConnectInfo> &devices() const;
    int selectedIndex() const { return _selectedIndex; }
    QString deviceIp(const QString &serial) const;
    QVariantMap deviceIpsMap() const;
    std::optional<ConnectInfo> selectedDevice() const;
    Q_INVOKABLE QVariant selectedDeviceOrNull() const;
    QCoro::Task<> fetchDevices();
    Q_INVOKABLE void selectDevice(int index);
    int pollIntervalMs = 3000;

    bool showCast() const { return _showCast; }
    Q_INVOKABLE void setShowCast();

    // ---- Companion app scripts ----
    Q_INVOKABLE void activateDevice(const ConnectInfo &device);
    Q_INVOKABLE void deactivateDevice(const ConnectInfo &device);
    Q_INVOKABLE void onActivatePressed();
    Q_INVOKABLE void onDeactivatePressed();

    // ---- Window close: adb's shutdown ----
    void onWindowClose();

    // ---- Encoder choices of the cast-settings dialog ----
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

    // ---- Wi-Fi ----
    // A phone that connects is remembered, with its USB serial and mDNS name when known.
    QCoro::Task<AdbConnection> connectWifi(QString address, QString port,
                                           std::optional<QString> serial = {},
                                           QString mdnsInstance = {});
    QCoro::Task<AdbConnection> disconnectWifi(QString serial);
    // The disconnect dialog's action: logs which device goes, then disconnects it. It is not
    // brought back afterwards. Returns the request's number, which wifiDisconnectEnded gives
    // back once adb has answered. A signal rather than a task QML waits on: a page's callback
    // must not be called once its QML engine is gone.
    Q_INVOKABLE int disconnectDevice(const ConnectInfo &device);

    // ---- Remembered Wi-Fi phones ----
    QVariantList reconnectingPhones() const;
    Q_INVOKABLE void stopReconnecting(const QString &address);
    Q_INVOKABLE void forgetWifiPhone(const QString &address);

    // ---- Running casts ----
    QVariantMap castingSerials() const;
    bool isCasting(const QString &serial, CastMode mode) const;
    // Ends the casts of that phone (their scrcpy children only).
    Q_INVOKABLE void stopCasts(const QString &serial);

    // ---- Casts ----
    QCoro::Task<> startScreenCast(ConnectInfo device, bool dexMode = false,
                                  bool onlyControl = false);
    QCoro::Task<bool> isDexable(ConnectInfo device);
    int _computeHeight(int width) const;
    static int _computeDpi(int width, int height) { return dexDisplayDensity(width, height); }

    // The action pane's buttons. Each reads the selected device when pressed; none blocks a
    // second press.
    QCoro::Task<> screenCastPressed();
    QCoro::Task<> dexPressed();
    QCoro::Task<> controlOnlyPressed();
    Q_INVOKABLE void onScreenCastPressed() { screenCastPressed(); }
    Q_INVOKABLE void onDexPressed() { dexPressed(); }
    Q_INVOKABLE void onControlOnlyPressed() { controlOnlyPressed(); }
    bool screenCastBusy() const { return _screenCastsRunning > 0; }
    bool dexBusy() const { return _dexCastsRunning > 0; }
    bool controlOnlyBusy() const { return _controlOnlyCastsRunning > 0; }

    // ---- Recording and screenshots ----
    // "Screenshot": the selected phone's screen as a PNG in screenshotFolder(), then a notice
    // that opens it.
    QCoro::Task<> screenshotPressed();
    Q_INVOKABLE void onScreenshotPressed() { screenshotPressed(); }
    bool screenshotBusy() const { return _screenshotsRunning > 0; }
    // The user's Pictures folder, subfolder "Pelmora"; replaceable for tests.
    std::function<QString()> screenshotFolder;
    // The time that names screenshots; replaceable for tests.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    static QString troubleShootingAddress(const QString &languageCode);
    Q_INVOKABLE void openTroubleShooting();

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
    void reconnectingPhonesChanged();
    void castsChanged();
    // A cast started again after its phone came back.
    void castResumed(const QString &serial);
    // adb has answered the disconnect of that number.
    void wifiDisconnectEnded(int request);

private:
    void onListApplied();
    void showRecordingRefused(CastMode mode);
    void showRecordingEnded(const QString &file, const QString &reason, bool saved);
    bool refuseSecondCast(const ConnectInfo &device, CastMode mode) const;
    void followSelection();
    void setSelectedIndex(int index);
    void setSelectionAway(bool away);
    std::optional<ConnectInfo> deviceForAction() const;
    QCoro::Task<> cast(ConnectInfo device, CastMode mode);
    void showOutcome(CastOutcome outcome, CastMode mode, bool mouseNotice, const QString &model);
    QCoro::Task<> trackBusy(int *counter, QCoro::Task<> work);
    void setVideoEncoder(const std::optional<QString> &entry);
    void setAudioEncoder(const std::optional<QString> &entry);

    QPointer<ADBManager> _adbManager;
    QPointer<ScrcpyManager> _scrcpyManager;
    KeyValueStore *_storage;
    DeviceMonitor *_monitor = nullptr;
    WifiReconnector *_reconnector = nullptr;
    CastSessions *_casts = nullptr;
    AdbShutdown *_shutdown = nullptr;
    LiveSettings *_live = nullptr;
    int _selectedIndex = 0;
    QString _selectedSerial; // the phone the selection stays on while it is listed
    // The chosen Wi-Fi phone dropped and is being brought back: no row is selected meanwhile, and
    // the position it had decides if it is given up.
    bool _selectionAway = false;
    int _positionBeforeDrop = 0;
    bool _showCast = true;

    int _screenCastsRunning = 0;
    int _dexCastsRunning = 0;
    int _controlOnlyCastsRunning = 0;
    int _screenshotsRunning = 0;
    int _disconnectRequests = 0;

    QHash<QString, EncoderList> _deviceEncoders;
    std::optional<QString> _videoEncoder;
    std::optional<QString> _audioEncoder;
};
