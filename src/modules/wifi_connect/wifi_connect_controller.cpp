/*
 * Drives four ways to reach a phone: a typed address, a pairing code, a QR code and the list of
 * phones found on the network. onInit fills the address and starts the video and the network
 * polling; onClose ends both and drops the QR session. The coroutines copy guarded pointers before
 * they await adb and test them afterwards, because the controller may be deleted meanwhile.
 * Pairing by code stores the phone's guid by host in _pairedGuids, which connect() later passes on
 * as the instance name. The QR text and status are derived from the session in _qrPairing.
 */
#include "wifi_connect_controller.h"

#include "adb/adb_manager.h"
#include "adb/device_monitor.h"
#include "adb/mdns_watcher.h"
#include "adb/wifi_reconnector.h"
#include "message/message.h"
#include "modules/wifi_connect/network_phone_model.h"
#include "router/router.h"
#include "storage/settings.h"
#include "utils/app_messenger.h"
#include "utils/logger.h"

namespace {
// A free function beside the member _notify, so a coroutine can still report once its controller
// is gone. A null messenger drops the notice.
void notify(AppMessenger *messenger, const QString &title, const QString &message)
{
    if (messenger)
        messenger->showAppSnackBar(title, message);
}
} // namespace

WifiConnectController::WifiConnectController(const QVariantMap &arguments, ADBManager *adb,
                                             DeviceMonitor *monitor, WifiReconnector *reconnector,
                                             LiveSettings *live, AppMessenger *messenger,
                                             Router *router, QObject *parent)
    : Controller(parent), _arguments(arguments), _adbManager(adb), _monitor(monitor),
      _reconnector(reconnector), _live(live), _messenger(messenger), _router(router),
      _video(new TutorialVideo(this)), _networkPhones(new NetworkPhoneModel(this))
{
    QObject::connect(_video, &TutorialVideo::playerChanged, this,
                     &WifiConnectController::playerChanged);
    // A child: the network is asked only while the screen exists.
    _mdnsWatcher = new MdnsWatcher(_adbManager, this);
    QObject::connect(_mdnsWatcher, &MdnsWatcher::polled, this,
                     &WifiConnectController::_refreshNetworkPhones);
}

void WifiConnectController::onInit()
{
    const QVariant device = _arguments.value(QStringLiteral("device"));
    // Route arguments are untyped, so the type is compared first. A missing "device" gives an
    // invalid QVariant, and the screen opens without a device.
    if (device.metaType() == QMetaType::fromType<ConnectInfo>()) {
        _device = device.value<ConnectInfo>();
        const QString address = _monitor ? _monitor->deviceIp(_device->serial) : QString();
        if (!address.isEmpty())
            setIpAddress(address);
    }
    // Called directly, because selectMethod returns early for the method that is already selected.
    _loadVideo(_selectedMethod);
    _mdnsWatcher->setIntervalMs(idlePollMs);
    _mdnsWatcher->start();
}

void WifiConnectController::onClose()
{
    _video->release();
    // The session is cancelled before the watcher it was built with stops.
    _dropQrPairing();
    _mdnsWatcher->stop();
}

void WifiConnectController::_notify(const QString &title, const QString &message)
{
    notify(_messenger, title, message);
}

void WifiConnectController::setIpAddress(const QString &text)
{
    if (_ipAddress == text)
        return;
    _ipAddress = text;
    Q_EMIT ipAddressChanged();
}

void WifiConnectController::setPort(const QString &text)
{
    if (_port == text)
        return;
    _port = text;
    Q_EMIT portChanged();
}

QCoro::Task<> WifiConnectController::connect()
{
    const QString address = _ipAddress.trimmed();
    const QString port = _port.trimmed();
    if (address.isEmpty() || port.isEmpty())
        co_return;
    Logger::log(trKey("Connecting to ") + address + u':' + port);
    QPointer<WifiReconnector> reconnector = _reconnector;
    if (!reconnector)
        co_return;
    // Taken now: the screen may be gone when adb answers, the messenger is not.
    QPointer<AppMessenger> messenger = _messenger;
    // Has a value only when the screen was opened for a device.
    const std::optional<QString> serial =
        _device ? std::optional<QString>(_device->serial) : std::nullopt;
    // Turns null when the controller is deleted, so it must be tested after the co_await before a
    // member is touched.
    QPointer<WifiConnectController> self(this);
    // The name a phone paired with here carries its connect port after the next switch-on.
    const QString instance = _pairedGuids.value(address);
    // For an address that was not paired by code from this screen, the instance is empty.
    const AdbConnection result =
        co_await reconnector->connectPhone(address, port, serial, instance);
    // A failure keeps the screen, so the address can be corrected; adb's own words say why.
    if (!result.succeeded()) {
        notify(messenger, trKey("Connection failed"), result.message);
        co_return;
    }
    // Gone means the screen was closed meanwhile: nothing left to close.
    if (!self)
        co_return;
    if (_router)
        _router->back();
}

// QmlTask is the form in which QML can wait for a QCoro coroutine; pairWithCodeTask and
// connectNetworkPhoneTask wrap theirs the same way.
QCoro::QmlTask WifiConnectController::connectTask()
{
    return connect();
}

void WifiConnectController::selectMethod(int method)
{
    if (method == _selectedMethod)
        return;
    _selectedMethod = method;
    Q_EMIT selectedMethodChanged();
    _loadVideo(method);
}

void WifiConnectController::_loadVideo(int method)
{
    // Without live settings the language code is empty, which videoUrl turns into the English
    // video.
    _video->playMethod(method, _live ? _live->languageCode() : QString());
}

// ---- Pairing ----

void WifiConnectController::selectPairingMethod(int method)
{
    // QML passes a plain int, so numbers outside the two enumerators are ignored, as is the method
    // already chosen.
    if (method == _pairingMethod || (method != PairWithCode && method != PairWithQr))
        return;
    _pairingMethod = method;
    Q_EMIT pairingMethodChanged();
    if (method == PairWithQr)
        showQrCode();
    else
        _dropQrPairing();
}

void WifiConnectController::openPairing(int method)
{
    // A real switch of method is left to selectPairingMethod, which creates or drops the code
    // itself. Only QR reopened while QR is already the method goes on below.
    if (method != PairWithQr || _pairingMethod != PairWithQr) {
        selectPairingMethod(method);
        return;
    }
    // The status can be Hidden here although QR is the chosen method: pairingClosed drops the
    // session but leaves _pairingMethod alone.
    const QrStatus status = qrStatus();
    if (status != QrStatus::Pairing && status != QrStatus::Connecting)
        showQrCode();
}

void WifiConnectController::pairingClosed()
{
    const QrStatus status = qrStatus();
    if (status != QrStatus::Pairing && status != QrStatus::Connecting)
        _dropQrPairing();
}

void WifiConnectController::setPairAddress(const QString &text)
{
    if (_pairAddress == text)
        return;
    _pairAddress = text;
    Q_EMIT pairAddressChanged();
}

void WifiConnectController::setPairCode(const QString &text)
{
    if (_pairCode == text)
        return;
    _pairCode = text;
    Q_EMIT pairCodeChanged();
}

void WifiConnectController::_setPairingBusy(bool busy)
{
    if (_pairingBusy == busy)
        return;
    _pairingBusy = busy;
    Q_EMIT pairingBusyChanged();
}

void WifiConnectController::_readyForConnectPort(const QString &host)
{
    setIpAddress(host);
    // The connect port differs from the pairing port and from 5555: the phone shows it under
    // "IP address & port" on the Wireless debugging screen.
    setPort(QString());
    Q_EMIT connectPortWanted();
}

QCoro::Task<> WifiConnectController::pairWithCode()
{
    QString host;
    QString port;
    const QString code = _pairCode.trimmed();
    // A malformed address and a blank code share one notice, and adb is not asked.
    if (!splitHostPort(_pairAddress, &host, &port) || code.isEmpty()) {
        _notify(trKey("Pairing failed"), trKey("Pairing fields notice"));
        co_return;
    }
    QPointer<ADBManager> adb = _adbManager;
    QPointer<AppMessenger> messenger = _messenger;
    // A second call while a pairing by code is running ends here without a notice.
    if (!adb || _pairingBusy)
        co_return;
    _setPairingBusy(true);
    QPointer<WifiConnectController> self(this);
    const QString target = host.contains(u':') ? u'[' + host + u']' : host;
    const AdbPairing result = co_await adb->pairDevice(target, port, code);
    // Reported before self is tested, so the user learns the result even if the screen closed
    // during the wait.
    switch (result.status) {
    case AdbPairing::Paired:
        notify(messenger, trKey("Paired"), trKey("Paired notice").arg(host));
        break;
    case AdbPairing::Unsupported:
        notify(messenger, trKey("This adb cannot pair"), trKey("Pairing unsupported notice"));
        break;
    case AdbPairing::Failed:
        notify(messenger, trKey("Pairing failed"), result.message);
        break;
    }
    if (!self)
        co_return;
    // Cleared whatever the outcome, so a failed attempt can be repeated.
    _setPairingBusy(false);
    // After a failure the address and code stay in their fields for correction.
    if (result.paired()) {
        // Keyed by the host without brackets, the same text that _readyForConnectPort puts in the
        // address field and connect() looks up.
        if (!result.guid.isEmpty())
            _pairedGuids.insert(host, result.guid);
        setPairCode(QString());
        _readyForConnectPort(host);
    }
}

QCoro::QmlTask WifiConnectController::pairWithCodeTask()
{
    return pairWithCode();
}

QString WifiConnectController::qrText() const
{
    return _qrPairing ? _qrPairing->qrText() : QString();
}

WifiConnectController::QrStatus WifiConnectController::qrStatus() const
{
    if (!_qrPairing)
        return QrStatus::Hidden;
    // Idle and Checking count as waiting too, so the code can be shown as soon as the session
    // exists.
    switch (_qrPairing->state()) {
    case QrPairing::State::Idle:
    case QrPairing::State::Checking:
    case QrPairing::State::WaitingForPhone:
        return QrStatus::Waiting;
    case QrPairing::State::Pairing:
        return QrStatus::Pairing;
    case QrPairing::State::WaitingForConnect:
    case QrPairing::State::Connecting:
        return QrStatus::Connecting;
    case QrPairing::State::Done:
        break;
    }
    // A session that is done stays in _qrPairing and reads as Expired until it is dropped or a new
    // code replaces it.
    return QrStatus::Expired;
}

void WifiConnectController::showQrCode()
{
    const QString serviceName = randomPairingServiceName();
    const QString password = randomPairingPassword();
    _dropQrPairing();
    auto *session = new QrPairing(_adbManager, _mdnsWatcher, serviceName, password, qrLimits, this);
    // Gives the session the same test that keeps listed phones out of networkPhones.
    session->isListed = [this](const QString &guid, const QString &address) {
        return _isListed(guid, address);
    };
    _qrPairing = session;
    QObject::connect(session, &QrPairing::stateChanged, this, &WifiConnectController::qrChanged);
    QObject::connect(session, &QrPairing::paired, this, [this](const QString &host) {
        _notify(trKey("Paired"), trKey("Paired with %1").arg(host));
    });
    QObject::connect(session, &QrPairing::finished, this, &WifiConnectController::_onQrFinished);
    Logger::log(QStringLiteral("QR pairing: waiting for ") + serviceName);
    // Sent before start(), so the page hears of the new code before the session begins its work.
    Q_EMIT qrChanged();
    session->start();
}

void WifiConnectController::_dropQrPairing()
{
    if (!_qrPairing)
        return;
    // The order matters. The member is cleared first, so qrStatus() already reads Hidden; the
    // signals are cut next, so cancel() cannot lead back into _onQrFinished; deleteLater allows a
    // drop from within the session's own finished signal, as in the NoMdns case.
    QrPairing *session = _qrPairing;
    _qrPairing = nullptr;
    session->disconnect(this);
    session->cancel();
    session->deleteLater();
    Q_EMIT qrChanged();
}

void WifiConnectController::_onQrFinished()
{
    QrPairing *session = _qrPairing;
    if (!session)
        return;
    Logger::log(QStringLiteral("QR pairing ended: ") +
                QString::fromLatin1(
                    QMetaEnum::fromType<QrPairing::Outcome>().valueToKey(int(session->outcome()))) +
                (session->message().isEmpty() ? QString() : u' ' + session->message()));
    // Two cases return early: Connected, because the screen closes, and NoMdns, because
    // _dropQrPairing has already sent qrChanged. The others go on to the qrChanged at the end.
    switch (session->outcome()) {
    case QrPairing::Outcome::None:
        break;
    case QrPairing::Outcome::Connected:
        // No connectPhone here: the session reports the phone as connected, so the reconnector is
        // only told its address and instance name.
        if (_reconnector)
            _reconnector->remember(session->connectService().address(), QString(),
                                   session->connectService().instance);
        // Like a connect from the fields: the home page shows the phone at its next poll.
        if (_router)
            _router->back();
        return;
    case QrPairing::Outcome::PairedOnly:
        _readyForConnectPort(session->pairedHost());
        _notify(trKey("Paired"), trKey("Paired notice").arg(session->pairedHost()));
        break;
    case QrPairing::Outcome::ConnectFailed:
        // The advertised host and port go into the fields, so connect() can be tried again without
        // typing them.
        setIpAddress(session->connectService().host);
        setPort(session->connectService().port);
        _notify(trKey("Connection failed"), session->message());
        break;
    case QrPairing::Outcome::PairingFailed:
        _notify(trKey("Pairing failed"),
                session->message() + u'\n' + trKey("Pair with a code instead"));
        break;
    case QrPairing::Outcome::PairingUnsupported:
        _notify(trKey("This adb cannot pair"), trKey("Pairing unsupported notice"));
        break;
    case QrPairing::Outcome::NoMdns:
        // QR pairing cannot work with this adb: the code form is what is left.
        _notify(trKey("QR pairing unavailable"), trKey("No mDNS notice"));
        // Not done through selectPairingMethod, which would return before dropping the session if
        // the code form were already the chosen method.
        _pairingMethod = PairWithCode;
        Q_EMIT pairingMethodChanged();
        _dropQrPairing();
        return;
    case QrPairing::Outcome::TimedOut:
        _notify(trKey("QR pairing timed out"), trKey("QR timeout notice"));
        break;
    }
    Q_EMIT qrChanged();
}

bool WifiConnectController::_isListed(const QString &guid, const QString &address) const
{
    // With no monitor nothing counts as listed, so the phones found are shown unfiltered.
    if (!_monitor)
        return false;
    for (const ConnectInfo &device : _monitor->devices()) {
        // A phone connected by address has that address as its serial. Empty arguments are skipped
        // in both tests: an empty guid would be a prefix of any serial.
        if (!address.isEmpty() && device.serial == address)
            return true;
        // adb's own mDNS connection: "adb-<guid>._adb-tls-connect._tcp".
        if (!guid.isEmpty() && device.serial.startsWith(guid))
            return true;
    }
    return false;
}

void WifiConnectController::_refreshNetworkPhones()
{
    // Built anew after each poll, so a phone leaves the list at the first poll after adb lists it.
    QList<MdnsService> phones;
    for (const MdnsService &service :
         servicesOfType(_mdnsWatcher->services(), QString::fromLatin1(mdnsConnectType))) {
        if (!_isListed(service.instance, service.address()))
            phones << service;
    }
    _networkPhones->setPhones(phones);
}

// The address is taken by value: the coroutine then owns its copy, while a reference could outlast
// the caller's string across the await.
QCoro::Task<> WifiConnectController::connectNetworkPhone(QString address)
{
    QString host;
    QString port;
    QPointer<WifiReconnector> reconnector = _reconnector;
    // _connectingAddress doubles as the busy flag: while it names a phone, another attempt is
    // refused.
    if (!splitHostPort(address, &host, &port) || !reconnector || !_connectingAddress.isEmpty())
        co_return;
    QPointer<AppMessenger> messenger = _messenger;
    _connectingAddress = address;
    Q_EMIT connectingAddressChanged();
    Logger::log(trKey("Connecting to ") + address);
    QPointer<WifiConnectController> self(this);
    const QString target = host.contains(u':') ? u'[' + host + u']' : host;
    QString instance;
    // Finds the advertised name behind the address. With no match the instance stays empty and the
    // attempt still goes ahead.
    for (const MdnsService &service : _mdnsWatcher->services()) {
        if (service.address() == address)
            instance = service.instance;
    }
    const AdbConnection result =
        co_await reconnector->connectPhone(target, port, std::nullopt, instance);
    // Comes before the self test, so a failure is reported even after the screen has closed.
    if (!result.succeeded())
        notify(messenger, trKey("Connection failed"), result.message);
    if (!self)
        co_return;
    // Emptied on success and failure alike, which lets the next attempt past the check at the top.
    _connectingAddress.clear();
    Q_EMIT connectingAddressChanged();
    if (result.succeeded() && _router)
        _router->back();
}

QCoro::QmlTask WifiConnectController::connectNetworkPhoneTask(const QString &address)
{
    return connectNetworkPhone(address);
}
