#pragma once

#include "adb/connect_info.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

#include "adb/wifi_connection.h"

class ADBManager;
class KeyValueStore;
class QTimer;
class RememberedPhones;

// How a dropped Wi-Fi phone is brought back; shortened by tests.
struct ReconnectSchedule {
    // Pauses before each `adb connect`; the last one repeats.
    QList<int> pausesMs{1000, 2000, 4000, 8000, 15000, 30000};
    // How long connects are tried once the phone has left the listing.
    int giveUpAfterMs = 10 * 60 * 1000;
    // adb retries an offline network phone by itself for about a minute and then drops the
    // row; a row that stays offline longer than this is disconnected and connected afresh.
    int offlineGraceMs = 90 * 1000;
};

// Brings remembered Wi-Fi phones back after a drop. While adb lists a phone offline it retries
// by itself, so nothing is sent; once the row is gone, `adb connect` is tried with growing
// pauses, at the port the phone now advertises over mDNS when that changed. At most one attempt
// per phone runs at a time; the person can stop it, and nothing outlives shutdown().
class WifiReconnector : public QObject {
    Q_OBJECT
public:
    // The settings switch is read from `store` at every step, so it takes effect at once.
    WifiReconnector(QPointer<ADBManager> adb, RememberedPhones *phones, KeyValueStore *store,
                    QObject *parent = nullptr);
    ~WifiReconnector() override;

    ReconnectSchedule schedule;
    // How connects are retried after `tcpip`; shortened by tests.
    WifiRetry connectRetry;

    // Connects to address:port (switching the USB phone `serial` to Wi-Fi first when the plain
    // connect fails); a phone that connects is remembered, with its USB serial and mDNS name.
    QCoro::Task<AdbConnection> connectPhone(QString address, QString port,
                                            std::optional<QString> serial = {},
                                            QString mdnsInstance = {});

    // A connect made through the program: remembered, with what is known of the phone.
    void remember(const QString &address, const QString &usbSerial = {},
                  const QString &mdnsInstance = {});
    // One listing: every row's serial and state, and the usable devices with their models.
    void onListing(const QList<ConnectInfo> &devices, const QMap<QString, QString> &states);

    // The person stopped it, or disconnected the phone: no attempts until it is listed again.
    void stop(const QString &address);
    // The phone is no longer remembered at all.
    void forget(const QString &address);
    // Ends every attempt and notes which phones were connected, for the next start.
    void shutdown();
    // Phones connected when the program last closed: one quiet connect each.
    QCoro::Task<> reconnectAtStart();

    bool isReconnecting(const QString &address) const;
    // The phones being brought back, in the order they dropped.
    QStringList reconnecting() const;
    QString modelOf(const QString &address) const;

Q_SIGNALS:
    void reconnectingChanged();
    // Listed as usable again after a drop.
    void phoneBack(const QString &address, const QString &model);
    // No connection within the schedule's time; attempts ended.
    void gaveUp(const QString &address, const QString &model);
    // The phone came back at another port.
    void phoneMoved(const QString &from, const QString &to);
    // adb reported a connection; the listing will show it (a poll now saves a few seconds).
    void connected(const QString &address);
    // The person let the phone go (stopped or forgotten): nothing of it is brought back.
    void letGo(const QString &address);

private:
    struct Watch;
    void _startPassive(const QString &address);
    void _startActive(const QString &address, bool forceDisconnect);
    void _scheduleNext(const QString &address);
    QCoro::Task<> _attempt(QString address);
    void _end(const QString &address);
    void _clearAll();
    bool _on() const;

    QPointer<ADBManager> _adb;
    RememberedPhones *_phones;
    KeyValueStore *_store;
    // Phones listed as usable during this run: only their drops are followed.
    QSet<QString> _present;
    QHash<QString, std::shared_ptr<Watch>> _watches;
    QStringList _order;
    // Let go by the person: not taken as present again until a listing has shown it gone.
    QSet<QString> _lettingGo;
    bool _mdnsUnsupported = false;
    bool _shutDown = false;
};
