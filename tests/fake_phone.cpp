/*
 * Plays an adb-speaking phone on localhost TCP ports, answering from canned command output.
 * accept() takes a link, read() cuts its bytes into messages, and handle() acts on them; open()
 * queues a stream's answer and pump() sends it, paced by adb's A_OKAY replies. Outputs must be set
 * before adb opens the matching service, since open() looks them up then. Bound ports are
 * remembered across goAway(), so comeBack() or a "tcpip:" restart can bind them again.
 */
#include "fake_phone.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <utility>

namespace {
constexpr quint32 A_CNXN = 0x4e584e43;
constexpr quint32 A_OPEN = 0x4e45504f;
constexpr quint32 A_OKAY = 0x59414b4f;
constexpr quint32 A_CLSE = 0x45534c43;
constexpr quint32 A_WRTE = 0x45545257;
// The version after which neither side checks the payload's checksum.
constexpr quint32 kVersion = 0x01000001;
constexpr quint32 kMaxData = 256 * 1024;
constexpr int kHeaderSize = 24;

// Index 3 reads bytes 12 to 15, the payload length. Nothing checks bounds here, so `bytes` must
// already hold a full header.
quint32 word(const QByteArray &bytes, int index)
{
    return qFromLittleEndian<quint32>(bytes.constData() + index * 4);
}
} // namespace

FakePhone::FakePhone(QObject *parent) : QObject(parent) {}

FakePhone::~FakePhone()
{
    // abort() emits disconnected, but its handler is queued and so cannot erase from _connections
    // while this loop walks it.
    for (const auto &connection : _connections)
        connection->socket->abort();
}

void FakePhone::setShellOutput(const QString &command, const QByteArray &output)
{
    _shellOutputs.insert(command, output);
}

void FakePhone::setExecOutput(const QString &command, const QByteArray &output)
{
    _execOutputs.insert(command, output);
}

// With port 0 the system picks a free one, so the number really bound is returned and kept in
// _ports. A failure returns 0 and records nothing.
quint16 FakePhone::listen(quint16 port)
{
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(QHostAddress::LocalHost, port))
        return 0;
    const quint16 bound = server->serverPort();
    connect(server.get(), &QTcpServer::newConnection, this,
            [this, raw = server.get()] { accept(raw); });
    _servers.push_back(std::move(server));
    _ports << bound;
    return bound;
}

bool FakePhone::isListening() const
{
    return !_servers.empty();
}

void FakePhone::accept(QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        // A pending socket is its server's child, and goAway() destroys the servers while sockets
        // may still be sending; the new parent keeps them alive.
        socket->setParent(this);
        Connection *raw = connection.get();
        _connections.push_back(std::move(connection));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { read(*raw); });
        // Queued: the link may drop while one of its messages is being handled.
        connect(
            socket, &QTcpSocket::disconnected, this,
            [this, socket] {
                std::erase_if(_connections,
                              [socket](const auto &c) { return c->socket == socket; });
                socket->deleteLater();
            },
            Qt::QueuedConnection);
    }
}

// TCP keeps no message borders, so one call may handle several messages or none, and an unfinished
// one stays in the buffer. A 10-byte payload is handled once 34 bytes are there.
void FakePhone::read(Connection &connection)
{
    QTcpSocket *socket = connection.socket;
    connection.buffer += socket->readAll();
    while (connection.buffer.size() >= kHeaderSize) {
        const quint32 command = word(connection.buffer, 0);
        const quint32 arg0 = word(connection.buffer, 1);
        const quint32 arg1 = word(connection.buffer, 2);
        const quint32 length = word(connection.buffer, 3);
        const quint32 magic = word(connection.buffer, 5);
        if (magic != (command ^ 0xffffffffu) || length > 1024 * 1024) {
            socket->abort(); // not adb: a real daemon drops the link too
            return;
        }
        if (connection.buffer.size() < kHeaderSize + qsizetype(length))
            return;
        const QByteArray payload = connection.buffer.mid(kHeaderSize, length);
        connection.buffer.remove(0, kHeaderSize + length);
        handle(connection, command, arg0, arg1, payload);
        // A restart drops every link; the connection may be on its way out.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

// In stream messages arg0 is the sender's stream id and arg1 the receiver's, so arg1 finds the
// stream here and replies swap the two.
void FakePhone::handle(Connection &connection, quint32 command, quint32 arg0, quint32 arg1,
                       const QByteArray &payload)
{
    switch (command) {
    // adb's size limit arrives in arg1 and is held between 256 bytes and kMaxData: 1 MiB becomes
    // 256 KiB, and 0 becomes 256, without which pump() would send empty chunks and make no
    // progress.
    case A_CNXN: {
        // Answered at once: adb accepts a phone that asks for no authentication.
        connection.peerMaxData = qBound<quint32>(256, arg1, kMaxData);
        const QByteArray banner = "device::ro.product.name=" + product +
                                  ";ro.product.model=" + model + ";ro.product.device=" + device +
                                  ";features=cmd";
        send(connection, A_CNXN, kVersion, kMaxData, banner);
        break;
    }
    case A_OPEN: {
        QByteArray name = payload;
        if (name.endsWith('\0'))
            name.chop(1);
        open(connection, arg0, QString::fromUtf8(name));
        break;
    }
    case A_OKAY: {
        auto it = connection.streams.find(arg1);
        if (it == connection.streams.end())
            break;
        it->awaitingOkay = false;
        pump(connection, arg1);
        break;
    }
    case A_WRTE:
        // Input for a stream (a shell's stdin): taken and ignored, but acknowledged.
        send(connection, A_OKAY, arg1, arg0);
        break;
    // remove() tells whether the stream still existed, so adb's answer to a close that pump() sent
    // gets no further reply.
    case A_CLSE: {
        // adb closed a stream first (its client went away): close our side too.
        if (connection.streams.remove(arg1))
            send(connection, A_CLSE, arg1, arg0);
        break;
    }
    default:
        break;
    }
}

// The service is recorded even when it is refused. On acceptance A_OKAY goes out before any data,
// because it tells adb the local id of the stream.
void FakePhone::open(Connection &connection, quint32 remoteId, const QString &service)
{
    _services << service;
    Stream stream;
    stream.remoteId = remoteId;
    if (service.startsWith(QLatin1String("shell:"))) {
        // "shell:foo bar" without an entry answers "/system/bin/sh: foo: inaccessible or not
        // found". Testing contains() lets a command be set to print nothing.
        const QString command = service.mid(6);
        stream.pending = _shellOutputs.contains(command)
                             ? _shellOutputs.value(command)
                             : "/system/bin/sh: " + command.section(u' ', 0, 0).toUtf8() +
                                   ": inaccessible or not found\n";
    } else if (service.startsWith(QLatin1String("exec:"))) {
        const QString command = service.mid(5);
        stream.pending = _execOutputs.contains(command)
                             ? _execOutputs.value(command)
                             : "/system/bin/sh: " + command.section(u' ', 0, 0).toUtf8() +
                                   ": inaccessible or not found\n";
    } else if (service.startsWith(QLatin1String("tcpip:"))) {
        bool ok = false;
        const int port = service.mid(6).toInt(&ok);
        // Checked as an int before the cast to quint16, where 70000 would wrap to 4464.
        if (!ok || port <= 0 || port > 65535) {
            stream.pending = "invalid port\n";
        } else {
            stream.pending = "restarting in TCP mode port: " + QByteArray::number(port) + "\n";
            stream.restartOnPort = quint16(port);
        }
    } else {
        // A service this phone does not offer: the open is refused with a close.
        send(connection, A_CLSE, 0, remoteId);
        return;
    }
    const quint32 localId = _nextId++;
    connection.streams.insert(localId, stream);
    send(connection, A_OKAY, localId, remoteId);
    pump(connection, localId);
}

// Sends the next chunk, or closes the stream once nothing is pending. With a 256 KiB limit, 600
// KiB goes out as 256, 256 and 88, and the A_OKAY for the last chunk brings the close.
void FakePhone::pump(Connection &connection, quint32 localId)
{
    auto it = connection.streams.find(localId);
    if (it == connection.streams.end() || it->awaitingOkay)
        return;
    if (!it->pending.isEmpty()) {
        // One message at most peerMaxData long, then wait for adb's OKAY before the next.
        const QByteArray chunk = it->pending.left(connection.peerMaxData);
        it->pending.remove(0, chunk.size());
        it->awaitingOkay = true;
        send(connection, A_WRTE, localId, it->remoteId, chunk);
        return;
    }
    // Copied first because erase() invalidates `it`. The close is written before restart() begins
    // dropping links, so it can still reach adb.
    const quint16 restartOnPort = it->restartOnPort;
    const quint32 remoteId = it->remoteId;
    connection.streams.erase(it);
    send(connection, A_CLSE, localId, remoteId);
    if (restartOnPort != 0)
        restart(restartOnPort);
}

void FakePhone::send(Connection &connection, quint32 command, quint32 arg0, quint32 arg1,
                     const QByteArray &payload)
{
    quint32 sum = 0; // adb's "crc" is a plain byte sum, and unchecked from kVersion on
    for (const char c : payload)
        sum += quint8(c);
    QByteArray header(kHeaderSize, Qt::Uninitialized);
    const quint32 words[6] = {
        command, arg0, arg1, quint32(payload.size()), sum, command ^ 0xffffffffu};
    for (int i = 0; i < 6; ++i)
        qToLittleEndian<quint32>(words[i], header.data() + i * 4);
    connection.socket->write(header + payload);
}

// _ports is left as it is for listenAll() to use. disconnectFromHost() lets written data drain
// first, where abort() would discard it.
void FakePhone::goAway()
{
    QList<QTcpSocket *> sockets;
    for (const auto &connection : _connections)
        sockets << connection->socket;
    for (QTcpSocket *socket : sockets)
        socket->disconnectFromHost();
    _servers.clear();
}

bool FakePhone::comeBack()
{
    return listenAll();
}

void FakePhone::restart(quint16 extraPort)
{
    // Like adbd after "tcpip": every link drops (after what was written reaches adb), the
    // ports refuse connections for a while, then the daemon is back, also on the new port.
    goAway();
    if (extraPort != 0 && !_ports.contains(extraPort))
        _ports << extraPort;
    // If a port cannot be bound again, restarted() is not emitted.
    QTimer::singleShot(restartDelayMs, this, [this] {
        if (listenAll())
            Q_EMIT restarted();
    });
}

// listen() appends the port it binds, so _ports is emptied first to avoid duplicates. With 5555
// free and 6000 taken, 5555 is served, both stay in _ports for a later try, and the result is
// false.
bool FakePhone::listenAll()
{
    const QList<quint16> ports = std::exchange(_ports, {});
    bool all = true;
    for (const quint16 port : ports) {
        if (listen(port) == 0) {
            qWarning("fake phone: port %u taken after the restart", unsigned(port));
            _ports << port;
            all = false;
        }
    }
    return all;
}
