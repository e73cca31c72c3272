/*
 * Runs the program as a child process against tool doubles. The constructor installs the doubles,
 * their scenario and the home's folders, and start() launches a child whose environment points at
 * them. Tests then read its log and the doubles' journal. The destructor ends the children before
 * the members holding those folders go.
 */
#include "program_sandbox.h"

#include "utils/platform.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

// Members are built in declaration order: _home needs _box.root(), and _folders needs _home.
ProgramSandbox::ProgramSandbox(const QString &home)
    : _box(QStringLiteral(TOOL_DOUBLE_PATH)),
      _home(home.isEmpty() ? _box.root() + QStringLiteral("/home") : home), _folders(_home)
{
    _box.installAdb();
    _box.installScrcpy();
    // The shutdown's sweep must meet stand-ins: the real one ends every adb on the machine.
    const DoubleSandbox::SweepTools sweep = DoubleSandbox::sweepTools();
    _box.installSystemStandIn(sweep.lister);
    _box.installSystemStandIn(sweep.killer);
    _box.setScenario(scenario());
    QDir().mkpath(QFileInfo(logPath()).absolutePath());
    QFile log(logPath());
    // Created only when missing, since WriteOnly truncates: a second sandbox on the same home
    // keeps the first one's lines.
    if (!log.exists())
        log.open(QIODevice::WriteOnly);
    QDir().mkpath(runtimeFolder());
    // Mode 0700, as XDG requires of a runtime folder.
    QFile::setPermissions(runtimeFolder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

ProgramSandbox::~ProgramSandbox()
{
    for (const std::unique_ptr<QProcess> &program : _programs) {
        if (program->state() == QProcess::NotRunning)
            continue;
        program->terminate();
        if (!program->waitForFinished(15000))
            program->kill();
        program->waitForFinished();
    }
}

QJsonObject ProgramSandbox::scenario(int killServerDelayMs)
{
    QJsonObject killServer = DoubleSandbox::rule({"kill-server"}, "");
    if (killServerDelayMs > 0)
        killServer.insert("delayMs", killServerDelayMs);
    // The double takes the first matching rule, so an adb call starting with -s gets the inet line
    // whatever follows. pgrep reports 31337, but the kill double just exits with 0, so no process
    // is signalled.
    return {
        {"adb",
         QJsonArray{
             DoubleSandbox::rule(
                 {"devices", "-l"},
                 "List of devices attached\nR58M123ABC device usb:1-4 model:SM_S921B\n\n"),
             QJsonObject{{"prefix", QJsonArray{"-s"}}, {"stdout", "inet 192.168.1.23/24"}},
             killServer,
         }},
        {"pgrep", QJsonArray{DoubleSandbox::rule({"-x", "adb"}, "31337\n")}},
        {"kill", QJsonArray{QJsonObject{{"exit", 0}}}},
        // Windows: no adb listed, so nothing is ended.
        {"tasklist", QJsonArray{QJsonObject{{"exit", 0}}}},
        {"taskkill", QJsonArray{QJsonObject{{"exit", 0}}}},
    };
}

QString ProgramSandbox::firstPollLine()
{
    // Repeats the serial and address from scenario(); change them together.
    return QStringLiteral("Ips: {R58M123ABC: 192.168.1.23}");
}

QString ProgramSandbox::log() const
{
    QFile file(logPath());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

bool ProgramSandbox::journalIsEmpty() const
{
    return _box.journal().isEmpty();
}

QProcess &ProgramSandbox::start()
{
    QProcessEnvironment env = _box.environment();
    env.insert("HOME", _home);
    env.remove("XDG_CONFIG_HOME");
    env.insert("XDG_RUNTIME_DIR", runtimeFolder());
    // Windows has no offscreen platform; there the program draws in a real window.
    if (hostPlatform() != Platform::Windows)
        env.insert("QT_QPA_PLATFORM", "offscreen");
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(env);
    program->setWorkingDirectory(_box.root());
    program->setProgram(QStringLiteral(PELMORA_EXECUTABLE));
    program->start();
    // Held by pointer, so references returned earlier stay valid when the vector grows.
    _programs.push_back(std::move(program));
    return *_programs.back();
}
