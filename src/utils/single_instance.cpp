#include "single_instance.h"

#include "logger.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdio>

namespace {
constexpr char activateRequest[] = "activate";
constexpr char shownAnswer[] = "shown";
constexpr char closingAnswer[] = "closing";
// A closing program answers once more after it has gone; a vanished one leaves nothing. Three
// rounds cover a closing program followed by a start that won the race for its place.
constexpr int claimRounds = 3;

SingleInstance::Claim notAnswered()
{
    // Before the log exists: this reaches the terminal or the starting program's pipe, if any
    // (written directly: a Windows window program's qWarning goes to the debugger only).
    std::fputs("Pelmora Desktop already runs for this user but does not answer.\n", stderr);
    std::fflush(stderr);
    return SingleInstance::Claim::NotAnswered;
}
} // namespace

SingleInstance::SingleInstance(const SingleInstanceAddress &address, QObject *parent)
    : QObject(parent), _address(address)
{
    connect(&_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            answer(socket);
        }
    });
}

SingleInstance::~SingleInstance() = default;

SingleInstanceAddress SingleInstance::addressForThisUser()
{
    return singleInstanceAddress(
        hostPlatform(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
}

SingleInstance::Claim SingleInstance::claim()
{
    for (int round = 0; round < claimRounds; ++round) {
        QLocalSocket socket;
        {
            // Two first starts at once would both find nobody, and the later one would put its
            // socket file in place of the earlier one's, which then listens where nobody finds
            // it. Without the lock (a folder that cannot be written) the start goes on unguarded.
            QLockFile lock(_address.lockFile);
            lock.tryLock(5000);
            socket.connectToServer(_address.serverName);
            if (!socket.waitForConnected(2000)) {
                // A live program that is too busy to take the call must not lose its address.
                if (socket.error() == QLocalSocket::SocketTimeoutError)
                    return notAnswered();
                // Refused: the socket file of a program that was killed. (Listening with access
                // options replaces it by a rename too, on Unix; this does not rely on that.)
                if (_address.leavesStaleFile)
                    QLocalServer::removeServer(_address.serverName);
                _server.setSocketOptions(QLocalServer::UserAccessOption);
                // Failing to listen costs only the hand-over; the program itself still runs.
                _server.listen(_address.serverName);
                return Claim::First;
            }
        }
        switch (ask(socket)) {
        case Answer::Shown:
            return Claim::HandedOver;
        case Answer::Silent:
            return notAnswered();
        case Answer::Closing:
            // The closing program keeps the line open until its process ends.
            if (socket.state() != QLocalSocket::UnconnectedState &&
                !socket.waitForDisconnected(closingTimeoutMs))
                return notAnswered();
            break;
        case Answer::NoProgram:
            break;
        }
    }
    return notAnswered();
}

SingleInstance::Answer SingleInstance::ask(QLocalSocket &socket)
{
    const QDeadlineTimer deadline(answerTimeoutMs);
    socket.write(QByteArray(activateRequest) + '\n');
    while (!socket.canReadLine()) {
        if (socket.state() == QLocalSocket::UnconnectedState)
            return Answer::NoProgram; // it ended before it answered
        if (!socket.waitForReadyRead(int(deadline.remainingTime())) && deadline.hasExpired())
            return Answer::Silent;
    }
    const QByteArray answer = socket.readLine().trimmed();
    if (answer == shownAnswer)
        return Answer::Shown;
    if (answer == closingAnswer)
        return Answer::Closing;
    return Answer::Silent;
}

void SingleInstance::setActivationHandler(std::function<bool()> handler)
{
    _activate = std::move(handler);
    if (!_server.isListening())
        Logger::log(QStringLiteral("Later starts will run programs of their own: ") +
                    _server.errorString());
}

void SingleInstance::answer(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        if (socket->readLine().trimmed() != activateRequest) {
            socket->disconnectFromServer();
            return;
        }
        const bool shown = !_activate || _activate();
        socket->write(QByteArray(shown ? shownAnswer : closingAnswer) + '\n');
        socket->flush();
        if (shown)
            socket->disconnectFromServer();
    }
}
