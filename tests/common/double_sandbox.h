#pragma once

// A throw-away folder in which the tool double stands in for adb, scrcpy and
// the process tools, laid out the way the program expects to find them.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class DoubleSandbox {
public:
    static constexpr const char *scenarioEnvName = "PELMORA_DOUBLE_SCENARIO";

    explicit DoubleSandbox(const QString &doubleExecutable);
    ~DoubleSandbox(); // undoes applyToCurrentProcess()

    DoubleSandbox(const DoubleSandbox &) = delete;
    DoubleSandbox &operator=(const DoubleSandbox &) = delete;

    bool isValid() const;
    QString root() const;
    QString binDir() const;
    QString scenarioPath() const;
    QString journalPath() const;

    // Where the program looks for its tools under its working directory, on this platform:
    // data/pelmora_assets/assets/adb_tools/<linux|windows>/adb[.exe] and scrcpy's folder.
    static QString adbRelativePath();
    static QString scrcpyFolderRelativePath();
    static QString scrcpyRelativePath();

    // Symlink the double to root()/relativePath (Windows: a copy, named with ".exe"); returns
    // the absolute path, or an empty string on failure.
    QString installTool(const QString &relativePath, bool copy = false);
    // A copy on every platform: the shutdown sweep ends the processes of the adb file itself
    // (a symlink resolved), and a link would make every other test's doubles that file too.
    QString installAdb();
    QString installScrcpy();                     // also puts scrcpy's own adb beside it
    QString installStandIn(const QString &name); // root()/bin/<name>
    // A tool at root()/relativePath that cannot be started directly but that the platform's
    // command interpreter runs, handing over to the double (installed at root()/real/): on Linux
    // a script without "#!" (exec format error); on Windows a batch file beside the returned,
    // extensionless path, which only cmd's search finds. Returns the path to start.
    QString installInterpreterOnly(const QString &relativePath);
    // A stand-in for one of the system's own programs (the shutdown sweep's tasklist, taskkill,
    // kill), placed where a program naming it without a path meets it before the real one:
    // binDir() on Linux. Windows looks in the starting program's folder and the current folder
    // before its system folder, and through PATH only after that: there it goes into root(),
    // which a test makes the current folder of whoever starts the tool.
    QString installSystemStandIn(const QString &name);
    // The shutdown sweep's tools on this platform, to be installed with installSystemStandIn so
    // that no test ends a real adb: Windows lists with tasklist and ends with taskkill; Linux
    // reads its own processes from /proc and only kills (a pgrep stand-in shows no lister runs).
    struct SweepTools {
        QString lister;
        QString killer;
    };
    static SweepTools sweepTools();
    // What the whole program meets: adb, scrcpy and the sweep's tools, and this process pointed
    // at them (applyToCurrentProcess).
    void installForApp();

    // tools: {"adb": [rule, ...], "*": [...]}. t0 < 0 leaves it out, so the
    // double uses the scenario file's modification time.
    void setScenario(const QJsonObject &tools, qint64 t0 = -1);

    // Rule answering exactly `args` with the given output and exit code.
    static QJsonObject rule(const QStringList &args, const QString &stdoutText, int exitCode = 0,
                            const QString &stderrText = QString());
    // Rule for exactly `args` whose call never ends by itself.
    static QJsonObject hangRule(const QStringList &args);

    QList<QJsonObject> journal() const;
    // Whether the process of a journal entry's "pid" still runs.
    static bool processAlive(qint64 pid);
    QList<QStringList> callsOf(const QString &tool) const;
    // scrcpy's calls other than its "--version" question: the casts.
    QList<QStringList> scrcpyCasts() const;
    void clearJournal();
    // Every call of `tool` with exactly `args` so far has ended and been reaped by its parent
    // (its process is gone), so its parent has heard of its end.
    bool callsEnded(const QString &tool, const QStringList &args) const;

    // Current environment with the scenario variable set and binDir() first on PATH.
    QProcessEnvironment environment() const;
    void applyToCurrentProcess();

private:
    QString pathWithBinDir() const;

    QTemporaryDir m_dir;
    QString m_double;
    bool m_applied = false;
    bool m_hadScenarioEnv = false;
    QByteArray m_oldScenarioEnv;
    QByteArray m_oldPath;
};
