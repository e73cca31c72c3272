#include "bridge_fixture.h"
#include "double_sandbox.h"

#include "adb/adb_manager.h"
#include "utils/logger.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(QList<ConnectInfo>)
using KillAnswers = QMap<QString, QPair<int, QString>>;

namespace {
ConnectInfo device(const QString &serial, bool connectable, const QString &model, bool wifi)
{
    return ConnectInfo{serial, connectable, model, wifi};
}

QJsonObject hang(const QStringList &args)
{
    QJsonObject rule{{"args", QJsonArray::fromStringList(args)}, {"hang", true}};
    return rule;
}

} // namespace

// ADBManager through its real child-process path, with the tool double as adb.
class TestAdbManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void parseDevices_data();
    void parseDevices();
    void parseIpAddress_data();
    void parseIpAddress();
    void logForms();
    void guardedRunLogsAndReturnsWholeOutput();
    void guardedRunKillsItsHungChild();
    void missingAdbGivesNeutralAnswers();
    void shellCommandAndDeviceListing();
    void addressLookupFallsBackToIfconfig();
    void managerDestroyedMidQueryStartsNothingMore_data();
    void managerDestroyedMidQueryStartsNothingMore();
    void shutdownSweep_data();
    void shutdownSweep();
    void linuxSweepEndsOnlyOurAdb_data();
    void linuxSweepEndsOnlyOurAdb();
    void shutdownWithoutAdbSkipsTheSweep();
    void everyCallIsBounded_data();
    void everyCallIsBounded();
    void childEndedBySignalReportsItsExitCode();

private:
    QStringList logLines() const;
    std::unique_ptr<BridgeFixture> _bridge;
    DoubleSandbox *_box = nullptr;
    std::unique_ptr<ADBManager> _adb;
    QString _previousDir;
};

void TestAdbManager::init()
{
    _bridge = std::make_unique<BridgeFixture>();
    _box = &_bridge->box;
    _adb = std::make_unique<ADBManager>(hostPlatform());
    _adb->adbPath = _box->installAdb();
    // Where the sweep's stand-ins are met first (installSystemStandIn).
    _previousDir = QDir::currentPath();
    QDir::setCurrent(_box->root());
}

void TestAdbManager::cleanup()
{
    QDir::setCurrent(_previousDir);
    _adb.reset();
    _bridge.reset();
}

QStringList TestAdbManager::logLines() const
{
    return _bridge->logLines();
}

void TestAdbManager::parseDevices_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QList<ConnectInfo>>("devices");
    QTest::newRow("header only") << "List of devices attached\n\n" << QList<ConnectInfo>{};
    QTest::newRow("usb device")
        << "List of devices attached\nR58M123ABC     device usb:1-4 product:x model:Pixel_7 "
           "device:panther transport_id:3\n\n"
        << QList<ConnectInfo>{device("R58M123ABC", true, "Pixel_7", true)};
    QTest::newRow("wifi device")
        << "192.168.1.23:5555\tdevice product:y model:SM_S918B:extra transport_id:4\n"
        << QList<ConnectInfo>{device("192.168.1.23:5555", true, "SM_S918B", false)};
    QTest::newRow("unauthorized without model")
        << "ABC unauthorized usb:1-4 transport_id:6\n"
        << QList<ConnectInfo>{device("ABC", false, "unknown", true)};
    QTest::newRow("two tokens are skipped") << "ABC device\nDEF unauthorized\n"
                                            << QList<ConnectInfo>{};
    QTest::newRow("other states are skipped")
        << "A offline usb:1\nB recovery usb:2\nC authorized usb:3\n"
        << QList<ConnectInfo>{device("C", false, "unknown", true)};
    QTest::newRow("daemon notices and CRLF")
        << "* daemon not running; starting now at tcp:5037\r\n* daemon started successfully\r\n"
           "List of devices attached\r\nR58M device usb:1 model:Galaxy_S24\r\n\r\n"
        << QList<ConnectInfo>{device("R58M", true, "Galaxy_S24", true)};
    QTest::newRow("address-like serial counts as wifi")
        << "999.1.1.1:5 device model:X\n"
        << QList<ConnectInfo>{device("999.1.1.1:5", true, "X", false)};
    QTest::newRow("leading blank shifts the tokens") << "  R58M device model:X\n"
                                                     << QList<ConnectInfo>{};
    QTest::newRow("leading blank before a state word gives no nameless phone")
        << " device usb:1 model:X\nR58M device usb:2 model:Y\n"
        << QList<ConnectInfo>{device("R58M", true, "Y", true)};
    QTest::newRow("order kept") << "B device model:b\nA device model:a\n"
                                << QList<ConnectInfo>{device("B", true, "b", true),
                                                      device("A", true, "a", true)};
}

void TestAdbManager::parseDevices()
{
    QFETCH(QString, output);
    QFETCH(QList<ConnectInfo>, devices);
    QCOMPARE(ADBManager::_parseDevicesOutput(output), devices);
}

void TestAdbManager::parseIpAddress_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("address");
    QTest::newRow("ip addr") << "3: wlan0: <BROADCAST,MULTICAST,UP>\n    inet 192.168.1.23/24 brd "
                                "192.168.1.255 scope global wlan0\n"
                             << "192.168.1.23";
    QTest::newRow("ifconfig inet addr form") << "wlan0 Link\n inet addr:192.168.1.5  Bcast"
                                             << "";
    QTest::newRow("first match wins") << "inet 10.0.0.2/8\ninet 192.168.1.9/24"
                                      << "10.0.0.2";
    QTest::newRow("nothing") << "Device \"wlan0\" does not exist."
                             << "";
}

void TestAdbManager::parseIpAddress()
{
    QFETCH(QString, output);
    QFETCH(QString, address);
    QCOMPARE(ADBManager::_parseIpAddress(output), address);
}

void TestAdbManager::logForms()
{
    QCOMPARE(ADBManager::_formatArgs({"-s", "X", "shell", "wm size", "a\"b"}),
             QStringLiteral("-s X shell \"wm size\" a\"b"));
    QCOMPARE(ADBManager::_truncateForLog("  a\r\nb \n"), QStringLiteral("a\nb"));
    const QString exact(2000, u'x');
    QCOMPARE(ADBManager::_truncateForLog(exact), exact);
    QCOMPARE(ADBManager::_truncateForLog(exact + u'y'), exact + QStringLiteral("...<truncated>"));
    QCOMPARE(ADBManager::formatTimeout(8000), QStringLiteral("0:00:08.000000"));
    QCOMPARE(ADBManager::formatTimeout(400), QStringLiteral("0:00:00.400000"));
}

void TestAdbManager::guardedRunLogsAndReturnsWholeOutput()
{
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
    QVERIFY(result);
    QCOMPARE(result->exitCode, 3);
    QCOMPARE(result->stdOut, QStringLiteral("  package:/data/app/base.apk\r\n"));
    // "pm path" arrived as one argument.
    QCOMPARE(_box->callsOf("adb").last(), (QStringList{"-s", "R58M", "shell", "pm path"}));

    const auto whole = QCoro::waitFor(_adb->_runAdbCommand("big", {"big"}));
    QVERIFY(whole);
    QCOMPARE(whole->stdOut, big);

    const QStringList lines = logLines();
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
    _box->setScenario({{"adb", QJsonArray{hang({"-s", "R58M", "shell", "pm"})}}});
    _adb->timeoutMs = 400;
    const auto result = QCoro::waitFor(_adb->_runAdbCommand("pm", {"-s", "R58M", "shell", "pm"}));
    QVERIFY(!result);
    const QList<QJsonObject> calls = _box->journal();
    QCOMPARE(calls.size(), 1);
    const qint64 pid = calls.first().value("pid").toInteger();
    QTRY_VERIFY(!DoubleSandbox::processAlive(pid));
    QCOMPARE(logLines(), (QStringList{"ADB [pm] start: -s R58M shell pm",
                                      "ADB [pm] failed: ADB [pm] timed out after 0:00:00.400000"}));
}

void TestAdbManager::missingAdbGivesNeutralAnswers()
{
    _adb->adbPath = _box->root() + QStringLiteral("/nowhere/adb");
    QVERIFY(!QCoro::waitFor(_adb->_runAdbCommand("x", {"x"})));
    const QString shell = QCoro::waitFor(_adb->runShellCommand("R58M", "wm size"));
    QVERIFY2(shell.startsWith(QStringLiteral("Error running shell command: ")), qPrintable(shell));
    const auto devices = QCoro::waitFor(_adb->getDetailedDevicesInfo());
    QVERIFY(devices && devices->isEmpty());
    QCOMPARE(QCoro::waitFor(_adb->getDeviceIpAddress("R58M")), QString());
    const QStringList lines = logLines();
    QVERIFY(lines.at(1).startsWith(QStringLiteral("ADB [x] failed: ")));
    QVERIFY(lines.filter(QStringLiteral("Error running shell command [wm size]: ")).size() == 1);
    QVERIFY(lines.filter(QStringLiteral("Error fetching detailed devices info: ")).size() == 1);
    QVERIFY(lines.filter(QStringLiteral("Error getting IP address for serial [R58M]: ")).size() ==
            1);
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
    QCOMPARE(QCoro::waitFor(_adb->runShellCommand("R58M", "getprop ro.build.version.sdk")),
             QStringLiteral("35"));
    const auto devices = QCoro::waitFor(_adb->getDetailedDevicesInfo());
    QVERIFY(devices);
    QCOMPARE(*devices, QList<ConnectInfo>{device("R58M", true, "A", true)});
    // A listing that hangs is given up, so a poll cannot pile up children.
    _box->setScenario({{"adb", QJsonArray{hang({"devices", "-l"})}}});
    _adb->timeoutMs = 300;
    QVERIFY(!QCoro::waitFor(_adb->getDetailedDevicesInfo()));
}

void TestAdbManager::addressLookupFallsBackToIfconfig()
{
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
    QTest::addColumn<QString>("query");
    QTest::newRow("address lookup") << "address";
    QTest::newRow("companion app search") << "app";
    QTest::newRow("shutdown sweep") << "shutdown";
}

// A query of several runs outlives a manager destroyed while its first run is out (a window
// closed mid-poll): the runs after it must not be started from the freed manager.
void TestAdbManager::managerDestroyedMidQueryStartsNothingMore()
{
    QFETCH(QString, query);
    _box->installSystemStandIn(QStringLiteral("tasklist"));
    // Every answer sends the query on to its next run.
    _box->setScenario({{"adb", QJsonArray{QJsonObject{{"exit", 1}}}},
                       {"tasklist", QJsonArray{QJsonObject{{"exit", 0}}}}});
    auto adb = std::make_unique<ADBManager>(Platform::Windows);
    adb->adbPath = _adb->adbPath;
    QCoro::Task<> running = [](ADBManager *adb, QString query) -> QCoro::Task<> {
        if (query == QLatin1String("address"))
            co_await adb->getDeviceIpAddress(QStringLiteral("R58M"));
        else if (query == QLatin1String("app"))
            co_await adb->findCompanionApp(QStringLiteral("R58M"), false);
        else
            co_await adb->terminateADB();
    }(adb.get(), query);
    adb.reset(); // the first child is still running: its end comes through the event loop
    QCoro::waitFor(std::move(running));
    QCOMPARE(_box->callsOf("adb").size(), 1);
    QVERIFY(_box->callsOf("tasklist").isEmpty());
}

void TestAdbManager::shutdownSweep_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("lister");
    QTest::addColumn<QStringList>("listArgs");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("killer");
    QTest::addColumn<QList<QStringList>>("kills");
    QTest::newRow("windows") << int(Platform::Windows) << "tasklist"
                             << QStringList{"/FI", "IMAGENAME eq adb.exe", "/FO", "CSV", "/NH"}
                             << "\"adb.exe\",\"4120\",\"Console\",\"1\",\"12,345 K\"\r\n\r\n"
                                "\"adb.exe\",\"9876\",\"Console\",\"1\",\"8,000 K\"\r\n"
                             << "taskkill"
                             << QList<QStringList>{{"/F", "/PID", "4120"}, {"/F", "/PID", "9876"}};
    QTest::newRow("windows nothing running")
        << int(Platform::Windows) << "tasklist"
        << QStringList{"/FI", "IMAGENAME eq adb.exe", "/FO", "CSV", "/NH"}
        << "INFO: No tasks are running which match the specified criteria.\r\n"
        << "taskkill" << QList<QStringList>{};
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
    ADBManager adb(static_cast<Platform>(platform));
    adb.adbPath = _adb->adbPath;
    QVERIFY(!QCoro::waitFor(adb.terminateADB()));
    QCOMPARE(_box->callsOf("adb"), QList<QStringList>{{"kill-server"}});
    QCOMPARE(_box->callsOf(lister), QList<QStringList>{listArgs});
    QCOMPARE(_box->callsOf(killer), kills);
    QStringList expected{QStringLiteral("ADB kill-server result:  ")};
    for (const QStringList &kill : kills)
        expected << QStringLiteral("Terminated ADB process with PID: ") + kill.last();
    expected << QStringLiteral("ADB termination process completed.");
    QCOMPARE(logLines(), expected);
}

void TestAdbManager::linuxSweepEndsOnlyOurAdb_data()
{
    // kill's answer per process id: exit code and what it printed on stderr.
    QTest::addColumn<KillAnswers>("answers");
    QTest::addColumn<QStringList>("expected"); // log after the kill-server line
    QTest::newRow("both ended") << KillAnswers{}
                                << QStringList{"Terminated ADB process with PID: 4120",
                                               "Terminated ADB process with PID: 9876"};
    // A failed kill is not reported as done, and the next process is still tried.
    QTest::newRow("first already gone")
        << KillAnswers{{"4120", {1, "kill: (4120): No such process\n"}}}
        << QStringList{"Error terminating ADB process with PID: 4120: exit code 1, kill: (4120): "
                       "No such process",
                       "Terminated ADB process with PID: 9876"};
    QTest::newRow("second refused silently")
        << KillAnswers{{"9876", {1, ""}}}
        << QStringList{"Terminated ADB process with PID: 4120",
                       "Error terminating ADB process with PID: 9876: exit code 1"};
}

void TestAdbManager::linuxSweepEndsOnlyOurAdb()
{
    QFETCH(KillAnswers, answers);
    QFETCH(QStringList, expected);
    if (hostPlatform() == Platform::Windows)
        QSKIP("Linux's sweep over a /proc tree of symbolic links (Windows lists its processes "
              "with tasklist: shutdownSweep)");
    // A made-up process tree: our adb twice (once through a symlink to it), an IDE's adb, a
    // process that is not adb. The kill stand-in is first on PATH, so no real process is touched.
    const QDir root(_box->root());
    QVERIFY(root.mkpath("ide/platform-tools") && root.mkpath("usr/bin"));
    QFile ide(root.filePath("ide/platform-tools/adb"));
    QFile sleep(root.filePath("usr/bin/sleep"));
    QVERIFY(ide.open(QIODevice::WriteOnly) && sleep.open(QIODevice::WriteOnly));
    ide.close();
    sleep.close();
    const QMap<QString, QString> processes{
        {"4120", _adb->adbPath},
        {"9876", QFileInfo(_adb->adbPath).canonicalFilePath()},
        {"555", ide.fileName()},
        {"777", sleep.fileName()},
    };
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        QVERIFY(root.mkpath("proc/" + it.key()));
        QVERIFY(QFile::link(it.value(), root.filePath("proc/" + it.key() + "/exe")));
    }
    _box->installStandIn("pgrep");
    _box->installStandIn("kill");
    QJsonArray killRules;
    for (const QString &pid : {QStringLiteral("4120"), QStringLiteral("9876")}) {
        const QPair<int, QString> answer = answers.value(pid, {0, QString()});
        killRules << DoubleSandbox::rule({"-9", pid}, "", answer.first, answer.second);
    }
    _box->setScenario({
        {"adb", QJsonArray{DoubleSandbox::rule({"kill-server"}, "", 0, "")}},
        {"kill", killRules},
    });
    _adb->procRoot = root.filePath("proc");
    QVERIFY(!QCoro::waitFor(_adb->terminateADB()));
    QCOMPARE(_box->callsOf("adb"), QList<QStringList>{{"kill-server"}});
    QVERIFY(_box->callsOf("pgrep").isEmpty());
    QCOMPARE(_box->callsOf("kill"), (QList<QStringList>{{"-9", "4120"}, {"-9", "9876"}}));
    QCOMPARE(logLines(), QStringList{QStringLiteral("ADB kill-server result:  ")} + expected +
                             QStringList{QStringLiteral("ADB termination process completed.")});
}

void TestAdbManager::shutdownWithoutAdbSkipsTheSweep()
{
    const DoubleSandbox::SweepTools sweep = DoubleSandbox::sweepTools();
    _box->installSystemStandIn(sweep.lister);
    _box->installSystemStandIn(sweep.killer);
    _box->setScenario({{"*", QJsonArray{QJsonObject{{"exit", 0}}}}});
    _adb->adbPath = _box->root() + QStringLiteral("/missing/adb");
    const std::optional<QString> error = QCoro::waitFor(_adb->terminateADB());
    QVERIFY(error);
    QVERIFY(_box->journal().isEmpty());
    QCOMPARE(logLines().size(), 1);
    QVERIFY(logLines().first().startsWith(QStringLiteral("Error during ADB termination: ")));

    // A lister that cannot be run ends the sweep with its own line. Windows has its own
    // tasklist: a file of that name that is no program is met first and cannot be started.
    if (hostPlatform() == Platform::Windows) {
        QFile unrunnable(_box->root() + QStringLiteral("/tasklist.exe"));
        QVERIFY(unrunnable.open(QIODevice::WriteOnly | QIODevice::Truncate));
        unrunnable.write("not a program");
    }
    ADBManager windows(Platform::Windows);
    windows.adbPath = _box->installAdb();
    _box->setScenario({{"adb", QJsonArray{DoubleSandbox::rule({"kill-server"}, "")}}});
    QVERIFY(!QCoro::waitFor(windows.terminateADB()));
    QVERIFY(logLines().filter(QStringLiteral("Error terminating Windows ADB processes: ")).size() ==
            1);
}

void TestAdbManager::everyCallIsBounded_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("diagnostic");
    QTest::newRow("shell") << "shell"
                           << "Error running shell command \\[wm size\\]: timed out";
    QTest::newRow("process check") << "ps"
                                   << "Error checking process .*: timed out";
    QTest::newRow("app launch") << "launch"
                                << "Error launching app .*: timed out";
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
        QVERIFY(!QCoro::waitFor(_adb->isProcessRunning("R58M", "com.tessvane.master")));
    } else if (call == u"launch") {
        QVERIFY(QCoro::waitFor(_adb->launchApp("R58M")).startsWith("Error: timed out"));
    } else {
        const AdbConnection result =
            call == u"tcpip"     ? QCoro::waitFor(_adb->setDeviceTcpIp("R58M", "5555"))
            : call == u"connect" ? QCoro::waitFor(_adb->connectToDevice("192.168.1.2", "5555"))
                                 : QCoro::waitFor(_adb->disconnectToDevice("192.168.1.2:5555"));
        QCOMPARE(result.status, AdbConnection::Failed);
        QVERIFY(result.message.startsWith("timed out after 0:00:00.300000"));
    }
    QCOMPARE(logLines().filter(QRegularExpression(diagnostic)).size(), 1);
    // The hung child itself is gone.
    const qint64 pid = _box->journal().constFirst().value("pid").toInteger();
    QTRY_VERIFY(!DoubleSandbox::processAlive(pid));
}

void TestAdbManager::childEndedBySignalReportsItsExitCode()
{
    _box->setScenario({{"adb", QJsonArray{QJsonObject{{"stdout", "partial\n"}, {"signal", 15}}}}});
    const auto result = QCoro::waitFor(_adb->_runAdbCommand("ps", {"-s", "R58M", "shell", "ps"}));
    QVERIFY(result);
    QCOMPARE(result->stdOut, QStringLiteral("partial\n"));
    const QString end = logLines().last();
    QVERIFY2(end.startsWith(QStringLiteral("ADB [ps] exitCode=")), qPrintable(end));
}

QTEST_GUILESS_MAIN(TestAdbManager)
#include "test_adb_manager.moc"
