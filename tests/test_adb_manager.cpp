/*
 * Runs ADBManager against a scripted adb: setScenario() fixes what adb and the sweep's tools
 * answer, the manager starts them as child processes, and the test compares the returned value,
 * the journal of calls and the log lines. QCoro::waitFor() runs the event loop until a task ends,
 * so a child's output and exit can arrive while the test waits. init() builds a new fixture for
 * each test and each data row and cleanup() drops it, so no scenario or timeout carries over.
 * Tests that depend on a platform build their own manager and take over only adbPath.
 */
#include "adb_fixture.h"
#include "double_sandbox.h"
#include "phone_scenario.h"

#include "adb/adb_manager.h"
#include "utils/logger.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {
using PhoneScenario::serial;
using PhoneScenario::shellArgs;

// Builds an expected listing entry; the arguments are in the order of ConnectInfo's members.
ConnectInfo device(const QString &serial, bool connectable, const QString &model, bool wifi)
{
    return ConnectInfo{serial, connectable, model, wifi};
}

} // namespace

// ADBManager through its real child-process path, with the tool double as adb.
class TestAdbManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void guardedRunLogsAndReturnsWholeOutput();
    void guardedRunKillsItsHungChild();
    void missingAdbGivesNeutralAnswers();
    void shellCommandAndDeviceListing();
    void addressLookupFallsBackToIfconfig();
    void managerDestroyedMidQueryStartsNothingMore_data();
    void managerDestroyedMidQueryStartsNothingMore();
    void shutdownSweep_data();
    void shutdownSweep();
    void shutdownWithoutAdbSkipsTheSweep();
    void everyCallIsBounded_data();
    void everyCallIsBounded();
    void childEndedBySignalReportsItsExitCode();
    void displayMetrics_data();
    void displayMetrics();
    void apiLevel_data();
    void apiLevel();
    void processListIsSearchedWhole();

private:
    QStringList logLines() const { return _fixture->logLines(); }
    std::unique_ptr<AdbFixture> _fixture;
    // Both pointers lead into _fixture and own nothing; they hold from init() until cleanup()
    // resets the fixture, and init() sets them anew.
    DoubleSandbox *_box = nullptr;
    ADBManager *_adb = nullptr;
    QString _previousDir;
};

void TestAdbManager::init()
{
    _fixture = std::make_unique<AdbFixture>();
    _box = &_fixture->box;
    _adb = _fixture->adb.get();
    // Where the sweep's stand-ins are met first (installSystemStandIn).
    _previousDir = QDir::currentPath();
    QDir::setCurrent(_box->root());
}

void TestAdbManager::cleanup()
{
    // Leaves the sandbox root before the fixture goes, because Windows does not delete a directory
    // that is still a process's current one.
    QDir::setCurrent(_previousDir);
    _fixture.reset();
}

void TestAdbManager::guardedRunLogsAndReturnsWholeOutput()
{
    // Longer than the 2000 characters the log line shows, with a recognisable end, so a result cut
    // short like the log would fail the comparison.
    const QString big = QString(2500, u'p') + QStringLiteral("\r\nend");
    _box->setScenario(
        {{"adb", QJsonArray{
                     QJsonObject{{"args", QJsonArray{"-s", "R58M", "shell", "pm path"}},
                                 {"stdout", "  package:/data/app/base.apk\r\n"},
                                 {"stderr", "warn\r\n"},
                                 {"exit", 3}},
                     QJsonObject{{"args", QJsonArray{"big"}}, {"stdout", big}},
                 }}});
    const auto result =
        QCoro::waitFor(_adb->_runAdbCommand("pm path", {"-s", "R58M", "shell", "pm path"}));
    // Exit code 3 is still an answer: the result is empty when the run itself fails, as by a
    // timeout or a missing program, not when adb reports an error.
    QVERIFY(result);
    QCOMPARE(result->exitCode, 3);
    // The result keeps the leading spaces and the CRLF; only the logged copy below is trimmed.
    QCOMPARE(result->stdOut, QStringLiteral("  package:/data/app/base.apk\r\n"));
    // "pm path" arrived as one argument.
    QCOMPARE(_box->callsOf("adb").last(), (QStringList{"-s", "R58M", "shell", "pm path"}));

    const auto whole = QCoro::waitFor(_adb->_runAdbCommand("big", {"big"}));
    QVERIFY(whole);
    QCOMPARE(whole->stdOut, big);

    const QStringList lines = logLines();
    // The log puts quotes around an argument that contains a space, so "pm path" can be told from
    // two arguments.
    QCOMPARE(lines.at(0), QStringLiteral("ADB [pm path] start: -s R58M shell \"pm path\""));
    QCOMPARE(lines.at(1),
             QStringLiteral(
                 "ADB [pm path] exitCode=3 stdout=\"package:/data/app/base.apk\" stderr=\"warn\""));
    QCOMPARE(lines.at(2), QStringLiteral("ADB [big] start: big"));
    QCOMPARE(lines.at(3), QStringLiteral("ADB [big] exitCode=0 stdout=\"") + QString(2000, u'p') +
                              QStringLiteral("...<truncated>\" stderr=\"\""));
}

void TestAdbManager::guardedRunKillsItsHungChild()
{
    _box->setScenario(
        {{"adb", QJsonArray{DoubleSandbox::hangRule({"-s", "R58M", "shell", "pm"})}}});
    // The limit shows up again in the expected log text: 400 ms is written as 0:00:00.400000.
    _adb->timeoutMs = 400;
    const auto result = QCoro::waitFor(_adb->_runAdbCommand("pm", {"-s", "R58M", "shell", "pm"}));
    QVERIFY(!result);
    const QList<QJsonObject> calls = _box->journal();
    QCOMPARE(calls.size(), 1);
    // The double writes its own process id to the journal, which gives the test a handle on the
    // child after the manager has let go of it.
    const qint64 pid = calls.first().value("pid").toInteger();
    // Polled, since the system may report the process as ended slightly later than the query
    // returns.
    QTRY_VERIFY(!DoubleSandbox::processAlive(pid));
    QCOMPARE(logLines(), (QStringList{"ADB [pm] start: -s R58M shell pm",
                                      "ADB [pm] failed: ADB [pm] timed out after 0:00:00.400000"}));
}

void TestAdbManager::missingAdbGivesNeutralAnswers()
{
    // No such file exists, so the child cannot even start. Each query below must turn that into
    // its own neutral value and a log line.
    _adb->adbPath = _box->root() + QStringLiteral("/nowhere/adb");
    QVERIFY(!QCoro::waitFor(_adb->_runAdbCommand("x", {"x"})));
    const QString shell = QCoro::waitFor(_adb->runShellCommand("R58M", "wm size"));
    QVERIFY2(shell.startsWith(QStringLiteral("Error running shell command: ")), qPrintable(shell));
    const auto devices = QCoro::waitFor(_adb->getDetailedDevicesInfo());
    // A listing that could not start gives an empty list, whereas one that timed out gives no
    // value at all, as shellCommandAndDeviceListing() checks. Callers can tell the two apart.
    QVERIFY(devices && devices->isEmpty());
    QCOMPARE(QCoro::waitFor(_adb->getDeviceIpAddress("R58M")), QString());
    const QStringList lines = logLines();
    // Index 1, because the first line is the start message, logged before the failure is known.
    QVERIFY(lines.at(1).startsWith(QStringLiteral("ADB [x] failed: ")));
    QVERIFY(lines.filter(QStringLiteral("Error running shell command [wm size]: ")).size() == 1);
    QVERIFY(lines.filter(QStringLiteral("Error fetching detailed devices info: ")).size() == 1);
    QVERIFY(lines.filter(QStringLiteral("Error getting IP address for serial [R58M]: ")).size() ==
            1);

    // The device queries answer with zeros and false.
    const QMap<QString, int> metrics = QCoro::waitFor(_adb->getDisplayMetrics(serial));
    // Reads the three values in a fixed order, so that one comparison covers them all.
    QCOMPARE((QList<int>{metrics["width"], metrics["height"], metrics["dpi"]}),
             (QList<int>{0, 0, 0}));
    QCOMPARE(QCoro::waitFor(_adb->getApiLevel(serial)), 0);
    QVERIFY(!QCoro::waitFor(_adb->isProcessRunning(serial, "com.tessvane.master")));
    QVERIFY(!logLines()
                 .filter(QRegularExpression("^Error checking process \\[com.tessvane.master\\] on "
                                            "device \\[R58M123ABC\\]: .+"))
                 .isEmpty());
}

void TestAdbManager::shellCommandAndDeviceListing()
{
    _box->setScenario(
        {{"adb",
          QJsonArray{
              DoubleSandbox::rule({"-s", "R58M", "shell", "getprop ro.build.version.sdk"},
                                  "35\r\n"),
              DoubleSandbox::rule({"devices", "-l"},
                                  "List of devices attached\nR58M device model:A\n", 1, "noise"),
          }}});
    // runShellCommand() trims the answer, "35\r\n" to "35", unlike _runAdbCommand(), which hands
    // it over raw.
    QCOMPARE(QCoro::waitFor(_adb->runShellCommand("R58M", "getprop ro.build.version.sdk")),
             QStringLiteral("35"));
    const auto devices = QCoro::waitFor(_adb->getDetailedDevicesInfo());
    QVERIFY(devices);
    // The listing's row counts although "noise" and a 1 came with it. The expected entry has wifi
    // set even though the serial R58M is not an address.
    QCOMPARE(*devices, QList<ConnectInfo>{device("R58M", true, "A", true)});
    // A listing that hangs is given up, so a poll cannot pile up children.
    _box->setScenario({{"adb", QJsonArray{DoubleSandbox::hangRule({"devices", "-l"})}}});
    // Read when the next call runs, so the limit can be lowered on a manager that has already been
    // used.
    _adb->timeoutMs = 300;
    QVERIFY(!QCoro::waitFor(_adb->getDetailedDevicesInfo()));
}

void TestAdbManager::addressLookupFallsBackToIfconfig()
{
    // For R58M the first answer holds no address, so ifconfig is asked as well; for P7 the first
    // answer is enough and "/24" is cut off. That makes two runs plus one, the three calls counted
    // at the end.
    _box->setScenario(
        {{"adb", QJsonArray{
                     DoubleSandbox::rule({"-s", "R58M", "shell", "ip", "addr", "show", "wlan0"},
                                         "nothing here"),
                     DoubleSandbox::rule({"-s", "R58M", "shell", "ifconfig", "wlan0"},
                                         "wlan0 inet 10.1.2.3 mask"),
                     DoubleSandbox::rule({"-s", "P7", "shell", "ip", "addr", "show", "wlan0"},
                                         "inet 192.168.0.7/24"),
                 }}});
    QCOMPARE(QCoro::waitFor(_adb->getDeviceIpAddress("R58M")), QStringLiteral("10.1.2.3"));
    QCOMPARE(QCoro::waitFor(_adb->getDeviceIpAddress("P7")), QStringLiteral("192.168.0.7"));
    QCOMPARE(_box->callsOf("adb").size(), 3); // P7 needed no fallback
}

void TestAdbManager::managerDestroyedMidQueryStartsNothingMore_data()
{
    // The name picks the coroutine's branch in the test: "address" looks up the address, and the
    // other value runs the shutdown.
    QTest::addColumn<QString>("query");
    QTest::newRow("address lookup") << "address";
    QTest::newRow("shutdown sweep") << "shutdown";
}

// A query of several runs outlives a manager destroyed while its first run is out (a window
// closed mid-poll): the runs after it must not be started from the freed manager.
void TestAdbManager::managerDestroyedMidQueryStartsNothingMore()
{
    QFETCH(QString, query);
    // Put in place although it must not run: a sweep that went on would then leave a journal entry
    // and not reach the machine's own tool.
    _box->installSystemStandIn(QStringLiteral("tasklist"));
    // Every answer sends the query on to its next run.
    _box->setScenario({{"adb", QJsonArray{QJsonObject{{"exit", 1}}}},
                       {"tasklist", QJsonArray{QJsonObject{{"exit", 0}}}}});
    // A separate manager, since it is destroyed halfway and the fixture's must survive. With
    // Platform::Windows the sweep's next step would be tasklist.
    auto adb = std::make_unique<ADBManager>(Platform::Windows);
    adb->adbPath = _adb->adbPath;
    // The lambda captures nothing on purpose: it is a temporary, and a captured value would be
    // gone after the first suspension. Parameters are copied into the coroutine's frame. A QCoro
    // task starts at once, so the first child has been launched by the time this statement ends.
    QCoro::Task<> running = [](ADBManager *adb, QString query) -> QCoro::Task<> {
        if (query == QLatin1String("address"))
            co_await adb->getDeviceIpAddress(QStringLiteral("R58M"));
        else
            co_await adb->terminateADB();
    }(adb.get(), query);
    adb.reset(); // the first child is still running: its end comes through the event loop
    // The task must still finish although its manager is gone; a query left waiting for the freed
    // object would hang here.
    QCoro::waitFor(std::move(running));
    // One call in both rows: the address lookup never reaches ifconfig, and the shutdown stops
    // after kill-server, before any listing.
    QCOMPARE(_box->callsOf("adb").size(), 1);
    QVERIFY(_box->callsOf("tasklist").isEmpty());
}

void TestAdbManager::shutdownSweep_data()
{
    // The platform travels through the table as an int and is cast back to Platform in the test.
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("lister");
    QTest::addColumn<QStringList>("listArgs");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("killer");
    QTest::addColumn<QList<QStringList>>("kills");
    // Two processes with an empty line between them, which must not yield a kill. The comma in
    // "12,345 K" lies inside quotes and must not upset the reading of the PID field. Process ids
    // 4120 and 9876 then give one taskkill each, in listing order.
    QTest::newRow("windows") << int(Platform::Windows) << "tasklist"
                             << QStringList{"/FI", "IMAGENAME eq adb.exe", "/FO", "CSV", "/NH"}
                             << "\"adb.exe\",\"4120\",\"Console\",\"1\",\"12,345 K\"\r\n\r\n"
                                "\"adb.exe\",\"9876\",\"Console\",\"1\",\"8,000 K\"\r\n"
                             << "taskkill"
                             << QList<QStringList>{{"/F", "/PID", "4120"}, {"/F", "/PID", "9876"}};
}

void TestAdbManager::shutdownSweep()
{
    QFETCH(int, platform);
    QFETCH(QString, lister);
    QFETCH(QStringList, listArgs);
    QFETCH(QString, listing);
    QFETCH(QString, killer);
    QFETCH(QList<QStringList>, kills);
    // Stand-ins first on PATH: the real sweep would end every adb on this machine.
    _box->installSystemStandIn(lister);
    _box->installSystemStandIn(killer);
    _box->setScenario({
        {"adb", QJsonArray{DoubleSandbox::rule({"kill-server"}, "", 0, "")}},
        {lister, QJsonArray{DoubleSandbox::rule(listArgs, listing)}},
        {killer, QJsonArray{QJsonObject{{"exit", 0}}}},
    });
    // Built with the row's platform, which selects the tools to call; the fixture's manager only
    // lends its adb path.
    ADBManager adb(static_cast<Platform>(platform));
    adb.adbPath = _adb->adbPath;
    // An empty optional means the shutdown went through; a failure would carry its text.
    QVERIFY(!QCoro::waitFor(adb.terminateADB()));
    QCOMPARE(_box->callsOf("adb"), QList<QStringList>{{"kill-server"}});
    QCOMPARE(_box->callsOf(lister), QList<QStringList>{listArgs});
    // Compares the calls in order and in full, so an extra, missing or swapped kill fails.
    QCOMPARE(_box->callsOf(killer), kills);
    // kill-server printed nothing, so the message ends in the two spaces left around its empty
    // output.
    QStringList expected{QStringLiteral("ADB kill-server result:  ")};
    // The last argument of a kill is the PID, so the expected log lines follow from the expected
    // calls.
    for (const QStringList &kill : kills)
        expected << QStringLiteral("Terminated ADB process with PID: ") + kill.last();
    expected << QStringLiteral("ADB termination process completed.");
    QCOMPARE(logLines(), expected);
}

void TestAdbManager::shutdownWithoutAdbSkipsTheSweep()
{
    const DoubleSandbox::SweepTools sweep = DoubleSandbox::sweepTools();
    _box->installSystemStandIn(sweep.lister);
    _box->installSystemStandIn(sweep.killer);
    // "*" answers for whichever tool is called, so a stray run would succeed and show in the
    // journal.
    _box->setScenario({{"*", QJsonArray{QJsonObject{{"exit", 0}}}}});
    _adb->adbPath = _box->root() + QStringLiteral("/missing/adb");
    const std::optional<QString> error = QCoro::waitFor(_adb->terminateADB());
    QVERIFY(error);
    // When kill-server cannot start, the shutdown gives up at once: neither the lister nor the
    // killer has run, and the single log line is the error.
    QVERIFY(_box->journal().isEmpty());
    QCOMPARE(logLines().size(), 1);
    QVERIFY(logLines().first().startsWith(QStringLiteral("Error during ADB termination: ")));
}

void TestAdbManager::everyCallIsBounded_data()
{
    QTest::addColumn<QString>("call");
    // Holds a regular expression, not plain text, hence the escaped brackets in the first row;
    // ".*" covers the serial or address.
    QTest::addColumn<QString>("diagnostic");
    QTest::newRow("shell") << "shell"
                           << "Error running shell command \\[wm size\\]: timed out";
    QTest::newRow("process check") << "ps"
                                   << "Error checking process .*: timed out";
    QTest::newRow("tcpip") << "tcpip"
                           << "Error setting TCP IP for device .*: timed out";
    QTest::newRow("connect") << "connect"
                             << "Error connecting to device at .*: timed out";
    QTest::newRow("disconnect") << "disconnect"
                                << "Error disconnecting device .*: timed out";
}

void TestAdbManager::everyCallIsBounded()
{
    QFETCH(QString, call);
    QFETCH(QString, diagnostic);
    // A wedged adb answers nothing, ever.
    _box->setScenario({{"adb", QJsonArray{QJsonObject{{"hang", true}}}}});
    _adb->timeoutMs = 300;
    if (call == u"shell") {
        QVERIFY(QCoro::waitFor(_adb->runShellCommand("R58M", "wm size"))
                    .startsWith("Error running shell command: timed out"));
    } else if (call == u"ps") {
        // A timeout reads as "not running" here; only the log line checked below tells it from a
        // real no.
        QVERIFY(!QCoro::waitFor(_adb->isProcessRunning("R58M", "com.tessvane.master")));
    } else {
        // The three calls share a result type, and the conditional runs just the one chosen. A
        // name that matches none ends up at disconnect.
        const AdbConnection result =
            call == u"tcpip"     ? QCoro::waitFor(_adb->setDeviceTcpIp("R58M", "5555"))
            : call == u"connect" ? QCoro::waitFor(_adb->connectToDevice("192.168.1.2", "5555"))
                                 : QCoro::waitFor(_adb->disconnectToDevice("192.168.1.2:5555"));
        QCOMPARE(result.status, AdbConnection::Failed);
        // The message starts with the limit set above, 300 ms written as 0:00:00.300000.
        QVERIFY(result.message.startsWith("timed out after 0:00:00.300000"));
    }
    QCOMPARE(logLines().filter(QRegularExpression(diagnostic)).size(), 1);
    // The hung child itself is gone.
    const qint64 pid = _box->journal().constFirst().value("pid").toInteger();
    QTRY_VERIFY(!DoubleSandbox::processAlive(pid));
}

void TestAdbManager::childEndedBySignalReportsItsExitCode()
{
    // The child prints a line and then ends itself by signal 15, without a regular exit.
    _box->setScenario({{"adb", QJsonArray{QJsonObject{{"stdout", "partial\n"}, {"signal", 15}}}}});
    const auto result = QCoro::waitFor(_adb->_runAdbCommand("ps", {"-s", "R58M", "shell", "ps"}));
    QVERIFY(result);
    // What was written before the signal is kept, and the run counts as finished, not failed.
    QCOMPARE(result->stdOut, QStringLiteral("partial\n"));
    const QString end = logLines().last();
    // Compares only the start of the line, leaving the number itself open.
    QVERIFY2(end.startsWith(QStringLiteral("ADB [ps] exitCode=")), qPrintable(end));
}

void TestAdbManager::displayMetrics_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("density");
    QTest::addColumn<QList<int>>("expected");
    // Both answers carry two readings; the result must take 1440x3120 and 560 and ignore the
    // override values.
    QTest::newRow("physical wins over override")
        << "Physical size: 1440x3120\nOverride size: 1080x2340\n"
        << "Physical density: 560\nOverride density: 420\n"
        << QList<int>{1440, 3120, 560};
    // The metrics are all or nothing: 1080x2400 could be read, yet without a physical density
    // width and height are 0 too.
    QTest::newRow("density unreadable") << "Physical size: 1080x2400\n"
                                        << "Override density: 420\n"
                                        << QList<int>{0, 0, 0};
    QTest::newRow("size unreadable") << "error: no devices\n"
                                     << "Physical density: 440\n"
                                     << QList<int>{0, 0, 0};
}

void TestAdbManager::displayMetrics()
{
    QFETCH(QString, size);
    QFETCH(QString, density);
    QFETCH(QList<int>, expected);
    _box->setScenario(
        {{"adb", QJsonArray{DoubleSandbox::rule(shellArgs({"wm size"}), size),
                            DoubleSandbox::rule(shellArgs({"wm density"}), density)}}});
    const QMap<QString, int> metrics = QCoro::waitFor(_adb->getDisplayMetrics(serial));
    // QMap returns its keys sorted. All three must be present in the failing rows as well, so a
    // caller can read them without a check.
    QCOMPARE(metrics.keys(), (QStringList{"dpi", "height", "width"}));
    QCOMPARE((QList<int>{metrics["width"], metrics["height"], metrics["dpi"]}), expected);
    // Each asked once; both go out together, so their journal order is not fixed.
    QList<QStringList> calls = _box->callsOf("adb");
    // String lists compare element by element, so "wm density" sorts before "wm size" whichever
    // query was journalled first.
    std::sort(calls.begin(), calls.end());
    QCOMPARE(calls, (QList<QStringList>{shellArgs({"wm density"}), shellArgs({"wm size"})}));
}

void TestAdbManager::apiLevel_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("expected");
    // The line end must not spoil the number: "35\n" gives 35, while empty or non-numeric output
    // gives 0.
    QTest::newRow("level with line end") << "35\n" << 35;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not a number") << "unknown\n" << 0;
}

void TestAdbManager::apiLevel()
{
    QFETCH(QString, output);
    QFETCH(int, expected);
    _box->setScenario({{"adb", QJsonArray{DoubleSandbox::rule(
                                   shellArgs({"getprop ro.build.version.sdk"}), output)}}});
    QCOMPARE(QCoro::waitFor(_adb->getApiLevel(serial)), expected);
}

void TestAdbManager::processListIsSearchedWhole()
{
    // Only com.tessvane.core:i_helper is running, so the checks below search for pieces of that
    // one row.
    const QString ps =
        QStringLiteral("USER PID PPID VSZ RSS WCHAN ADDR S NAME\n"
                       "u0_a234 4120 612 1234 5678 0 0 S com.tessvane.core:i_helper\n");
    _box->setScenario({{"adb", QJsonArray{DoubleSandbox::rule(shellArgs({"ps"}), ps)}}});
    // Part of a longer name counts; the search is not per line or per word.
    QVERIFY(QCoro::waitFor(_adb->isProcessRunning(serial, "com.tessvane.core:i")));
    // Spans two columns, the state "S" and the start of the name, which a search by column would
    // miss.
    QVERIFY(QCoro::waitFor(_adb->isProcessRunning(serial, "S com.tessvane")));
    // Shares the prefix "com.tessvane." with the running process, which is not enough: the
    // searched text must occur as a whole.
    QVERIFY(!QCoro::waitFor(_adb->isProcessRunning(serial, "com.tessvane.master")));
}

// Creates a QCoreApplication without a GUI; the event loop it provides is what the child processes
// and waitFor() depend on.
QTEST_GUILESS_MAIN(TestAdbManager)
#include "test_adb_manager.moc"
