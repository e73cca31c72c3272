#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

class QProcess;

// How much a child run to completion may print, stdout and stderr together. A device listing
// or a package list is a few kilobytes; past this the tool is misbehaving (a 100 MB listing
// once took 20 s on the UI thread and 2 GB of memory) and its output is not worth reading.
inline constexpr qint64 kMaxProcessOutputBytes = 16 * 1024 * 1024;

// One child process run: what to start and how long it may take.
struct ProcessSpec {
    QString program;
    QStringList arguments;
    QString nativeCommandLine;                      // Windows only, see Command::nativeCommandLine
    QString workingDirectory;                       // empty: the application's own
    std::optional<QProcessEnvironment> environment; // unset: the application's own
    int timeoutMs = 0;                              // 0: wait as long as the child runs
    qint64 maxOutputBytes = kMaxProcessOutputBytes; // stdout + stderr; past it, see outputCapped
};

// Gives the process the program, arguments, folder and environment it is to start with. On
// Windows a native command line, when set, is handed over verbatim. Kept apart from the runner,
// which needs coroutines, so that the Windows test program can start children exactly as the
// program does.
void configureProcess(QProcess &process, const ProcessSpec &request);
