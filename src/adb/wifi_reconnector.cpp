/*
 * Compares successive adb listings and reconnects network phones that drop out of them.
 * onListing() opens a Watch for a dropped phone and, when adb is not expected to recover it, makes
 * it active. From then on _scheduleNext() arms a timer, the timer runs _attempt(), and that
 * returns to _scheduleNext(), until a listing shows the phone usable, the time is over or the
 * watch is ended. _watches and _order hold the same addresses and have to change together. The
 * coroutines check after a wait whether this object still exists before touching its members.
 */
#include "wifi_reconnector.h"

#include "adb/adb_manager.h"
#include "adb/adb_pairing.h"
#include "adb/remembered_phones.h"
#include "storage/settings.h"
#include "utils/logger.h"

#include <QDateTime>
#include <QTimer>

#include <vector>

// State of one dropped phone. An invalid activeSince marks the passive phase, in which nothing is
// sent. The map shares ownership with a running attempt, so a watch ended during a wait stays
// readable until that attempt returns.
struct WifiReconnector::Watch {
    QString address;
    QElapsedTimer droppedSince;
    QElapsedTimer activeSince; // valid once connects are sent
    bool forceDisconnect = false;
    bool inFlight = false;
    int attempts = 0;
    QTimer *timer = nullptr;
};

namespace {
const QString deviceState = QStringLiteral("device");
const QString unauthorizedState = QStringLiteral("unauthorized");
} // namespace

WifiReconnector::WifiReconnector(QPointer<ADBManager> adb, RememberedPhones *phones,
                                 KeyValueStore *store, QObject *parent)
    : QObject(parent), _adb(adb), _phones(phones), _store(store)
{
}

WifiReconnector::~WifiReconnector()
{
    // Uses _phones unless shutdown() has already run, so the remembered phones must outlive this
    // object.
    shutdown();
}

bool WifiReconnector::_on() const
{
    return !_shutDown && Settings::read(_store, Settings::reconnectWifi);
}

QCoro::Task<AdbConnection> WifiReconnector::connectPhone(QString address, QString port,
                                                         std::optional<QString> serial,
                                                         QString mdnsInstance)
{
    // If this object is destroyed during the wait, the caller still gets the result and only the
    // remembering is skipped.
    QPointer<WifiReconnector> self(this);
    const AdbConnection result =
        co_await connectOverWifi(_adb, address, port, serial, connectRetry);
    if (self && result.succeeded())
        self->remember(address + u':' + port, serial.value_or(QString()), mdnsInstance);
    co_return result;
}

void WifiReconnector::remember(const QString &address, const QString &usbSerial,
                               const QString &mdnsInstance)
{
    if (!isAddressSerial(address))
        return;
    RememberedPhone phone;
    phone.address = address;
    phone.usbSerial = usbSerial;
    phone.mdnsInstance = mdnsInstance;
    phone.connected = true;
    // A deliberate new connect cancels an earlier stop(); otherwise listings would ignore the
    // phone until one came without it.
    _lettingGo.remove(address);
    _phones->remember(phone);
}

void WifiReconnector::onListing(const QList<ConnectInfo> &devices,
                                const QMap<QString, QString> &states)
{
    if (_shutDown)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // A listing taken while the person was letting a phone go may still show it.
    for (auto it = _lettingGo.begin(); it != _lettingGo.end();) {
        if (states.contains(*it))
            ++it;
        else
            it = _lettingGo.erase(it);
    }
    // Every phone listed by address is remembered, whoever connected it.
    for (const ConnectInfo &device : devices) {
        if (!device.connectable || !isAddressSerial(device.serial) ||
            _lettingGo.contains(device.serial))
            continue;
        const QString &address = device.serial;
        // This also sets the connected flag, which the drop check further down requires.
        _phones->seen(address, device.model, now);
        _present.insert(address);
        if (_watches.contains(address)) {
            Logger::log(QStringLiteral("Wi-Fi phone back: ") + address);
            // Ended before the signal, so a slot that asks isReconnecting() already gets false.
            _end(address);
            Q_EMIT phoneBack(address, device.model);
        }
    }
    // With the switch off, usable phones are still recorded above; only the watches are ended.
    if (!_on()) {
        _clearAll();
        return;
    }
    // Iterates over a copy because giving up inside _scheduleNext() removes addresses from
    // _present.
    const QStringList followed = _present.values();
    for (const QString &address : followed) {
        // An address without a row yields an empty state, which below means that adb has dropped
        // it.
        const QString state = states.value(address);
        if (state == deviceState)
            continue;
        // Connected but waiting for the person to allow it on the phone: not a drop.
        if (state == unauthorizedState) {
            if (_watches.contains(address))
                _end(address);
            continue;
        }
        const std::optional<RememberedPhone> phone = _phones->find(address);
        if (!phone || !phone->connected)
            continue;
        const std::shared_ptr<Watch> watch = _watches.value(address);
        // With the default grace of 90000 ms, a row offline for 60 s is left alone; the first
        // listing after more than 90 s starts connects, preceded by a disconnect.
        if (!state.isEmpty()) {
            // Listed but not usable (offline): adb is retrying by itself.
            if (!watch)
                _startPassive(address);
            else if (!watch->activeSince.isValid() &&
                     watch->droppedSince.elapsed() > schedule.offlineGraceMs)
                _startActive(address, true);
        } else if (!watch || !watch->activeSince.isValid()) {
            if (!watch)
                _startPassive(address);
            // The local pointer is still null when _startPassive() has just made the watch, so
            // _startActive() looks it up again. With no row left there is nothing to disconnect.
            _startActive(address, false);
        }
    }
}

void WifiReconnector::_startPassive(const QString &address)
{
    auto watch = std::make_shared<Watch>();
    watch->address = address;
    watch->droppedSince.start();
    _watches.insert(address, watch);
    _order << address;
    Logger::log(QStringLiteral("Wi-Fi phone dropped: ") + address);
    Q_EMIT reconnectingChanged();
}

void WifiReconnector::_startActive(const QString &address, bool forceDisconnect)
{
    const std::shared_ptr<Watch> watch = _watches.value(address);
    if (!watch)
        return;
    // The give-up time counts from here, so the offline phase before it does not use any of it up.
    watch->activeSince.start();
    watch->forceDisconnect = forceDisconnect;
    watch->attempts = 0;
    _scheduleNext(address);
}

void WifiReconnector::_scheduleNext(const QString &address)
{
    const std::shared_ptr<Watch> watch = _watches.value(address);
    if (!watch || schedule.pausesMs.isEmpty())
        return;
    // The index is capped at the last pause: with the defaults, 0 attempts give 1000 ms, 3 give
    // 8000 ms, and 5 or more give 30000 ms.
    const int pause =
        schedule.pausesMs.at(std::min<qsizetype>(watch->attempts, schedule.pausesMs.size() - 1));
    // The coming pause is counted in. With a limit of 600000 ms and a pause of 30000 ms, 570000 ms
    // elapsed still allows one more attempt and 570001 ms does not.
    if (watch->activeSince.elapsed() + pause > schedule.giveUpAfterMs) {
        const QString model = modelOf(address);
        Logger::log(QStringLiteral("Wi-Fi phone not reconnected, attempts ended: ") + address);
        // Leaving _present keeps the next listing from opening a new watch, and the cleared flag
        // keeps the phone out of reconnectAtStart(). A later usable row restores both.
        _present.remove(address);
        _phones->setConnected(address, false);
        _end(address);
        Q_EMIT gaveUp(address, model);
        return;
    }
    if (!watch->timer) {
        watch->timer = new QTimer(this);
        watch->timer->setSingleShot(true);
        // A coarse timer may fire 5 % early; the pauses are promised as at least their length.
        watch->timer->setTimerType(Qt::PreciseTimer);
        // A weak pointer does not keep an ended watch alive. The address is read when the timer
        // fires, because a move to another port may have changed it.
        std::weak_ptr<Watch> weak = watch;
        connect(watch->timer, &QTimer::timeout, this, [this, weak] {
            if (const std::shared_ptr<Watch> current = weak.lock())
                _attempt(current->address);
        });
    }
    watch->timer->start(pause);
}

QCoro::Task<> WifiReconnector::_attempt(QString address)
{
    // Besides keeping the state alive, this pointer identifies the watch: if the address has
    // another watch or none after the waits, the comparison below fails and the attempt stops.
    const std::shared_ptr<Watch> watch = _watches.value(address);
    QPointer<ADBManager> adb = _adb;
    if (!watch || watch->inFlight || !adb || !_on())
        co_return;
    watch->inFlight = true;
    const int attempt = ++watch->attempts;
    QPointer<WifiReconnector> self(this);

    // Wireless debugging picks a new port each time it is switched on; the phone advertises
    // it under the name it paired with.
    QString target = address;
    const QString instance = _phones->find(address).value_or(RememberedPhone{}).mdnsInstance;
    if (!instance.isEmpty() && !_mdnsUnsupported) {
        const MdnsListing listing = co_await adb->listMdnsServices();
        if (!self || !adb)
            co_return;
        // Kept for the life of this object, so later attempts skip the query and go straight to
        // the saved address.
        if (listing.status == MdnsListing::Unsupported)
            _mdnsUnsupported = true;
        for (const MdnsService &service :
             servicesOfType(listing.services, QString::fromLatin1(mdnsConnectType))) {
            if (service.instance == instance && !service.isIpv6()) {
                target = service.address();
                break;
            }
        }
    }
    // adb answers "already connected" for a row it still lists offline, and does nothing.
    if (watch->forceDisconnect) {
        // Cleared before the wait, so the disconnect is sent once and not before each retry.
        watch->forceDisconnect = false;
        co_await adb->disconnectToDevice(address);
        if (!self || !adb)
            co_return;
    }
    QString host;
    QString port;
    splitHostPort(target, &host, &port);
    const AdbConnection result = co_await adb->connectToDevice(host, port);
    if (!self)
        co_return;
    watch->inFlight = false;
    Logger::log(QStringLiteral("Wi-Fi reconnect %1 attempt %2: %3")
                    .arg(target == address ? address : address + QStringLiteral(" at ") + target)
                    .arg(attempt)
                    .arg(result.message));
    // Stopped, forgotten or back while adb was answering.
    if (_watches.value(address) != watch || !_on())
        co_return;
    // The same watch is filed under the new address, keeping its place in _order, its timer and
    // its attempt count. The local address changes last, because the steps before it need the old
    // key and the ones after it the new.
    if (result.succeeded() && target != address) {
        _phones->moveTo(address, target);
        _watches.remove(address);
        _watches.insert(target, watch);
        watch->address = target;
        _order.replace(_order.indexOf(address), target);
        _present.remove(address);
        _present.insert(target);
        Q_EMIT phoneMoved(address, target);
        Q_EMIT reconnectingChanged();
        address = target;
    }
    // If a slot stops the phone here, _scheduleNext() finds no watch and does nothing.
    if (result.succeeded())
        Q_EMIT connected(address);
    // Until the listing shows it usable, the attempts go on.
    _scheduleNext(address);
}

void WifiReconnector::_end(const QString &address)
{
    // Taken out of the map first, so a repeated call for the address returns early.
    const std::shared_ptr<Watch> watch = _watches.take(address);
    if (!watch)
        return;
    if (watch->timer) {
        watch->timer->stop();
        // Deleted later because this can be reached from the timer's own timeout handler.
        watch->timer->deleteLater();
        watch->timer = nullptr;
    }
    _order.removeAll(address);
    Q_EMIT reconnectingChanged();
}

void WifiReconnector::_clearAll()
{
    // The keys are copied because _end() removes entries from the map.
    const QStringList addresses = _watches.keys();
    for (const QString &address : addresses)
        _end(address);
}

void WifiReconnector::stop(const QString &address)
{
    _present.remove(address);
    // Applies to a phone without a watch too: a listing already under way could otherwise mark it
    // present and connected again.
    _lettingGo.insert(address);
    _phones->setConnected(address, false);
    if (_watches.contains(address)) {
        Logger::log(QStringLiteral("Wi-Fi reconnect stopped: ") + address);
        _end(address);
    }
    Q_EMIT letGo(address);
}

void WifiReconnector::forget(const QString &address)
{
    // Has to come first: it marks the address as being let go, so a late listing does not add the
    // entry back through seen().
    stop(address);
    _phones->forget(address);
}

void WifiReconnector::shutdown()
{
    if (_shutDown)
        return;
    // Phones still being brought back count as connected, so the next start tries them; those
    // given up on are in neither set. phones() returns a copy, so the entries can be changed
    // during the loop.
    for (const RememberedPhone &phone : _phones->phones())
        _phones->setConnected(phone.address,
                              _present.contains(phone.address) || _watches.contains(phone.address));
    // Set before the watches end, so attempts that resume later find _on() false.
    _shutDown = true;
    _clearAll();
    _phones->waitForFlush();
}

QCoro::Task<> WifiReconnector::reconnectAtStart()
{
    QPointer<ADBManager> adb = _adb;
    if (!adb || !_on())
        co_return;
    // adb's server was stopped when the program closed, and with it every network connection.
    auto reconnectOne = [](QPointer<WifiReconnector> self, QPointer<ADBManager> adb,
                           QString address) -> QCoro::Task<> {
        QString host;
        QString port;
        if (!splitHostPort(address, &host, &port) || !adb)
            co_return;
        const AdbConnection result = co_await adb->connectToDevice(host, port);
        if (!result.succeeded()) {
            Logger::log(QStringLiteral("Wi-Fi phone not reconnected at start: ") + address +
                        QStringLiteral(": ") + result.message);
            co_return;
        }
        Logger::log(QStringLiteral("Wi-Fi phone reconnected at start: ") + address);
        if (self)
            Q_EMIT self->connected(address);
    };
    // A QCoro task starts running when it is called, so the connects overlap and the loop below
    // only waits for them. That loop uses no members, so it does not depend on this object.
    std::vector<QCoro::Task<>> attempts;
    for (const RememberedPhone &phone : _phones->phones()) {
        if (phone.connected)
            attempts.push_back(reconnectOne(this, adb, phone.address));
    }
    for (auto &attempt : attempts)
        co_await attempt;
}

bool WifiReconnector::isReconnecting(const QString &address) const
{
    return _watches.contains(address);
}

QStringList WifiReconnector::reconnecting() const
{
    return _order;
}

QString WifiReconnector::modelOf(const QString &address) const
{
    const QString model = _phones->find(address).value_or(RememberedPhone{}).model;
    return model.isEmpty() ? address : model;
}
