/*
 * Builds a temporary folder tree in which each installed tool leads to one double program.
 * setScenario() writes the JSON file that tells the double what to answer, and the journal methods
 * read back which calls were made. A child finds the scenario and the installed tools through its
 * environment: environment() prepares one for a single child, while applyToCurrentProcess()
 * changes this process and the destructor changes it back. The journal is parsed anew on each
 * query, so an answer holds only for the moment it is asked.
 */
#include "double_sandbox.h"

#include "utils/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <csignal>
#endif

namespace {
QStringList argsOf(const QJsonObject &entry)
{
    QStringList args;
    for (const QJsonValue &arg : entry.value(QStringLiteral("args")).toArray())
        args.append(arg.toString());
    return args;
}
} // namespace

// The path is made absolute because a symbolic link with a relative target is resolved from the
// link's own folder, not from the current one. Problems are only printed here; a test learns of
// them through isValid().
DoubleSandbox::DoubleSandbox(const QString &doubleExecutable)
    : m_double(QFileInfo(doubleExecutable).absoluteFilePath())
{
    if (!QFileInfo(m_double).isExecutable())
        qWarning("DoubleSandbox: %s is not an executable", qPrintable(m_double));
    if (!m_dir.isValid())
        qWarning("DoubleSandbox: cannot create a temporary folder: %s",
                 qPrintable(m_dir.errorString()));
}

DoubleSandbox::~DoubleSandbox()
{
    // The saved values are filled in by applyToCurrentProcess() alone, so restoring without it
    // would overwrite PATH with an empty string.
    if (!m_applied)
        return;
    // Later tests must not see a scenario and bin folder that are about to vanish.
    if (m_hadScenarioEnv)
        qputenv(scenarioEnvName, m_oldScenarioEnv);
    else
        qunsetenv(scenarioEnvName);
    qputenv("PATH", m_oldPath);
}

bool DoubleSandbox::isValid() const
{
    return m_dir.isValid() && QFileInfo(m_double).isExecutable();
}

QString DoubleSandbox::root() const
{
    return m_dir.path();
}

QString DoubleSandbox::binDir() const
{
    return root() + QStringLiteral("/bin");
}

QString DoubleSandbox::scenarioPath() const
{
    return root() + QStringLiteral("/double-scenario.json");
}

QString DoubleSandbox::journalPath() const
{
    return root() + QStringLiteral("/journal.jsonl");
}

QString DoubleSandbox::adbRelativePath()
{
    return QStringLiteral("data/pelmora_assets/assets/adb_tools/%1/%2")
        .arg(platformFolder(hostPlatform()), executableName(hostPlatform(), QStringLiteral("adb")));
}

QString DoubleSandbox::scrcpyFolderRelativePath()
{
    return QStringLiteral("data/pelmora_assets/assets/scrcpy/") + platformFolder(hostPlatform());
}

QString DoubleSandbox::scrcpyRelativePath()
{
    return scrcpyFolderRelativePath() + QLatin1Char('/') +
           executableName(hostPlatform(), QStringLiteral("scrcpy"));
}

QString DoubleSandbox::installTool(const QString &relativePath, bool copy)
{
    // An absolute `relativePath` would come back unchanged and land outside root(), so callers
    // pass relative ones.
    QString target = QDir(root()).absoluteFilePath(relativePath);
    // The check ignores case: "tasklist" becomes "tasklist.exe", while "adb.EXE" stays as it is.
    if (hostPlatform() == Platform::Windows &&
        !target.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        target += QLatin1String(".exe");
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        qWarning("DoubleSandbox: cannot create the folder for %s", qPrintable(target));
        return QString();
    }
    // Neither QFile::copy nor QFile::link replaces an existing file, so a second install of the
    // same tool would fail without this. Removing a link leaves the double it points to alone.
    QFile::remove(target);
    // Windows has no symbolic links for programs (QFile::link makes a shortcut): a copy, which
    // finds its scenario from where it lies just the same.
    const bool installed = copy || hostPlatform() == Platform::Windows
                               ? QFile::copy(m_double, target)
                               : QFile::link(m_double, target);
    if (!installed) {
        qWarning("DoubleSandbox: cannot install %s", qPrintable(target));
        return QString();
    }
    return target;
}

QString DoubleSandbox::installAdb()
{
    return installTool(adbRelativePath(), true);
}

QString DoubleSandbox::installScrcpy()
{
    // The adb beside scrcpy is installed first, and if that fails scrcpy is not installed at all,
    // so a non-empty result means both are there.
    if (installTool(scrcpyFolderRelativePath() + QStringLiteral("/adb")).isEmpty())
        return QString();
    return installTool(scrcpyRelativePath());
}

QString DoubleSandbox::installStandIn(const QString &name)
{
    return installTool(QStringLiteral("bin/") + name);
}

QString DoubleSandbox::installInterpreterOnly(const QString &relativePath)
{
    const QString path = QDir(root()).absoluteFilePath(relativePath);
    // Only the file name is kept under real/, so "a/adb" and "b/adb" share real/adb and the later
    // install replaces the earlier one.
    const QString real = installTool(QStringLiteral("real/") + QFileInfo(path).fileName());
    if (real.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return QString();
    const bool windows = hostPlatform() == Platform::Windows;
    QFile file(windows ? path + QStringLiteral(".cmd") : path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("DoubleSandbox: cannot write %s", qPrintable(file.fileName()));
        return QString();
    }
    // In the batch file "@" keeps cmd from echoing the command into the output, and %* hands on
    // the arguments. In the script, exec puts the double in the shell's place, so the pid the
    // caller started is the double's own, and "$@" keeps an argument with spaces in one piece.
    if (windows)
        file.write("@\"" + QDir::toNativeSeparators(real).toUtf8() + "\" %*\r\n");
    else
        file.write("exec '" + real.toUtf8() + "' \"$@\"\n");
    file.close();
    // A newly written file has no execute bit on Linux. Without it the start would fail for lack
    // of permission, before the system looks at the file's format.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

void DoubleSandbox::installForApp()
{
    installAdb();
    installScrcpy();
    installSystemStandIn(sweepTools().lister);
    installSystemStandIn(sweepTools().killer);
    applyToCurrentProcess();
}

QString DoubleSandbox::installSystemStandIn(const QString &name)
{
    return hostPlatform() == Platform::Windows ? installTool(name) : installStandIn(name);
}

DoubleSandbox::SweepTools DoubleSandbox::sweepTools()
{
    if (hostPlatform() == Platform::Windows)
        return {QStringLiteral("tasklist"), QStringLiteral("taskkill")};
    return {QStringLiteral("pgrep"), QStringLiteral("kill")};
}

// Replaces the whole scenario rather than adding to it, so `tools` has to hold the rules for every
// tool still in use. A `t0` of 0 is written; only negative values are left out.
void DoubleSandbox::setScenario(const QJsonObject &tools, qint64 t0)
{
    QJsonObject scenario;
    scenario.insert(QStringLiteral("tools"), tools);
    if (t0 >= 0)
        scenario.insert(QStringLiteral("t0"), t0);

    // Atomic so a double started by a previous step never reads half a file.
    QSaveFile file(scenarioPath());
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("DoubleSandbox: cannot write %s", qPrintable(scenarioPath()));
        return;
    }
    file.write(QJsonDocument(scenario).toJson());
    // Only commit() moves the finished file to scenarioPath(), and it also reports write errors
    // from before. If it fails, the previous scenario stays in force.
    if (!file.commit())
        qWarning("DoubleSandbox: cannot save %s", qPrintable(scenarioPath()));
}

QJsonObject DoubleSandbox::rule(const QStringList &args, const QString &stdoutText, int exitCode,
                                const QString &stderrText)
{
    QJsonObject r;
    r.insert(QStringLiteral("args"), QJsonArray::fromStringList(args));
    r.insert(QStringLiteral("stdout"), stdoutText);
    if (!stderrText.isEmpty())
        r.insert(QStringLiteral("stderr"), stderrText);
    r.insert(QStringLiteral("exit"), exitCode);
    return r;
}

QJsonObject DoubleSandbox::hangRule(const QStringList &args)
{
    return {{QStringLiteral("args"), QJsonArray::fromStringList(args)},
            {QStringLiteral("hang"), true}};
}

QList<QJsonObject> DoubleSandbox::journal() const
{
    QList<QJsonObject> entries;
    QFile file(journalPath());
    // No journal file simply means no calls to report, so this is not worth a warning.
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QByteArray data = file.readAll();
    // A line without its newline is still being written by a running double.
    const qsizetype complete = data.lastIndexOf('\n') + 1;
    // With data `{"a":1}\n{"b"` the last newline is at index 7, so `complete` is 8 and the
    // fragment after it waits for a later read. With no newline at all, lastIndexOf gives -1 and
    // nothing is parsed. The split leaves an empty piece after the final newline, which the next
    // check skips.
    for (const QByteArray &line : data.left(complete).split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        // A line that fails to parse gives a null document, so this one test covers both broken
        // JSON and valid JSON that is not an object. The other lines are still returned.
        if (!doc.isObject()) {
            qWarning("DoubleSandbox: bad journal line: %s", line.constData());
            continue;
        }
        entries.append(doc.object());
    }
    return entries;
}

bool DoubleSandbox::processAlive(qint64 pid)
{
#ifdef Q_OS_WIN
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return false;
    DWORD code = 0;
    // OpenProcess can succeed for a process that has already ended while somebody still holds a
    // handle to it, so the exit code has to decide.
    const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
#else
    // Signal 0 delivers nothing; the call only checks that the process exists and may be
    // signalled.
    return ::kill(pid_t(pid), 0) == 0;
#endif
}

QList<QStringList> DoubleSandbox::scrcpyCasts() const
{
    QList<QStringList> calls = callsOf(QStringLiteral("scrcpy"));
    // Drops only calls whose whole argument list is "--version", however many there are. A call
    // that has it among other arguments stays.
    calls.removeAll(QStringList{QStringLiteral("--version")});
    return calls;
}

QList<QStringList> DoubleSandbox::callsOf(const QString &tool) const
{
    QList<QStringList> calls;
    for (const QJsonObject &entry : journal()) {
        if (entry.value(QStringLiteral("tool")).toString() != tool)
            continue;
        calls.append(argsOf(entry));
    }
    return calls;
}

// Also true when no such call is in the journal, so a test that expects one must look for it with
// callsOf() as well.
bool DoubleSandbox::callsEnded(const QString &tool, const QStringList &args) const
{
    for (const QJsonObject &entry : journal()) {
        if (entry.value(QStringLiteral("tool")).toString() != tool)
            continue;
        // Until reaped, an ended child is still a zombie that counts as running.
        if (argsOf(entry) == args && processAlive(entry.value(QStringLiteral("pid")).toInteger()))
            return false;
    }
    return true;
}

void DoubleSandbox::clearJournal()
{
    QFile::remove(journalPath());
}

QString DoubleSandbox::pathWithBinDir() const
{
    // Once applied, the process PATH already starts with binDir(); build from the saved one.
    const QByteArray oldPath = m_applied ? m_oldPath : qgetenv("PATH");
    const QString bin = QDir::toNativeSeparators(binDir());
    // An empty old PATH gets no separator, because an empty entry in PATH means the current folder
    // on Linux.
    return oldPath.isEmpty()
               ? bin
               : bin + pathListSeparator(hostPlatform()) + QString::fromLocal8Bit(oldPath);
}

QProcessEnvironment DoubleSandbox::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(scenarioEnvName), scenarioPath());
    // insert() replaces the inherited PATH, and pathWithBinDir() starts from the saved one, so
    // binDir() is not put in front twice after applyToCurrentProcess().
    env.insert(QStringLiteral("PATH"), pathWithBinDir());
    return env;
}

void DoubleSandbox::applyToCurrentProcess()
{
    // The old values are saved on the first call only. A second save would record the sandbox's
    // own values, and the destructor would then restore those.
    if (!m_applied) {
        m_hadScenarioEnv = qEnvironmentVariableIsSet(scenarioEnvName);
        m_oldScenarioEnv = qgetenv(scenarioEnvName);
        m_oldPath = qgetenv("PATH");
        m_applied = true;
    }
    const QString path = pathWithBinDir();
    qputenv(scenarioEnvName, QFile::encodeName(scenarioPath()));
    qputenv("PATH", QFile::encodeName(path));
}
