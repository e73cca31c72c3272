/*
 * Runs a loop of single-shot waits: _poll asks adb, _onListing takes the answer and starts the
 * timer for the next round. The timer never runs while a question is open, and _inFlight keeps a
 * second one from starting.
 */
#include "mdns_watcher.h"

#include "adb/adb_manager.h"
#include "utils/logger.h"
#include "utils/task_guard.h"

MdnsWatcher::MdnsWatcher(QPointer<ADBManager> adb, QObject *parent) : QObject(parent), _adb(adb)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &MdnsWatcher::_poll);
}

void MdnsWatcher::start()
{
    if (_running || _unsupported)
        return;
    _running = true;
    _poll();
}

void MdnsWatcher::stop()
{
    _running = false;
    _timer.stop();
}

void MdnsWatcher::setIntervalMs(int milliseconds)
{
    const bool sooner = milliseconds < _intervalMs;
    _intervalMs = milliseconds;
    // With a question open, the new interval simply applies once its answer arrives.
    if (sooner && _running && !_inFlight)
        _poll();
}

void MdnsWatcher::_poll()
{
    _timer.stop();
    // A stop and start during an open question ends here too; that question's answer then carries
    // the loop on.
    if (!_running || _inFlight)
        return;
    if (!_adb) {
        _timer.start(_intervalMs);
        return;
    }
    _inFlight = true;
    // The answer is dropped when the watcher (and the screen that owns it) is gone by then.
    thenOn(this, _adb->listMdnsServices(),
           [](MdnsWatcher *self, MdnsListing listing) { self->_onListing(listing); });
}

void MdnsWatcher::_onListing(const MdnsListing &listing)
{
    _inFlight = false;
    ++_rounds;
    switch (listing.status) {
    case MdnsListing::Unsupported:
        Logger::log(QStringLiteral("mDNS discovery unavailable: ") + listing.message);
        // This stays set, so later calls of start do nothing.
        _unsupported = true;
        stop();
        Q_EMIT unsupported();
        Q_EMIT polled();
        return;
    case MdnsListing::Failed:
        // Said once, not every second.
        if (listing.message != _lastFailure)
            Logger::log(QStringLiteral("mDNS services not listed: ") + listing.message);
        _lastFailure = listing.message;
        break;
    case MdnsListing::Listed:
        _lastFailure.clear();
        if (listing.services != _services) {
            _services = listing.services;
            Q_EMIT servicesChanged();
        }
        break;
    }
    // Started before polled goes out, so a slot that stops the watcher or changes its interval
    // acts on the new wait.
    if (_running)
        _timer.start(_intervalMs);
    Q_EMIT polled();
}
