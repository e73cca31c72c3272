#pragma once

#include "adb/connect_info.h"
#include "adb/qr_pairing.h"
#include "modules/wifi_connect/tutorial_video.h"
#include "utils/service_registry.h"

#include <QHash>
#include <QPointer>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class ADBManager;
class AppMessenger;
class DeviceMonitor;
class LiveSettings;
class MdnsWatcher;
class NetworkPhoneModel;
class Router;
class WifiReconnector;

// Connects adb to a device over the network: by address and port, by pairing with a code or a
// QR code, or to a phone found on the network. Shows the tutorial video of the method the user
// looks at.
class WifiConnectController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the Wi-Fi connect route")
    Q_PROPERTY(QString ipAddress READ ipAddress WRITE setIpAddress NOTIFY ipAddressChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(int selectedMethod READ selectedMethod NOTIFY selectedMethodChanged)
    // The tutorial video's player; none once the screen has closed (it is on its way out).
    Q_PROPERTY(QMediaPlayer *player READ player NOTIFY playerChanged)
    // Pairing (Android 11+ wireless debugging), with a code or by QR code.
    Q_PROPERTY(int pairingMethod READ pairingMethod NOTIFY pairingMethodChanged)
    Q_PROPERTY(QString pairAddress READ pairAddress WRITE setPairAddress NOTIFY pairAddressChanged)
    Q_PROPERTY(QString pairCode READ pairCode WRITE setPairCode NOTIFY pairCodeChanged)
    Q_PROPERTY(bool pairingBusy READ pairingBusy NOTIFY pairingBusyChanged)
    Q_PROPERTY(QString qrText READ qrText NOTIFY qrChanged)
    Q_PROPERTY(QrStatus qrStatus READ qrStatus NOTIFY qrChanged)
    // Phones that advertise wireless debugging and are not in the device list yet.
    Q_PROPERTY(NetworkPhoneModel *networkPhones READ networkPhones CONSTANT)
    Q_PROPERTY(QString connectingAddress READ connectingAddress NOTIFY connectingAddressChanged)
public:
    enum PairingMethod { PairWithCode = 1, PairWithQr = 2 };
    Q_ENUM(PairingMethod)
    // What the QR pane shows: nothing yet, the code while waiting for a scan, progress, or
    // that the code is no longer valid (time-out or a failure).
    enum class QrStatus { Hidden, Waiting, Pairing, Connecting, Expired };
    Q_ENUM(QrStatus)

    // arguments: the route's; a ConnectInfo under "device" is the USB device to switch over.
    // adb pairs and asks the network; the monitor gives the device's address and what is
    // listed already; the reconnector connects and remembers; the live settings give the
    // video's language; notices go to the messenger; the router closes the screen.
    WifiConnectController(const QVariantMap &arguments, ADBManager *adb, DeviceMonitor *monitor,
                          WifiReconnector *reconnector, LiveSettings *live, AppMessenger *messenger,
                          Router *router, QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    QString ipAddress() const { return _ipAddress; }
    void setIpAddress(const QString &text);
    QString port() const { return _port; }
    void setPort(const QString &text);
    int selectedMethod() const { return _selectedMethod; }
    std::optional<ConnectInfo> device() const { return _device; }
    QMediaPlayer *player() const { return _video->player(); }

    // One connection attempt with the trimmed fields; closes the screen afterwards if it is
    // still shown. Does nothing while either field is empty.
    QCoro::Task<> connect();
    Q_INVOKABLE QCoro::QmlTask connectTask();
    Q_INVOKABLE void selectMethod(int method);

    int pairingMethod() const { return _pairingMethod; }
    // Switching to the QR code shows a new code at once; switching away drops it.
    Q_INVOKABLE void selectPairingMethod(int method);
    // The pairing dialog opens at a method: a QR code is a new one unless a pairing with the
    // last one is still under way.
    Q_INVOKABLE void openPairing(int method);
    // The pairing dialog closed: a code nobody has scanned is dropped (the network is asked
    // less often again); a pairing under way goes on and reports through a notice.
    Q_INVOKABLE void pairingClosed();
    QString pairAddress() const { return _pairAddress; }
    void setPairAddress(const QString &text);
    QString pairCode() const { return _pairCode; }
    void setPairCode(const QString &text);
    bool pairingBusy() const { return _pairingBusy; }

    // `adb pair` with the address, port and code the phone shows under "Pair device with
    // pairing code". Paired: the address goes to the connect field and the port is emptied
    // for the connect port; otherwise a notice says why.
    QCoro::Task<> pairWithCode();
    Q_INVOKABLE QCoro::QmlTask pairWithCodeTask();

    QString qrText() const;
    QrStatus qrStatus() const;
    // A new service name and password, and the wait for the phone that scans them.
    Q_INVOKABLE void showQrCode();
    QrPairingLimits qrLimits;

    NetworkPhoneModel *networkPhones() const { return _networkPhones; }
    // Waits between two questions about the network while no QR code is shown.
    static constexpr int idlePollMs = 3000;
    QString connectingAddress() const { return _connectingAddress; }
    // Connects to a phone of networkPhones ("192.168.1.5:37123"); closes the screen when adb
    // connects, else a notice gives adb's reason.
    QCoro::Task<> connectNetworkPhone(QString address);
    Q_INVOKABLE QCoro::QmlTask connectNetworkPhoneTask(const QString &address);

Q_SIGNALS:
    void ipAddressChanged();
    void portChanged();
    void selectedMethodChanged();
    void pairingMethodChanged();
    void pairAddressChanged();
    void pairCodeChanged();
    void pairingBusyChanged();
    void qrChanged();
    void connectingAddressChanged();
    void playerChanged();
    // Paired: the page moves the keyboard to the emptied port field.
    void connectPortWanted();

private:
    void _loadVideo(int method);
    void _notify(const QString &title, const QString &message);
    void _setPairingBusy(bool busy);
    void _dropQrPairing();
    void _onQrFinished();
    void _refreshNetworkPhones();
    // Paired at `host`: the connect fields wait for the phone's connect port.
    void _readyForConnectPort(const QString &host);
    bool _isListed(const QString &guid, const QString &address) const;

    QVariantMap _arguments;
    QPointer<ADBManager> _adbManager;
    QPointer<DeviceMonitor> _monitor;
    QPointer<WifiReconnector> _reconnector;
    QPointer<LiveSettings> _live;
    QPointer<AppMessenger> _messenger;
    QPointer<Router> _router;
    QString _ipAddress;
    QString _port = QStringLiteral("5555");
    std::optional<ConnectInfo> _device;
    int _selectedMethod = 1;
    TutorialVideo *_video;
    int _pairingMethod = PairWithCode;
    QString _pairAddress;
    QString _pairCode;
    bool _pairingBusy = false;
    MdnsWatcher *_mdnsWatcher;
    NetworkPhoneModel *_networkPhones;
    QPointer<QrPairing> _qrPairing;
    QString _connectingAddress;
    QHash<QString, QString> _pairedGuids; // host → the guid adb pair reported
};
