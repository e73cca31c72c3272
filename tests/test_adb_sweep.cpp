/*
 * Runs sweepAdbProcesses as it behaves on Windows and on Linux and checks which processes it ends
 * and what it logs. The platform is an argument, so the Windows path can be tested on another
 * host. That path takes process ids from tasklist's output; the Linux path takes them from the exe
 * links in a process tree built inside the sandbox. The current directory is shared by the whole
 * program: init moves it into the sandbox and cleanup puts it back.
 */
#include "adb_fixture.h"
#include "double_sandbox.h"

#include "adb/adb_manager.h"
#include "adb/adb_sweep.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QtTest>

using KillAnswers = QMap<QString, QPair<int, QString>>;

// What is left of adb after its server stopped, ended process by process: the lister and the
// killer are stand-ins first on PATH, so no real process on this machine is touched.
class TestAdbSweep : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void windowsSweep_data();
    void windowsSweep();
    void linuxSweepEndsOnlyOurAdb_data();
    void linuxSweepEndsOnlyOurAdb();
    void unrunnableListerEndsTheSweep();
    void linuxSweepWithoutAdbRunsNothing();

private:
    std::unique_ptr<AdbFixture> _fixture;
    // Must be read before init changes the directory, or cleanup would have nothing to return to.
    QString _previousDir;
};

void TestAdbSweep::init()
{
    _fixture = std::make_unique<AdbFixture>();
    // Where the sweep's stand-ins are met first (installSystemStandIn).
    _previousDir = QDir::currentPath();
    QDir::setCurrent(_fixture->box.root());
}

void TestAdbSweep::cleanup()
{
    // The directory is left before the fixture goes, because Windows does not delete a folder that
    // is some process's current directory.
    QDir::setCurrent(_previousDir);
    _fixture.reset();
}

void TestAdbSweep::windowsSweep_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QList<QStringList>>("kills");
    // The process id is the second field. The memory field has a comma inside its quotes and a
    // blank line separates the rows; neither may yield a wrong or extra id.
    QTest::newRow("two running") << "\"adb.exe\",\"4120\",\"Console\",\"1\",\"12,345 K\"\r\n\r\n"
                                    "\"adb.exe\",\"9876\",\"Console\",\"1\",\"8,000 K\"\r\n"
                                 << QList<QStringList>{{"/F", "/PID", "4120"},
                                                       {"/F", "/PID", "9876"}};
    // tasklist reports an empty result as a sentence, which must not be read as a row.
    QTest::newRow("nothing running")
        << "INFO: No tasks are running which match the specified criteria.\r\n"
        << QList<QStringList>{};
}

void TestAdbSweep::windowsSweep()
{
    QFETCH(QString, listing);
    QFETCH(QList<QStringList>, kills);
    DoubleSandbox &box = _fixture->box;
    // The filter is one argument although it contains blanks; the comparison below would fail if
    // it were split.
    const QStringList listArgs{"/FI", "IMAGENAME eq adb.exe", "/FO", "CSV", "/NH"};
    box.installSystemStandIn("tasklist");
    box.installSystemStandIn("taskkill");
    box.setScenario({
        {"tasklist", QJsonArray{DoubleSandbox::rule(listArgs, listing)}},
        {"taskkill", QJsonArray{QJsonObject{{"exit", 0}}}},
    });
    QCoro::waitFor(sweepAdbProcesses({Platform::Windows, _fixture->adb->adbPath}));
    QCOMPARE(box.callsOf("tasklist"), QList<QStringList>{listArgs});
    QCOMPARE(box.callsOf("taskkill"), kills);
    // The log is derived from the expected kills, whose last argument is the process id. With no
    // kills it must be empty.
    QStringList expected;
    for (const QStringList &kill : kills)
        expected << QStringLiteral("Terminated ADB process with PID: ") + kill.last();
    QCOMPARE(_fixture->logLines(), expected);
}

void TestAdbSweep::linuxSweepEndsOnlyOurAdb_data()
{
    // kill's answer per process id: exit code and what it printed on stderr.
    QTest::addColumn<KillAnswers>("answers");
    QTest::addColumn<QStringList>("expected");
    // No answers are given, so the test's default of exit code 0 and no message holds for both
    // processes.
    QTest::newRow("both ended") << KillAnswers{}
                                << QStringList{"Terminated ADB process with PID: 4120",
                                               "Terminated ADB process with PID: 9876"};
    // A failed kill is not reported as done, and the next process is still tried.
    QTest::newRow("first already gone")
        << KillAnswers{{"4120", {1, "kill: (4120): No such process\n"}}}
        << QStringList{"Error terminating ADB process with PID: 4120: exit code 1, kill: (4120): "
                       "No such process",
                       "Terminated ADB process with PID: 9876"};
    // With nothing on stderr the line ends after the exit code, with no dangling comma.
    QTest::newRow("second refused silently")
        << KillAnswers{{"9876", {1, ""}}}
        << QStringList{"Terminated ADB process with PID: 4120",
                       "Error terminating ADB process with PID: 9876: exit code 1"};
}

void TestAdbSweep::linuxSweepEndsOnlyOurAdb()
{
    QFETCH(KillAnswers, answers);
    QFETCH(QStringList, expected);
    if (hostPlatform() == Platform::Windows)
        QSKIP("Linux's sweep over a /proc tree of symbolic links (Windows lists its processes "
              "with tasklist: windowsSweep)");
    DoubleSandbox &box = _fixture->box;
    const QString adbPath = _fixture->adb->adbPath;
    // A made-up process tree: our adb twice (once through a symlink to it), an IDE's adb, a
    // process that is not adb.
    const QDir root(box.root());
    QVERIFY(root.mkpath("ide/platform-tools") && root.mkpath("usr/bin"));
    // These files stay empty: they only have to exist as link targets with paths other than our
    // adb's.
    QFile ide(root.filePath("ide/platform-tools/adb"));
    QFile sleep(root.filePath("usr/bin/sleep"));
    QVERIFY(ide.open(QIODevice::WriteOnly) && sleep.open(QIODevice::WriteOnly));
    ide.close();
    sleep.close();
    // 4120 points to the path the sweep is given and 9876 to the file that path resolves to. Both
    // must match, so comparing the two as plain text is not enough.
    const QMap<QString, QString> processes{
        {"4120", adbPath},
        {"9876", QFileInfo(adbPath).canonicalFilePath()},
        {"555", ide.fileName()},
        {"777", sleep.fileName()},
    };
    // Gives each process a directory named after its id with an exe link to its program, the
    // layout of Linux's /proc.
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        QVERIFY(root.mkpath("proc/" + it.key()));
        QVERIFY(QFile::link(it.value(), root.filePath("proc/" + it.key() + "/exe")));
    }
    // pgrep is installed so that a call to it would be recorded; the check after the sweep wants
    // none.
    box.installStandIn("pgrep");
    box.installStandIn("kill");
    QJsonArray killRules;
    for (const QString &pid : {QStringLiteral("4120"), QStringLiteral("9876")}) {
        // A process id missing from the row's answers gets exit code 0 and an empty stderr.
        const QPair<int, QString> answer = answers.value(pid, {0, QString()});
        killRules << DoubleSandbox::rule({"-9", pid}, "", answer.first, answer.second);
    }
    box.setScenario({{"kill", killRules}});
    // The third member replaces /proc, so the machine's real processes are not looked at.
    QCoro::waitFor(sweepAdbProcesses({Platform::Linux, adbPath, root.filePath("proc")}));
    QVERIFY(box.callsOf("pgrep").isEmpty());
    // The other program's adb (555) and sleep (777) must be left alone. The comparison also fixes
    // the order, 4120 before 9876.
    QCOMPARE(box.callsOf("kill"), (QList<QStringList>{{"-9", "4120"}, {"-9", "9876"}}));
    QCOMPARE(_fixture->logLines(), expected);
}

// A lister that cannot be run ends the sweep with its own line. Windows has its own tasklist: a
// file of that name that is no program is met first and cannot be started.
void TestAdbSweep::unrunnableListerEndsTheSweep()
{
    DoubleSandbox &box = _fixture->box;
    // On other hosts no tasklist is put in place, so starting it fails without further help.
    if (hostPlatform() == Platform::Windows) {
        QFile unrunnable(box.root() + QStringLiteral("/tasklist.exe"));
        QVERIFY(unrunnable.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed at the end of this block, so its content is written out before the
        // sweep tries to start it.
        unrunnable.write("not a program");
    }
    box.setScenario({{"*", QJsonArray{QJsonObject{{"exit", 0}}}}});
    QCoro::waitFor(sweepAdbProcesses({Platform::Windows, _fixture->adb->adbPath}));
    const QStringList lines = _fixture->logLines();
    // A failed QCOMPARE leaves the function, so first() below is not reached with an empty list.
    QCOMPARE(lines.size(), 1);
    // Only the start is compared, as the reason after it can differ between systems.
    QVERIFY2(lines.first().startsWith(QStringLiteral("Error terminating Windows ADB processes: ")),
             qPrintable(lines.first()));
    QVERIFY(box.journal().isEmpty());
}

void TestAdbSweep::linuxSweepWithoutAdbRunsNothing()
{
    DoubleSandbox &box = _fixture->box;
    box.installStandIn("kill");
    box.setScenario({{"*", QJsonArray{QJsonObject{{"exit", 0}}}}});
    const QString missing = box.root() + QStringLiteral("/missing/adb");
    // The sandbox's root serves as the process tree here. Without an adb file to compare with, the
    // sweep logs its one line and ends no process.
    QCoro::waitFor(sweepAdbProcesses({Platform::Linux, missing, box.root()}));
    QCOMPARE(_fixture->logLines(),
             QStringList{QStringLiteral("Error terminating ADB processes: adb not found at ") +
                         missing});
    QVERIFY(box.journal().isEmpty());
}

QTEST_GUILESS_MAIN(TestAdbSweep)
#include "test_adb_sweep.moc"
