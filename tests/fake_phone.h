#pragma once

// A phone's adb daemon inside the test process: it answers adb's transport protocol on loopback
// ports, so the real adb server can list it, run shell commands on it and switch it to TCP/IP.
// No authentication, no shell protocol v2 (a shell stream is the plain output, then a close).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

class FakePhone : public QObject {
    Q_OBJECT
public:
    explicit FakePhone(QObject *parent = nullptr);
    ~FakePhone() override;

    // What the phone announces in its handshake; adb shows the model with every character that
    // is not a letter or digit turned into "_".
    QByteArray product = "fake";
    QByteArray model = "Pixel 7";
    QByteArray device = "fake";
    // How long the daemon is away after "tcpip:<port>" before it listens again.
    int restartDelayMs = 1000;

    // The output of one shell command line, as adb hands it over (its arguments joined by
    // spaces). Other commands answer as the phone's shell does for an unknown program.
    void setShellOutput(const QString &command, const QByteArray &output);
    // The bytes of one "exec:" command (adb's exec-out), handed over raw as the phone's program
    // wrote them: no terminal, so no line-end changes.
    void setExecOutput(const QString &command, const QByteArray &output);

    // Starts listening on 127.0.0.1:port (0: any free port) and keeps that port across restarts.
    // Returns the port, or 0 when it is taken.
    quint16 listen(quint16 port = 0);
    QList<quint16> ports() const { return _ports; }
    bool isListening() const;
    // The phone leaves the network: every link drops and its ports refuse connections until
    // comeBack() listens on them again.
    void goAway();
    bool comeBack();
    // Services adb opened, in order ("shell:getprop ro.product.model", "tcpip:40123").
    QStringList services() const { return _services; }

Q_SIGNALS:
    void restarted();

private:
    struct Stream {
        quint32 remoteId = 0;
        QByteArray pending; // output not written yet
        bool awaitingOkay = false;
        quint16 restartOnPort = 0; // "tcpip:<port>": restart once the stream is closed
    };
    struct Connection {
        QTcpSocket *socket = nullptr;
        QByteArray buffer;
        quint32 peerMaxData = 4096;
        QHash<quint32, Stream> streams; // by our own id
    };

    void accept(QTcpServer *server);
    void read(Connection &connection);
    void handle(Connection &connection, quint32 command, quint32 arg0, quint32 arg1,
                const QByteArray &payload);
    void open(Connection &connection, quint32 remoteId, const QString &service);
    void pump(Connection &connection, quint32 localId); // next chunk, or the close when done
    void send(Connection &connection, quint32 command, quint32 arg0, quint32 arg1,
              const QByteArray &payload = {});
    void restart(quint16 extraPort);
    bool listenAll();

    QHash<QString, QByteArray> _shellOutputs;
    QHash<QString, QByteArray> _execOutputs;
    QList<quint16> _ports;
    std::vector<std::unique_ptr<QTcpServer>> _servers;
    std::vector<std::unique_ptr<Connection>> _connections;
    QStringList _services;
    quint32 _nextId = 1;
};
