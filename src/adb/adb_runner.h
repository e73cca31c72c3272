#pragma once

#include "utils/process_setup.h"

#include <QByteArray>
#include <QFlags>
#include <QString>
#include <QStringList>

#include <QCoroTask>

// How one adb run ended.
struct AdbRun {
    bool ok = false; // started and ended within the time-out and the output cap
    QString error;   // why not, when !ok: the platform's reason or "timed out after ..."
    bool started = false;
    bool timedOut = false;
    int exitCode = 0; // meaningful when ok
    QString stdOut;   // decoded as the run's flags say; empty with AdbRunner::Bytes
    QString stdErr;
    QByteArray rawOut; // set with AdbRunner::Bytes only
    QByteArray rawErr;
};

// The one way the program runs adb: bounded by a time-out and an output cap, logged or quiet,
// its failure reported or left to the caller, its output decoded one way or the other, chosen per
// call by flags. Cheap to copy: it holds only the program and the default time-out, and a run
// keeps its own copies, so the runner may be gone before the run ends.
class AdbRunner {
public:
    enum Flag {
        Quiet = 0,
        // "ADB [label] start: <command line>" before the run.
        LogStart = 0x1,
        // "ADB [label] exitCode=... stdout=... stderr=..." after it, or "ADB [label] failed: ...".
        LogEnd = 0x2,
        Logged = LogStart | LogEnd,
        // A failure goes to the debug print after the call's failure prefix.
        ReportFailure = 0x4,
        // Output in the local 8-bit code page rather than UTF-8 (what the quiet runs always read:
        // a Windows console's adb answers in it).
        LocalEncoding = 0x8,
        // Output kept as bytes, never decoded (a screenshot).
        Bytes = 0x10,
    };
    Q_DECLARE_FLAGS(Flags, Flag)

    struct Call {
        QStringList args;
        Flags flags = Quiet;
        QString label;         // the log's "ADB [label]"
        QStringList shownArgs; // the command line the log shows (a secret masked); empty: args
        QString failurePrefix; // with ReportFailure
        int timeoutMs = -1;    // -1: the runner's
        qint64 maxOutputBytes = kMaxProcessOutputBytes;
    };

    AdbRunner(QString program, int timeoutMs);

    QCoro::Task<AdbRun> run(Call call) const;

    // A command line as the log shows it: an argument with a blank in double quotes.
    static QString formatArgs(const QStringList &args);
    // Output as the log shows it: trimmed, CR LF as LF, at most 2000 characters.
    static QString truncateForLog(const QString &text);
    // "H:MM:SS.micros", as the log states a time-out.
    static QString formatTimeout(int milliseconds);
    // The log's lines around a run: "ADB [label] start: <command line>" and
    // "ADB [label] exitCode=<n> stdout="..." stderr="..."".
    static QString startLine(const QString &label, const QStringList &args);
    static QString endLine(const QString &label, int exitCode, const QString &out,
                           const QString &err);

private:
    QString _program;
    int _timeoutMs;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AdbRunner::Flags)
