#pragma once

// The real executable started headless as a person starts it: from a working directory that
// holds the tool double as adb and scrcpy (one listed phone), with a HOME whose log file exists,
// so every line is written. Two sandboxes given one HOME are two starts by the same user.

#include "double_sandbox.h"
#include "user_folders.h"

#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <memory>
#include <vector>

class ProgramSandbox {
public:
    // An empty home is made inside the sandbox.
    explicit ProgramSandbox(const QString &home = {});
    // Ends (as a session end would) every program it started that still runs.
    ~ProgramSandbox();

    ProgramSandbox(const ProgramSandbox &) = delete;
    ProgramSandbox &operator=(const ProgramSandbox &) = delete;

    // The phone R58M123ABC (192.168.1.23) and the shutdown's tools; `killServerDelayMs` makes
    // adb's shutdown take that long.
    static QJsonObject scenario(int killServerDelayMs = 0);
    // The log line of the first device poll.
    static QString firstPollLine();

    DoubleSandbox &box() { return _box; }
    const DoubleSandbox &box() const { return _box; }
    QString home() const { return _home; }
    QString documents() const { return _home + QStringLiteral("/Documents"); }
    // The user's private runtime folder (XDG_RUNTIME_DIR), inside the home.
    QString runtimeFolder() const { return _home + QStringLiteral("/run"); }
    QString logPath() const { return documents() + QStringLiteral("/Pelmora/log.txt"); }
    QString log() const;
    // No tool was run from this sandbox.
    bool journalIsEmpty() const;

    // A new start of the program; check waitForStarted on it.
    QProcess &start();

private:
    DoubleSandbox _box;
    QString _home;
    // Windows reads the Documents folder from the registry, not from HOME.
    UserFolders _folders;
    std::vector<std::unique_ptr<QProcess>> _programs;
};
