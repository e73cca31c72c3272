#pragma once

#include "adb/adb_pairing.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class ADBManager;

// Asks adb which phones advertise wireless debugging on the network (`adb mdns services`),
// again and again while it runs. One watcher serves everything a screen shows of the network,
// so adb is asked once per round whatever shows it. A round starts only after the last one
// answered, so a slow adb never piles up children.
class MdnsWatcher : public QObject {
    Q_OBJECT
public:
    explicit MdnsWatcher(QPointer<ADBManager> adb, QObject *parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return _running; }
    // The wait between an answer and the next question; a shorter one starts the next round
    // at once, so a QR code shown is looked for without delay.
    void setIntervalMs(int milliseconds);
    int intervalMs() const { return _intervalMs; }

    // The last listing adb gave; kept through a failed round.
    const QList<MdnsService> &services() const { return _services; }
    // adb has no mdns command (older than 30): asking again would not help, so the watcher
    // stops.
    bool isUnsupported() const { return _unsupported; }
    int rounds() const { return _rounds; }

Q_SIGNALS:
    // After every answer, changed or not.
    void polled();
    void servicesChanged();
    void unsupported();

private:
    void _poll();
    void _onListing(const MdnsListing &listing);

    QPointer<ADBManager> _adb;
    QTimer _timer;
    int _intervalMs = 3000;
    bool _running = false;
    bool _inFlight = false;
    bool _unsupported = false;
    int _rounds = 0;
    QString _lastFailure;
    QList<MdnsService> _services;
};
