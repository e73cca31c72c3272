#pragma once

#include "adb/adb_output.h"
#include "adb/connect_info.h"
#include "adb/device_list_model.h"
#include "adb/device_monitor.h"
#include "modules/index/device_selection.h"
#include "modules/index/home_services.h"
#include "scrcpy/cast_arguments.h"
#include "utils/service_registry.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <QCoroTask>

#include <functional>
#include <optional>

class EncoderChoices;
class PhoneCastChoices;
Q_MOC_INCLUDE("modules/index/phone_cast_choices.h")
class HomeNotices;
class SendingPhones;
Q_MOC_INCLUDE("modules/index/sending_phones.h")

// The home screen's controller: the device list with the selection that follows the chosen
// phone, the action pane's presses with their busy state and notices, the device rows' Wi-Fi
// and cast actions, and the window's close. The work itself is the app-wide services'; the
// cast-settings dialog binds to `encoders`, the rows' file sending to `sending`.
class IndexController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the home route")
    Q_PROPERTY(DeviceListModel *devices READ devicesModel CONSTANT)
    Q_PROPERTY(EncoderChoices *encoders READ encoders CONSTANT)
    // The rows' files and APKs to their phones.
    Q_PROPERTY(SendingPhones *sending READ sending CONSTANT)
    Q_PROPERTY(PhoneCastChoices *phoneCastChoices READ phoneCastChoices CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QVariantMap deviceIps READ deviceIpsMap NOTIFY deviceIpsChanged)
    Q_PROPERTY(bool showCast READ showCast NOTIFY showCastChanged)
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
    explicit IndexController(const HomeServices &services, QObject *parent = nullptr);
    ~IndexController() override;

    void onInit() override;

    // ---- Devices and selection ----
    // The device monitor's list and addresses, as the page shows them.
    DeviceListModel *devicesModel() { return _services.monitor->model(); }
    const QList<ConnectInfo> &devices() const { return _services.monitor->devices(); }
    QString deviceIp(const QString &serial) const { return _services.monitor->deviceIp(serial); }
    QVariantMap deviceIpsMap() const { return _services.monitor->deviceIpsMap(); }
    int selectedIndex() const { return _selection.index(); }
    std::optional<ConnectInfo> selectedDevice() const;
    QCoro::Task<> fetchDevices() { return _services.monitor->poll(); }
    Q_INVOKABLE void selectDevice(int index);
    int pollIntervalMs = 3000;

    // The cast buttons and the settings' cast group are offered from the start; nothing turns
    // them off.
    bool showCast() const { return true; }
    Q_INVOKABLE void setShowCast();

    EncoderChoices *encoders() const { return _encoders; }
    SendingPhones *sending() const { return _sending; }
    PhoneCastChoices *phoneCastChoices() const { return _phoneCastChoices; }

    // ---- Companion app scripts ----
    void activateDevice(const ConnectInfo &device);
    void deactivateDevice(const ConnectInfo &device);

    // ---- Window close: adb's shutdown ----
    void onWindowClose();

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
    // Ends the casts of that phone (their scrcpy children only).
    Q_INVOKABLE void stopCasts(const QString &serial);

    // ---- Casts ----
    QCoro::Task<> startScreenCast(ConnectInfo device, bool dexMode = false,
                                  bool onlyControl = false);
    QCoro::Task<bool> isDexable(ConnectInfo device);
    int _computeHeight(int width) const;
    static int _computeDpi(int width, int height) { return dexDisplayDensity(width, height); }

    // The action pane's buttons. Each reads the selected device when pressed; none blocks a
    // second press. What a press starts runs while its button is busy.
    Q_INVOKABLE void screenCastPressed();
    Q_INVOKABLE void dexPressed();
    Q_INVOKABLE void controlOnlyPressed();
    // "Screenshot": the selected phone's screen as a PNG in screenshotFolder(), then a notice
    // that opens it.
    Q_INVOKABLE void screenshotPressed();
    Q_INVOKABLE void activatePressed();
    Q_INVOKABLE void deactivatePressed();
    bool screenCastBusy() const { return _screenCastsRunning > 0; }
    bool dexBusy() const { return _dexCastsRunning > 0; }
    bool controlOnlyBusy() const { return _controlOnlyCastsRunning > 0; }
    bool screenshotBusy() const { return _screenshotsRunning > 0; }
    // The user's Pictures folder, subfolder "Pelmora"; replaceable for tests.
    std::function<QString()> screenshotFolder;
    // The time that names screenshots; replaceable for tests.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    static QString troubleShootingAddress(const QString &languageCode);
    Q_INVOKABLE void openTroubleShooting();
    // The other screens the home page opens; the Wi-Fi screen's arguments may name its device.
    Q_INVOKABLE void openTutorial();
    Q_INVOKABLE void openWifiConnect(const QVariantMap &arguments = {});
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void selectedIndexChanged();
    void deviceIpsChanged();
    void showCastChanged();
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
    void apply(DeviceSelection::Change change);
    void followSelection();
    // The selected phone when an action can run on it (for a cast, when it is not casting in
    // that mode already); otherwise nothing, and the person is told why.
    std::optional<ConnectInfo> deviceForAction(std::optional<CastMode> castMode = {});
    QCoro::Task<> cast(ConnectInfo device, CastMode mode);
    void press(CastMode mode, int *counter);
    void trackBusy(int *counter, QCoro::Task<> work);

    HomeServices _services;
    DeviceSelection _selection;
    HomeNotices *_notices;
    EncoderChoices *_encoders;
    SendingPhones *_sending;
    PhoneCastChoices *_phoneCastChoices;

    int _screenCastsRunning = 0;
    int _dexCastsRunning = 0;
    int _controlOnlyCastsRunning = 0;
    int _screenshotsRunning = 0;
    int _disconnectRequests = 0;
};
