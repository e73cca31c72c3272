#pragma once

#include "adb/adb_output.h"
#include "adb/adb_pairing.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class ADBManager;
class MdnsWatcher;

// How long a QR pairing waits, and how often the network is asked meanwhile.
struct QrPairingLimits {
    int pollMs = 1000;
    // From the code shown to the phone's pairing service seen.
    int scanWindowMs = 120000;
    // From paired to the phone's connect service seen.
    int connectWaitMs = 30000;
};

// One pairing by QR code: the phone scans WIFI:T:ADB;S:<name>;P:<password>;;, advertises a
// pairing service under <name>, and is paired with <password>; then adb connects to the
// address of the phone's connect service, unless the phone is listed already (a recent adb
// connects by itself). The network is asked through the shared watcher; everything stops when
// the session is destroyed.
class QrPairing : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,
        Checking,
        WaitingForPhone,
        Pairing,
        WaitingForConnect,
        Connecting,
        Done
    };
    Q_ENUM(State)
    enum class Outcome {
        None,
        Connected,          // paired, then connected (or found connected already)
        PairedOnly,         // paired; no connect service seen in time: the user connects by hand
        ConnectFailed,      // paired; adb's connect said no (message: adb's reason)
        PairingFailed,      // adb's pair said no (message: adb's reason)
        PairingUnsupported, // adb older than 30
        NoMdns,             // adb cannot discover phones (message: adb's words)
        TimedOut,           // no phone scanned the code in time
    };
    Q_ENUM(Outcome)

    QrPairing(QPointer<ADBManager> adb, MdnsWatcher *watcher, QString serviceName, QString password,
              QrPairingLimits limits = {}, QObject *parent = nullptr);
    ~QrPairing() override;

    // Whether adb lists the phone already: by its guid (adb's own mDNS connection is named
    // after it) or by the connect address ("192.168.1.5:37123"). Unset: never.
    std::function<bool(const QString &guid, const QString &address)> isListed;

    void start();
    // Ends the session without an outcome; nothing is reported.
    void cancel();

    State state() const { return _state; }
    Outcome outcome() const { return _outcome; }
    QString message() const { return _message; }
    QString serviceName() const { return _name; }
    QString qrText() const { return pairingQrText(_name, _password); }
    // Where the phone was paired, and where it listens for connects once seen.
    QString pairedHost() const { return _pairedHost; }
    MdnsService connectService() const { return _connectService; }

Q_SIGNALS:
    void stateChanged();
    // Paired with the phone at `address` (the pairing service's); connecting follows.
    void paired(const QString &address);
    void finished();

private:
    void _setState(State state);
    void _restoreWatcher();
    void _finish(Outcome outcome, const QString &message = {});
    void _onPolled();
    void _onPaired(const AdbPairing &result);
    void _onConnected(const AdbConnection &result);

    QPointer<ADBManager> _adb;
    QPointer<MdnsWatcher> _watcher;
    QString _name;
    QString _password;
    QrPairingLimits _limits;
    int _previousIntervalMs = 0;
    State _state = State::Idle;
    Outcome _outcome = Outcome::None;
    QString _message;
    QString _pairedHost;
    QString _guid;
    MdnsService _connectService;
    QTimer _deadline;
    QMetaObject::Connection _polledConnection;
};
