/*
 * Drives one pairing through its states, each left on an answer from adb, a finished watcher round
 * or the deadline. Every answer from adb is first checked against the state it was asked in, so
 * one that arrives after a cancel is ignored. The shared watcher is sped up for the session, and
 * _finish, cancel and the destructor each give its interval back. _finish ends with an outcome and
 * the finished signal, while cancel only changes the state.
 */
#include "qr_pairing.h"

#include "adb/adb_manager.h"
#include "adb/mdns_watcher.h"
#include "utils/logger.h"
#include "utils/task_guard.h"

QrPairing::QrPairing(QPointer<ADBManager> adb, MdnsWatcher *watcher, QString serviceName,
                     QString password, QrPairingLimits limits, QObject *parent)
    : QObject(parent), _adb(adb), _watcher(watcher), _name(std::move(serviceName)),
      _password(std::move(password)), _limits(limits)
{
    _deadline.setSingleShot(true);
    // A coarse timer may fire 5 % early; the phone is given at least the whole window.
    _deadline.setTimerType(Qt::PreciseTimer);
    // One timer serves both waits, so the state tells which one ran out: before pairing nothing
    // was achieved, after it the phone is at least paired.
    connect(&_deadline, &QTimer::timeout, this, [this] {
        if (_state == State::WaitingForPhone)
            _finish(Outcome::TimedOut);
        else if (_state == State::WaitingForConnect)
            _finish(Outcome::PairedOnly);
    });
}

QrPairing::~QrPairing()
{
    // The watcher goes back to its own pace when a session is dropped before its end.
    _restoreWatcher();
}

void QrPairing::start()
{
    if (_state != State::Idle)
        return;
    if (!_adb) {
        _finish(Outcome::NoMdns, QStringLiteral("adb is not available"));
        return;
    }
    _setState(State::Checking);
    thenOn(this, _adb->checkMdns(), [](QrPairing *self, MdnsListing check) {
        if (self->_state != State::Checking)
            return;
        if (check.status != MdnsListing::Listed || !self->_watcher) {
            self->_finish(Outcome::NoMdns, check.message);
            return;
        }
        self->_setState(State::WaitingForPhone);
        self->_deadline.start(self->_limits.scanWindowMs);
        self->_polledConnection =
            connect(self->_watcher, &MdnsWatcher::polled, self, &QrPairing::_onPolled);
        // Must be read before setIntervalMs below replaces it, or the watcher would stay at the
        // session's pace.
        self->_previousIntervalMs = self->_watcher->intervalMs();
        self->_watcher->start();
        self->_watcher->setIntervalMs(self->_limits.pollMs);
    });
}

void QrPairing::cancel()
{
    if (_state == State::Done)
        return;
    _deadline.stop();
    disconnect(_polledConnection);
    _restoreWatcher();
    _setState(State::Done);
}

void QrPairing::_restoreWatcher()
{
    // Zero means there is nothing to give back, so the destructor does nothing after _finish or
    // cancel has been here. Only the interval is restored; the watcher keeps running.
    if (_watcher && _previousIntervalMs > 0)
        _watcher->setIntervalMs(_previousIntervalMs);
    _previousIntervalMs = 0;
}

void QrPairing::_setState(State state)
{
    if (_state == state)
        return;
    _state = state;
    Q_EMIT stateChanged();
}

void QrPairing::_finish(Outcome outcome, const QString &message)
{
    _deadline.stop();
    disconnect(_polledConnection);
    _restoreWatcher();
    // Outcome and message are set before the state, so a slot on stateChanged that sees Done can
    // already read them.
    _outcome = outcome;
    _message = message;
    _setState(State::Done);
    Q_EMIT finished();
}

void QrPairing::_onPolled()
{
    if (!_watcher)
        return;
    if (_watcher->isUnsupported()) {
        _finish(Outcome::NoMdns, QStringLiteral("adb: unknown command mdns"));
        return;
    }
    const QList<MdnsService> services = _watcher->services();
    if (_state == State::WaitingForPhone) {
        for (const MdnsService &service :
             servicesOfType(services, QString::fromLatin1(mdnsPairingType))) {
            if (service.instance != _name)
                continue;
            // Leaving WaitingForPhone makes later rounds pass over this service, so the phone is
            // paired once. The deadline stops as well: adb's answer is not timed here.
            _setState(State::Pairing);
            _deadline.stop();
            const QString host = service.isIpv6() ? u'[' + service.host + u']' : service.host;
            // Kept without brackets, since it is compared with the plain host of the connect
            // service later: fe80::1 here, [fe80::1] for adb.
            _pairedHost = service.host;
            Logger::log(QStringLiteral("QR pairing: phone found at ") + service.address());
            thenOn(this, _adb->pairDevice(host, service.port, _password),
                   [](QrPairing *self, AdbPairing result) { self->_onPaired(result); });
            return;
        }
        return;
    }
    if (_state != State::WaitingForConnect)
        return;
    // A recent adb connects to a freshly paired phone by itself, under the phone's guid.
    if (isListed && isListed(_guid, QString())) {
        _finish(Outcome::Connected);
        return;
    }
    for (const MdnsService &service :
         servicesOfType(services, QString::fromLatin1(mdnsConnectType))) {
        // The connect service is named after the guid; the address is the fallback for a
        // pairing answer without one.
        const bool samePhone =
            (!_guid.isEmpty() && service.instance == _guid) || service.host == _pairedHost;
        if (!samePhone)
            continue;
        _connectService = service;
        _deadline.stop();
        if (isListed && isListed(_guid, service.address())) {
            _finish(Outcome::Connected);
            return;
        }
        _setState(State::Connecting);
        const QString host = service.isIpv6() ? u'[' + service.host + u']' : service.host;
        thenOn(this, _adb->connectToDevice(host, service.port),
               [](QrPairing *self, AdbConnection result) { self->_onConnected(result); });
        return;
    }
}

void QrPairing::_onPaired(const AdbPairing &result)
{
    // A cancel during pairing ends up here: the answer is dropped, even if the phone accepted the
    // code.
    if (_state != State::Pairing)
        return;
    switch (result.status) {
    case AdbPairing::Unsupported:
        _finish(Outcome::PairingUnsupported, result.message);
        return;
    case AdbPairing::Failed:
        _finish(Outcome::PairingFailed, result.message);
        return;
    case AdbPairing::Paired:
        break;
    }
    _guid = result.guid;
    Q_EMIT paired(_pairedHost);
    _setState(State::WaitingForConnect);
    // A fresh wait with its own length; time left over from the scan does not count.
    _deadline.start(_limits.connectWaitMs);
    // The phone may be listed already by the time the next round answers.
    _onPolled();
}

void QrPairing::_onConnected(const AdbConnection &result)
{
    if (_state != State::Connecting)
        return;
    // Either way adb's own words go along as the message, and the phone stays paired even when the
    // connect failed.
    if (result.succeeded())
        _finish(Outcome::Connected, result.message);
    else
        _finish(Outcome::ConnectFailed, result.message);
}
