#include "double_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtGlobal>

#include <csignal>

namespace {
QStringList argsOf(const QJsonObject &entry)
{
    QStringList args;
    for (const QJsonValue &arg : entry.value(QStringLiteral("args")).toArray())
        args.append(arg.toString());
    return args;
}
} // namespace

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

QString DoubleSandbox::installTool(const QString &relativePath)
{
    const QString target = QDir(root()).absoluteFilePath(relativePath);
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        qWarning("DoubleSandbox: cannot create the folder for %s", qPrintable(target));
        return QString();
    }
    QFile::remove(target);
    if (!QFile::link(m_double, target)) {
        qWarning("DoubleSandbox: cannot link %s", qPrintable(target));
        return QString();
    }
    return target;
}

QString DoubleSandbox::installAdb()
{
    return installTool(QStringLiteral("data/pelmora_assets/assets/adb_tools/linux/adb"));
}

QString DoubleSandbox::installScrcpy()
{
    if (installTool(QStringLiteral("data/pelmora_assets/assets/scrcpy/linux/adb")).isEmpty())
        return QString();
    return installTool(QStringLiteral("data/pelmora_assets/assets/scrcpy/linux/scrcpy"));
}

QString DoubleSandbox::installStandIn(const QString &name)
{
    return installTool(QStringLiteral("bin/") + name);
}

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

QList<QJsonObject> DoubleSandbox::journal() const
{
    QList<QJsonObject> entries;
    QFile file(journalPath());
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QByteArray data = file.readAll();
    // A line without its newline is still being written by a running double.
    const qsizetype complete = data.lastIndexOf('\n') + 1;
    for (const QByteArray &line : data.left(complete).split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (!doc.isObject()) {
            qWarning("DoubleSandbox: bad journal line: %s", line.constData());
            continue;
        }
        entries.append(doc.object());
    }
    return entries;
}

QList<QStringList> DoubleSandbox::scrcpyCasts() const
{
    QList<QStringList> calls = callsOf(QStringLiteral("scrcpy"));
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

bool DoubleSandbox::callsEnded(const QString &tool, const QStringList &args) const
{
    for (const QJsonObject &entry : journal()) {
        if (entry.value(QStringLiteral("tool")).toString() != tool)
            continue;
        // Until reaped, an ended child is still a zombie that answers the signal 0.
        if (argsOf(entry) == args && ::kill(pid_t(entry.value(QStringLiteral("pid")).toInteger()), 0) == 0)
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
    return oldPath.isEmpty() ? binDir()
                             : binDir() + QLatin1Char(':') + QString::fromLocal8Bit(oldPath);
}

QProcessEnvironment DoubleSandbox::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(scenarioEnvName), scenarioPath());
    env.insert(QStringLiteral("PATH"), pathWithBinDir());
    return env;
}

void DoubleSandbox::applyToCurrentProcess()
{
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
