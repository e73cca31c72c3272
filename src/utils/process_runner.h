#pragma once

#include "utils/process_setup.h"

#include <QByteArray>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>

struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorString; // the platform's description when the child could not be run
    // The child printed more than ProcessSpec::maxOutputBytes: it was killed, its partial output
    // dropped, and the run also counts as crashed (errorString "output exceeded 16 MiB"), so
    // every caller that treats a crash as a failure treats this one as a failure too.
    bool outputCapped = false;
};

// Runs the child to completion (or until the time-out or the output cap, when the child alone
// is killed). Never blocks the event loop and never throws. A program that cannot be started
// answers at once.
// child, when given, is set to the running child, so that its owner can kill it (that child
// only) before it ends; it turns null once the run is over. A killed child's run counts as
// crashed.
QCoro::Task<ProcessResult> runProcess(ProcessSpec request, QPointer<QProcess> *child = nullptr);

// Kills every child that runProcess is still waiting for (each one only). Children started with
// startProcess are left running.
void stopRunningProcesses();

// Starts a child and leaves it running; its output is handed to onOutput chunk by chunk for as
// long as it lives. Completes once the child has started (true) or failed to start (false, with
// the reason in *error).
// onExit, when given, hears the child's exit code once it has ended (a crash counts as its code).
// child, when given, is set to the started child, so that its owner can end it later; it turns
// null once the child has ended.
using OutputSink = std::function<void(const QByteArray &chunk)>;
using ExitSink = std::function<void(int exitCode)>;
QCoro::Task<bool> startProcess(ProcessSpec request, OutputSink onOutput, QString *error,
                               ExitSink onExit = {}, QPointer<QProcess> *child = nullptr);
