#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

// One child process run: what to start and how long it may take.
struct ProcessSpec {
    QString program;
    QStringList arguments;
    QString nativeCommandLine;                      // Windows only, see Command::nativeCommandLine
    QString workingDirectory;                       // empty: the application's own
    std::optional<QProcessEnvironment> environment; // unset: the application's own
    int timeoutMs = 0;                              // 0: wait as long as the child runs
};

struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorString; // the platform's description when the child could not be run
};

// Runs the child to completion (or until the time-out, when the child alone is killed). Never
// blocks the event loop and never throws. A program that cannot be started answers at once.
QCoro::Task<ProcessResult> runProcess(ProcessSpec request);

// Kills every child that runProcess is still waiting for (each one only). Children started with
// startProcess are left running.
void stopRunningProcesses();

// Starts a child and leaves it running; its output is handed to onOutput chunk by chunk for as
// long as it lives. Completes once the child has started (true) or failed to start (false, with
// the reason in *error).
using OutputSink = std::function<void(const QByteArray &chunk)>;
QCoro::Task<bool> startProcess(ProcessSpec request, OutputSink onOutput, QString *error);
