/*
 * Checks the companion app's calls by letting a tool double play adb: a test sets a scenario of
 * scripted answers, runs one CompanionApp call, then compares the result with the calls the double
 * recorded and the lines that were logged. The scenario must be set before the call, since the
 * double answers from it. Coroutines are run to their end with QCoro::waitFor, apart from the test
 * that destroys the manager while a search is under way. The fixture and the app are built anew
 * for each test and table row, so calls and log lines do not carry over.
 */
#include "adb_fixture.h"
#include "double_sandbox.h"
#include "phone_scenario.h"

#include "adb/adb_manager.h"
#include "companion/companion_app.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

namespace {
using PhoneScenario::serial;
using PhoneScenario::shellArgs;

const QString package = QStringLiteral("com.tessvane.master");

// Gives the adb arguments of one install check, numbered from 1 in the order the search tries
// them, so a test can list the first n expected calls with a simple loop. Any number outside 1 to
// 4 gives the fifth check.
QStringList checkArgs(int check)
{
    switch (check) {
    case 1:
        return shellArgs({"pm", "path", "--user", "0", package});
    case 2:
        return shellArgs({"pm", "list", "packages", "--user", "0", package});
    case 3:
        return shellArgs({"cmd", "package", "list", "packages", "--user", "0", package});
    case 4:
        // The same listing as check 2 but without naming a user.
        return shellArgs({"pm", "list", "packages", package});
    default:
        return shellArgs({"dumpsys", "package", package});
    }
}
} // namespace

// The companion app's identity, install checks, launch and scripts, through adb played by the
// tool double.
class TestCompanionApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and, for those with a table, before each row.
    void init();
    void cleanup();
    void identity();
    void installCheck_data();
    void installCheck();
    void timedOutCheck_data();
    void timedOutCheck();
    void processesAreReadOnceForBoth();
    void launchAppAnswersTheActivityManager();
    void scripts_data();
    void scripts();
    void missingAdbGivesNeutralAnswers();
    void launchIsBounded();
    void managerDestroyedMidSearchStartsNothingMore();

private:
    // Declared before the app, so that it is also destroyed after it if cleanup() has not run.
    std::unique_ptr<AdbFixture> _fixture;
    std::unique_ptr<CompanionApp> _app;
};

void TestCompanionApp::init()
{
    _fixture = std::make_unique<AdbFixture>();
    _app = std::make_unique<CompanionApp>(_fixture->adb.get());
}

void TestCompanionApp::cleanup()
{
    // The app was given a plain pointer to the fixture's adb manager, so it goes first.
    _app.reset();
    _fixture.reset();
}

// Pins the names and the order of the checks that the other tests and the phone's side depend on;
// a change to one of these strings has to be made here on purpose.
void TestCompanionApp::identity()
{
    QCOMPARE(CompanionApp::package(), package);
    QCOMPARE(CompanionApp::firstActivity(),
             QStringLiteral("com.tessvane.master/com.tessvane.master.SplashActivity"));
    QCOMPARE(CompanionApp::coreProcess(), QStringLiteral("com.tessvane.core:i"));
    QCOMPARE(CompanionApp::storeAddress(),
             QStringLiteral("https://play.google.com/store/apps/details?id=com.tessvane.master"));
    // The order counts as well as the content: installCheck() expects a search to run these from
    // the first and stop at a hit.
    QList<QStringList> checks;
    for (const CompanionApp::PackageCheck &check : CompanionApp::packageChecks(serial))
        checks << check.args;
    QCOMPARE(checks, (QList<QStringList>{checkArgs(1), checkArgs(2), checkArgs(3), checkArgs(4),
                                         checkArgs(5)}));
}

void TestCompanionApp::installCheck_data()
{
    QTest::addColumn<QJsonArray>("rules");
    QTest::addColumn<bool>("installed");
    // How many checks the search should run before it answers: the number of the one that finds
    // the package, or 5 when none does.
    QTest::addColumn<int>("checksRun");
    QTest::addColumn<QString>("lastLine");

    // The log names the command that found the package with the package argument left off, so each
    // row adds just the rest.
    const QString found = QStringLiteral("Found package [com.tessvane.master] using ");
    QTest::newRow("path found") << QJsonArray{DoubleSandbox::rule(
                                       checkArgs(1),
                                       "package:/data/app/~~x/com.tessvane.master-1/base.apk\n")}
                                << true << 1 << found + "pm path --user 0";
    // A failed exit code outweighs the output: the path is printed, but the search still goes on
    // to check 2.
    QTest::newRow("path printed but exit 1")
        << QJsonArray{DoubleSandbox::rule(checkArgs(1),
                                          "package:/data/app/~~x/com.tessvane.master-1/base.apk\n",
                                          1),
                      DoubleSandbox::rule(checkArgs(2), "package:com.tessvane.master\n")}
        << true << 2 << found + "pm list packages --user 0";
    // The debug build's name begins with the wanted one, so a plain substring search would report
    // it as installed. The last answer also contains the exact name, inside an error text, and
    // must not count either; all five checks run and the result is false.
    QTest::newRow("only the debug build listed")
        << QJsonArray{DoubleSandbox::rule(checkArgs(1), "", 1),
                      DoubleSandbox::rule(checkArgs(2), "package:com.tessvane.master.debug\n"),
                      DoubleSandbox::rule(checkArgs(3), "package:com.tessvane.master.debug\n"),
                      DoubleSandbox::rule(checkArgs(4), "package:com.tessvane.master.debug\n"),
                      DoubleSandbox::rule(checkArgs(5),
                                          "Unable to find package: com.tessvane.master\n")}
        << false << 5 << "Package not found after all checks: com.tessvane.master";
    QTest::newRow("found by cmd package")
        << QJsonArray{DoubleSandbox::rule(checkArgs(1), "", 1),
                      DoubleSandbox::rule(checkArgs(2), "", 1),
                      DoubleSandbox::rule(checkArgs(3), "package:com.tessvane.master\n")}
        << true << 3 << found + "cmd package list packages --user 0";
    // The four listings fail, and dumpsys gives the name in brackets instead of after "package:",
    // so this answer has to be recognised by its own form.
    QTest::newRow("found by dumpsys")
        << QJsonArray{DoubleSandbox::rule(checkArgs(1), "", 1),
                      DoubleSandbox::rule(checkArgs(2), "", 1),
                      DoubleSandbox::rule(checkArgs(3), "", 1),
                      DoubleSandbox::rule(checkArgs(4), "", 1),
                      DoubleSandbox::rule(checkArgs(5),
                                          "Packages:\n  Package [com.tessvane.master] (3f2a1c):\n")}
        << true << 5 << found + "dumpsys package";
}

void TestCompanionApp::installCheck()
{
    QFETCH(QJsonArray, rules);
    QFETCH(bool, installed);
    QFETCH(int, checksRun);
    QFETCH(QString, lastLine);
    _fixture->box.setScenario({{"adb", rules}});
    QCOMPARE(QCoro::waitFor(_app->isAppInstalled(serial)), installed);
    QList<QStringList> expected;
    for (int check = 1; check <= checksRun; ++check)
        expected << checkArgs(check);
    // Comparing the whole list shows both the order and the stop: with checksRun 3 the calls must
    // be checks 1, 2 and 3, with none after the hit.
    QCOMPARE(_fixture->box.callsOf("adb"), expected);
    QCOMPARE(_fixture->logLines().last(), lastLine);
}

void TestCompanionApp::timedOutCheck_data()
{
    QTest::addColumn<bool>("stopWhenSilent");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("checksRun");
    // The install check of a press goes on to the next way of asking; the cast's stops, since a
    // phone that let one check hang would most likely let the next one hang too.
    QTest::newRow("goes on") << false << int(PhoneAnswer::Yes) << 2;
    // The result is NoAnswer, not a "no": a phone that stayed silent has not said that the app is
    // missing.
    QTest::newRow("stops when silent") << true << int(PhoneAnswer::NoAnswer) << 1;
}

void TestCompanionApp::timedOutCheck()
{
    QFETCH(bool, stopWhenSilent);
    QFETCH(int, answer);
    QFETCH(int, checksRun);
    // Keeps the hanging check short. The log line expected below spells out this limit as
    // 0:00:00.300000, so the two must be changed together.
    _fixture->adb->timeoutMs = 300;
    _fixture->box.setScenario(
        {{"adb", QJsonArray{DoubleSandbox::hangRule(checkArgs(1)),
                            DoubleSandbox::rule(checkArgs(2), "package:com.tessvane.master\n")}}});
    QCOMPARE(int(QCoro::waitFor(_app->findCompanionApp(serial, stopWhenSilent))), answer);
    // Check 2 would find the package in both rows, so the count shows whether the search went on:
    // 2 calls when it did, 1 when it stopped at the silence.
    QCOMPARE(_fixture->box.callsOf("adb").size(), checksRun);
    const QStringList lines = _fixture->logLines();
    QVERIFY(lines.contains(
        "ADB [pm path --user 0] failed: ADB [pm path --user 0] timed out after 0:00:00.300000"));
    if (!stopWhenSilent)
        QCOMPARE(lines.last(),
                 "Found package [com.tessvane.master] using pm list packages --user 0");
}

// One reading of the process list serves both questions, the app and its core process, so they are
// answered from the same moment and cost one adb run.
void TestCompanionApp::processesAreReadOnceForBoth()
{
    _fixture->box.setScenario(
        {{"adb", QJsonArray{DoubleSandbox::rule(
                     shellArgs({"ps"}), "USER PID NAME\nu0_a1 100 com.tessvane.master\n")}}});
    const ProcessListing listing = QCoro::waitFor(_app->readProcesses(serial));
    QVERIFY(listing.contains(CompanionApp::package()));
    QVERIFY(!listing.contains(CompanionApp::coreProcess()));
    // Two lookups were made above, yet a single ps call is recorded: contains() works on the text
    // already read.
    QCOMPARE(_fixture->box.callsOf("adb"), QList<QStringList>{shellArgs({"ps"})});
}

void TestCompanionApp::launchAppAnswersTheActivityManager()
{
    const QStringList launch =
        shellArgs({"am", "start", "-n", "com.tessvane.master/com.tessvane.master.SplashActivity"});
    _fixture->box.setScenario(
        {{"adb", QJsonArray{DoubleSandbox::rule(
                     launch, "Starting: Intent { cmp=com.tessvane.master/.SplashActivity }\n")}}});
    // The double's output ends with a newline and the answer does not, so the text comes back
    // trimmed.
    QCOMPARE(QCoro::waitFor(_app->launchApp(serial)),
             "Starting: Intent { cmp=com.tessvane.master/.SplashActivity }");
    QCOMPARE(_fixture->box.callsOf("adb"), QList<QStringList>{launch});
}

void TestCompanionApp::scripts_data()
{
    // The enum is carried as an int and cast back in scripts().
    QTest::addColumn<int>("script");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("command");
    QTest::newRow("activate")
        << int(CompanionApp::Script::Activate) << "Activating device: Pixel_7"
        << "sh /sdcard/Android/data/com.tessvane.master/files/exe/activate.sh";
    QTest::newRow("deactivate")
        << int(CompanionApp::Script::Deactivate) << "Deactivating device: Pixel_7"
        << "sh /sdcard/Android/data/com.tessvane.master/files/exe/deactivate.sh";
}

void TestCompanionApp::scripts()
{
    QFETCH(int, script);
    QFETCH(QString, line);
    QFETCH(QString, command);
    _fixture->box.setScenario({{"adb", QJsonArray{QJsonObject{{"exit", 0}}}}});
    // The log line uses the name Pixel_7, while adb is still addressed by the serial.
    _app->runCompanionScript(ConnectInfo{serial, true, "Pixel_7", true},
                             CompanionApp::Script(script));
    // Checked without waiting: the line is already there when runCompanionScript() returns,
    // whether or not adb has run by then.
    QCOMPARE(_fixture->logLines(), QStringList{line});
    // Started without waiting: the call is seen once the double runs.
    QTRY_COMPARE(_fixture->box.callsOf("adb"), QList<QStringList>{shellArgs({command})});
    // Waits for the end too, so that the child is not still running when cleanup() takes the
    // fixture away.
    QTRY_VERIFY(_fixture->box.callsEnded("adb", shellArgs({command})));
}

void TestCompanionApp::missingAdbGivesNeutralAnswers()
{
    // A path where no program exists, so adb fails to start at all, unlike a run that exits with
    // an error or hangs.
    _fixture->adb->adbPath = _fixture->box.root() + QStringLiteral("/nowhere/adb");
    QVERIFY(!QCoro::waitFor(_app->isAppInstalled(serial)));
    // The answered flag tells a list that could not be read from one that was read and lacks the
    // process.
    QVERIFY(!QCoro::waitFor(_app->readProcesses(serial)).answered);
    const QString launched = QCoro::waitFor(_app->launchApp(serial));
    QVERIFY2(launched.startsWith("Error: "), qPrintable(launched));

    const QStringList lines = _fixture->logLines();
    // One line for each of the five install checks. Reading the processes and launching report
    // their failures in their own words, matched below, and do not add to this count.
    QCOMPARE(lines.filter(QRegularExpression("^ADB \\[.*\\] failed: ")).size(), 5);
    QVERIFY(lines.contains("Package not found after all checks: com.tessvane.master"));
    QVERIFY(!lines
                 .filter(QRegularExpression("^Error checking process \\[com.tessvane.master\\] on "
                                            "device \\[R58M123ABC\\]: .+"))
                 .isEmpty());
    QVERIFY(!lines.filter(QRegularExpression("^Error launching app \\[com.tessvane.master\\]: .+"))
                 .isEmpty());
}

void TestCompanionApp::launchIsBounded()
{
    // A wedged adb answers nothing, ever.
    _fixture->box.setScenario({{"adb", QJsonArray{QJsonObject{{"hang", true}}}}});
    // Must be set before the call; the scripted adb never ends by itself, so this limit is what
    // lets waitFor() return.
    _fixture->adb->timeoutMs = 300;
    QVERIFY(QCoro::waitFor(_app->launchApp(serial)).startsWith("Error: timed out"));
    // The timeout is reported once, not repeated by the layers it passes through.
    QCOMPARE(
        _fixture->logLines().filter(QRegularExpression("Error launching app .*: timed out")).size(),
        1);
    // The double records its own process id, which makes it possible to check that the timed-out
    // child is really gone and not just abandoned. Its end may come a little after the answer, so
    // it is polled for.
    const qint64 pid = _fixture->box.journal().constFirst().value("pid").toInteger();
    QTRY_VERIFY(!DoubleSandbox::processAlive(pid));
}

// A search of several runs outlives a manager destroyed while its first run is out (a window
// closed mid-poll): the runs after it must not be started from the freed manager.
void TestCompanionApp::managerDestroyedMidSearchStartsNothingMore()
{
    // Exit code 1 makes a search go on to the next check, so with the manager alive there would be
    // five calls; a single one can then be put down to its destruction.
    _fixture->box.setScenario({{"adb", QJsonArray{QJsonObject{{"exit", 1}}}}});
    // A QCoro task starts running when it is called, so the first check is already out when the
    // manager is destroyed on the next line.
    QCoro::Task<PhoneAnswer> running = _app->findCompanionApp(serial, false);
    _fixture->adb.reset(); // the first child is still running: its end comes through the event loop
    // The search must still finish, with NoAnswer, instead of leaving its caller waiting. The task
    // is moved in because it cannot be copied.
    QCOMPARE(QCoro::waitFor(std::move(running)), PhoneAnswer::NoAnswer);
    QCOMPARE(_fixture->box.callsOf("adb").size(), 1);
}

// Runs the tests with a QCoreApplication: the event loop that child processes and coroutines need,
// without a display.
QTEST_GUILESS_MAIN(TestCompanionApp)
#include "test_companion_app.moc"
