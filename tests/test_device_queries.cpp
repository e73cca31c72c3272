/*
 * Runs ADBManager's device queries against a scripted adb and checks both what they answer and how
 * they got there. A test gives the sandbox a scenario that maps exact argument lists to outputs
 * and exit codes, then waits for the query's coroutine. It compares the result and, where the path
 * matters, the calls the double recorded and the log lines. Bridge, sandbox and manager are built
 * anew for each test, so the recorded calls and settings such as the timeout belong to one test or
 * data row only.
 */
#include "bridge_fixture.h"
#include "double_sandbox.h"

#include "adb/adb_manager.h"
#include "utils/logger.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {
// The expected log lines and adb outputs below spell this serial and the package id out as
// literals, so changing a constant here means changing those texts too.
const QString serial = QStringLiteral("R58M123ABC");
const QString package = QStringLiteral("com.tessvane.master");

// Each word becomes one argument of its own: {"pm", "path"} gives two, while {"wm size"} gives a
// single one with a blank inside. Recorded calls are compared as whole lists, so the two forms are
// not interchangeable.
QStringList shellArgs(const QStringList &words)
{
    return QStringList{QStringLiteral("-s"), serial, QStringLiteral("shell")} + words;
}

// Gives the arguments of the install checks, numbered from 1 in the order isAppInstalled() has to
// try them. Any number outside 1 to 4 yields the dumpsys check. Checks 2 and 4 differ only in
// "--user 0".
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
        return shellArgs({"pm", "list", "packages", package});
    default:
        return shellArgs({"dumpsys", "package", package});
    }
}

// The exit code defaults to success, so a row names it only where the command is meant to fail.
QJsonObject answer(const QStringList &args, const QString &out, int exitCode = 0)
{
    return DoubleSandbox::rule(args, out, exitCode);
}
} // namespace

// The device queries and the companion app's checks, through adb played by the tool double.
class TestDeviceQueries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void displayMetrics_data();
    void displayMetrics();
    void apiLevel_data();
    void apiLevel();
    void packageLineMatching_data();
    void packageLineMatching();
    void dumpsysMatching();
    void installCheck_data();
    void installCheck();
    void timedOutCheckGoesOnToTheNext();
    void processListIsSearchedWhole();
    void launchAppAnswersTheActivityManager();
    void missingAdbGivesNeutralAnswers();

private:
    QStringList logLines() const;
    std::unique_ptr<BridgeFixture> _bridge;
    // Points into the fixture that _bridge owns, so it is valid only from init() to cleanup() and
    // is never deleted through this pointer.
    DoubleSandbox *_box = nullptr;
    std::unique_ptr<ADBManager> _adb;
};

void TestDeviceQueries::init()
{
    // The bridge has to exist first: the box lives inside it, and the path given to the manager
    // comes from that box.
    _bridge = std::make_unique<BridgeFixture>();
    _box = &_bridge->box;
    _adb = std::make_unique<ADBManager>(hostPlatform());
    _adb->adbPath = _box->installAdb();
}

void TestDeviceQueries::cleanup()
{
    // The manager goes before the bridge, whose sandbox holds the adb it was told to run.
    _adb.reset();
    _bridge.reset();
}

QStringList TestDeviceQueries::logLines() const
{
    return _bridge->logLines();
}

void TestDeviceQueries::displayMetrics_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("density");
    QTest::addColumn<QList<int>>("expected");
    // The override lines are ignored: 1440x3120 and 560 are expected, not 1080x2340 and 420.
    QTest::newRow("physical wins over override")
        << "Physical size: 1440x3120\nOverride size: 1080x2340\n"
        << "Physical density: 560\nOverride density: 420\n"
        << QList<int>{1440, 3120, 560};
    // The size is readable here, yet 0 is expected for it as well: if either reading fails, all
    // three values are zero, so a caller never gets a half-filled answer.
    QTest::newRow("density unreadable") << "Physical size: 1080x2400\n"
                                        << "Override density: 420\n"
                                        << QList<int>{0, 0, 0};
    QTest::newRow("size unreadable") << "error: no devices\n"
                                     << "Physical density: 440\n"
                                     << QList<int>{0, 0, 0};
}

void TestDeviceQueries::displayMetrics()
{
    QFETCH(QString, size);
    QFETCH(QString, density);
    QFETCH(QList<int>, expected);
    _box->setScenario({{"adb", QJsonArray{answer(shellArgs({"wm size"}), size),
                                          answer(shellArgs({"wm density"}), density)}}});
    const QMap<QString, int> metrics = QCoro::waitFor(_adb->getDisplayMetrics(serial));
    // The keys are checked first because reading a missing key from a const QMap yields 0, which
    // would let the unreadable rows pass without any entry. QMap keeps its keys sorted, hence the
    // alphabetical order.
    QCOMPARE(metrics.keys(), (QStringList{"dpi", "height", "width"}));
    QCOMPARE((QList<int>{metrics["width"], metrics["height"], metrics["dpi"]}), expected);
    // Each asked once; both go out together, so their journal order is not fixed.
    QList<QStringList> calls = _box->callsOf("adb");
    std::sort(calls.begin(), calls.end());
    // The first three arguments are equal, so the last one decides the sorted order: "wm density"
    // comes before "wm size".
    QCOMPARE(calls, (QList<QStringList>{shellArgs({"wm density"}), shellArgs({"wm size"})}));
}

void TestDeviceQueries::apiLevel_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("expected");
    QTest::newRow("level with line end") << "35\n" << 35;
    QTest::newRow("empty") << "" << 0;
    // Text that is no number gives the same 0 as empty output, so 0 stands for an unknown level.
    QTest::newRow("not a number") << "unknown\n" << 0;
}

void TestDeviceQueries::apiLevel()
{
    QFETCH(QString, output);
    QFETCH(int, expected);
    // getprop and the property name travel as one argument, as the wm commands do.
    _box->setScenario(
        {{"adb", QJsonArray{answer(shellArgs({"getprop ro.build.version.sdk"}), output)}}});
    QCOMPARE(QCoro::waitFor(_adb->getApiLevel(serial)), expected);
}

void TestDeviceQueries::packageLineMatching_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("found");
    QTest::newRow("exact") << "package:com.tessvane.master\n" << true;
    // Passes only if lines are split at CRLF and the blanks around the entry are dropped before
    // comparing.
    QTest::newRow("among others, CRLF, padded")
        << "package:com.other\r\n  package:com.tessvane.master  \r\npackage:x" << true;
    // A carriage return alone ends a line too. Otherwise the text would be one long line equal to
    // no package entry.
    QTest::newRow("lone CR") << "package:a\rpackage:com.tessvane.master" << true;
    // The whole line has to match: a search for the id inside the line would wrongly accept the
    // ".debug" build.
    QTest::newRow("longer id only") << "package:com.tessvane.master.debug\n" << false;
    QTest::newRow("without prefix") << "com.tessvane.master\n" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDeviceQueries::packageLineMatching()
{
    QFETCH(QString, output);
    QFETCH(bool, found);
    QCOMPARE(ADBManager::_hasExactPackageLine(output, package), found);
}

void TestDeviceQueries::dumpsysMatching()
{
    QVERIFY(ADBManager::_dumpsysHasPackage(
        "Packages:\n  Package [com.tessvane.master] (3f2a1c):\n    userId=10234\n", package));
    // The closing bracket is part of the match, so an id that merely starts with the wanted one
    // does not count.
    QVERIFY(
        !ADBManager::_dumpsysHasPackage("  Package [com.tessvane.masterx] (3f2a1c):\n", package));
    // The dots are literal, not "any character".
    QVERIFY(!ADBManager::_dumpsysHasPackage("Package [comXtessvaneXmaster]", package));
    // The capital P of "Package" matters as well.
    QVERIFY(!ADBManager::_dumpsysHasPackage("package [com.tessvane.master]", package));
}

void TestDeviceQueries::installCheck_data()
{
    // checksRun says how far down the checkArgs() order the query has to go, and lastLine is the
    // log entry it must end with.
    QTest::addColumn<QJsonArray>("rules");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("checksRun");
    QTest::addColumn<QString>("lastLine");

    const QString found = QStringLiteral("Found package [com.tessvane.master] using ");
    QTest::newRow("path found") << QJsonArray{answer(
                                       checkArgs(1),
                                       "package:/data/app/~~x/com.tessvane.master-1/base.apk\n")}
                                << true << 1 << found + "pm path --user 0";
    // The output names the package, but exit code 1 makes the check count as failed. The second
    // check then decides, so two checks run and the log credits the second.
    QTest::newRow("path printed but exit 1")
        << QJsonArray{answer(checkArgs(1), "package:/data/app/~~x/com.tessvane.master-1/base.apk\n",
                             1),
                      answer(checkArgs(2), "package:com.tessvane.master\n")}
        << true << 2 << found + "pm list packages --user 0";
    // Check 1 fails, checks 2 to 4 list only the longer ".debug" id, and check 5 mentions the id
    // without the bracketed form. None of them counts, so all five run and the answer is no.
    QTest::newRow("only the debug build listed")
        << QJsonArray{answer(checkArgs(1), "", 1),
                      answer(checkArgs(2), "package:com.tessvane.master.debug\n"),
                      answer(checkArgs(3), "package:com.tessvane.master.debug\n"),
                      answer(checkArgs(4), "package:com.tessvane.master.debug\n"),
                      answer(checkArgs(5), "Unable to find package: com.tessvane.master\n")}
        << false << 5 << "Package not found after all checks: com.tessvane.master";
    QTest::newRow("found by cmd package")
        << QJsonArray{answer(checkArgs(1), "", 1), answer(checkArgs(2), "", 1),
                      answer(checkArgs(3), "package:com.tessvane.master\n")}
        << true << 3 << found + "cmd package list packages --user 0";
    // Four failing checks do not end the search: the last one still turns the answer to yes.
    QTest::newRow("found by dumpsys")
        << QJsonArray{answer(checkArgs(1), "", 1), answer(checkArgs(2), "", 1),
                      answer(checkArgs(3), "", 1), answer(checkArgs(4), "", 1),
                      answer(checkArgs(5),
                             "Packages:\n  Package [com.tessvane.master] (3f2a1c):\n")}
        << true << 5 << found + "dumpsys package";
}

void TestDeviceQueries::installCheck()
{
    QFETCH(QJsonArray, rules);
    QFETCH(bool, installed);
    QFETCH(int, checksRun);
    QFETCH(QString, lastLine);
    _box->setScenario({{"adb", rules}});
    QCOMPARE(QCoro::waitFor(_adb->isAppInstalled(serial)), installed);
    QList<QStringList> expected;
    // Builds checks 1 to checksRun in order. A check run after the hit, a skipped one or a
    // repeated one would make the recorded list differ.
    for (int check = 1; check <= checksRun; ++check)
        expected << checkArgs(check);
    QCOMPARE(_box->callsOf("adb"), expected);
    QCOMPARE(logLines().last(), lastLine);
}

void TestDeviceQueries::timedOutCheckGoesOnToTheNext()
{
    // The limit reappears in the expected log text as 0:00:00.300000, so the two change together.
    // It also sets how long the hanging first check holds the test up.
    _adb->timeoutMs = 300;
    _box->setScenario(
        {{"adb", QJsonArray{QJsonObject{{"args", QJsonArray::fromStringList(checkArgs(1))},
                                        {"hang", true}},
                            answer(checkArgs(2), "package:com.tessvane.master\n")}}});
    QVERIFY(QCoro::waitFor(_adb->isAppInstalled(serial)));
    const QStringList lines = logLines();
    QVERIFY(lines.contains(
        "ADB [pm path --user 0] failed: ADB [pm path --user 0] timed out after 0:00:00.300000"));
    QCOMPARE(lines.last(), "Found package [com.tessvane.master] using pm list packages --user 0");
}

void TestDeviceQueries::processListIsSearchedWhole()
{
    const QString ps =
        QStringLiteral("USER PID PPID VSZ RSS WCHAN ADDR S NAME\n"
                       "u0_a234 4120 612 1234 5678 0 0 S com.tessvane.core:i_helper\n");
    _box->setScenario({{"adb", QJsonArray{answer(shellArgs({"ps"}), ps)}}});
    // Part of a longer name counts; the search is not per line or per word.
    QVERIFY(QCoro::waitFor(_adb->isProcessRunning(serial, "com.tessvane.core:i")));
    // The searched text runs from the state column into the name column, which works only because
    // the raw output is searched as one string.
    QVERIFY(QCoro::waitFor(_adb->isProcessRunning(serial, "S com.tessvane")));
    QVERIFY(!QCoro::waitFor(_adb->isProcessRunning(serial, "com.tessvane.master")));
}

void TestDeviceQueries::launchAppAnswersTheActivityManager()
{
    const QStringList launch =
        shellArgs({"am", "start", "-n", "com.tessvane.master/com.tessvane.master.SplashActivity"});
    _box->setScenario(
        {{"adb", QJsonArray{answer(
                     launch, "Starting: Intent { cmp=com.tessvane.master/.SplashActivity }\n")}}});
    // The line end of adb's output is gone from the answer, while the rest is passed on unchanged.
    QCOMPARE(QCoro::waitFor(_adb->launchApp(serial)),
             "Starting: Intent { cmp=com.tessvane.master/.SplashActivity }");
    QCOMPARE(_box->callsOf("adb"), QList<QStringList>{launch});
}

void TestDeviceQueries::missingAdbGivesNeutralAnswers()
{
    // Nothing exists at this path, so each query fails at starting adb rather than through an
    // answer from it.
    _adb->adbPath = _box->root() + QStringLiteral("/nowhere/adb");
    const QMap<QString, int> metrics = QCoro::waitFor(_adb->getDisplayMetrics(serial));
    QCOMPARE((QList<int>{metrics["width"], metrics["height"], metrics["dpi"]}),
             (QList<int>{0, 0, 0}));
    QCOMPARE(QCoro::waitFor(_adb->getApiLevel(serial)), 0);
    QVERIFY(!QCoro::waitFor(_adb->isAppInstalled(serial)));
    QVERIFY(!QCoro::waitFor(_adb->isProcessRunning(serial, "com.tessvane.master")));
    const QString launched = QCoro::waitFor(_adb->launchApp(serial));
    // Launching answers with text, so the failure is told by a prefix in that text instead of a
    // zero or false.
    QVERIFY2(launched.startsWith("Error: "), qPrintable(launched));

    const QStringList lines = logLines();
    // Counts over the log of all the queries above, so adding a query here that logs in this form
    // changes the number.
    QCOMPARE(lines.filter(QRegularExpression("^ADB \\[.*\\] failed: ")).size(), 5);
    QVERIFY(lines.contains("Package not found after all checks: com.tessvane.master"));
    // The closing ".+" demands some reason after the colon but leaves its wording open.
    QVERIFY(!lines
                 .filter(QRegularExpression("^Error checking process \\[com.tessvane.master\\] on "
                                            "device \\[R58M123ABC\\]: .+"))
                 .isEmpty());
    QVERIFY(!lines.filter(QRegularExpression("^Error launching app \\[com.tessvane.master\\]: .+"))
                 .isEmpty());
}

// The guiless main still creates a QCoreApplication, which the event loop inside QCoro::waitFor()
// relies on.
QTEST_GUILESS_MAIN(TestDeviceQueries)
#include "test_device_queries.moc"
