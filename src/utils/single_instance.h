#pragma once

#include "platform.h"

#include <QLocalServer>
#include <QObject>

#include <functional>

class QLocalSocket;

// One program per user. The first start listens on a local socket named after the user's
// documents folder; a later start asks that program to bring its window forward and ends
// before it has logged or run anything.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // no program of this user runs: this one goes on (and answers later starts)
        HandedOver,  // the running program has brought its window forward
        NotAnswered, // a program listens but did not answer in time (hung)
    };

    explicit SingleInstance(const SingleInstanceAddress &address, QObject *parent = nullptr);
    ~SingleInstance() override;

    // This user's address on this machine.
    static SingleInstanceAddress addressForThisUser();

    // Blocks for as long as it takes to hear the running program, before any event loop runs.
    Claim claim();

    // What answers a later start: brings the window forward and says so, or returns false while
    // the program is closing (the later start then waits for this one to end and starts anew).
    // Before a handler is set, a later start is told the window is coming.
    void setActivationHandler(std::function<bool()> handler);
    bool isListening() const { return _server.isListening(); }

    // How long a later start waits for the running program's answer, and for a closing one to end
    // (the window manager lets a shutdown run for 10 s at most).
    int answerTimeoutMs = 10000;
    int closingTimeoutMs = 20000;

private:
    enum class Answer { NoProgram, Shown, Closing, Silent };
    Answer ask(QLocalSocket &socket);
    void answer(QLocalSocket *socket);

    SingleInstanceAddress _address;
    QLocalServer _server;
    std::function<bool()> _activate;
};
