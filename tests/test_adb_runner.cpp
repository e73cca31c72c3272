/*
 * Runs AdbRunner against a scripted adb double and checks three things: the returned AdbRun, the
 * arguments the double received, and the lines in the log. Each slot sets a scenario first, then
 * builds a Call and blocks on its coroutine with QCoro::waitFor before it reads any result. The
 * fixture holds the sandbox, the manager and the log, and is made anew for each test, so log lines
 * can be compared as a whole.
 */
#include "adb_fixture.h"
#include "double_sandbox.h"

#include "adb/adb_manager.h"
#include "adb/adb_runner.h"
#include "utils/logger.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QtTest>

Q_DECLARE_METATYPE(AdbRunner::Flags)

// The one way adb is run: the log's forms, and what each flag changes, through the tool double.
class TestAdbRunner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function and, in a table, around each row,
    // so a row starts with a fresh log.
    void init();
    void cleanup();
    void logForms();
    void flagsChooseTheLogAndTheReport_data();
    void flagsChooseTheLogAndTheReport();
    void maskedCommandLine();
    void bytesAreKeptAndTextIsDecoded();
    void callLimitsOverrideTheRunners();
    void runOutlivesItsRunner();

private:
    // The runner is taken from the manager at each call, so a timeoutMs set on the manager
    // beforehand is the one that applies.
    AdbRunner runner() const { return _fixture->adb->runner(); }
    std::unique_ptr<AdbFixture> _fixture;
};

void TestAdbRunner::init()
{
    _fixture = std::make_unique<AdbFixture>();
}

void TestAdbRunner::cleanup()
{
    _fixture.reset();
}

void TestAdbRunner::logForms()
{
    // Only the argument with a blank gets quotes, and a quote inside an argument is not escaped.
    // The result is for reading, not for pasting into a shell.
    QCOMPARE(AdbRunner::formatArgs({"-s", "X", "shell", "wm size", "a\"b"}),
             QStringLiteral("-s X shell \"wm size\" a\"b"));
    QCOMPARE(AdbRunner::truncateForLog("  a\r\nb \n"), QStringLiteral("a\nb"));
    // 2000 characters is the longest text kept whole; the 2001st is replaced by the marker.
    const QString exact(2000, u'x');
    QCOMPARE(AdbRunner::truncateForLog(exact), exact);
    QCOMPARE(AdbRunner::truncateForLog(exact + u'y'), exact + QStringLiteral("...<truncated>"));
    // Milliseconds become hours, minutes, seconds and six decimals: 3723004 is 1 h, 2 min, 3 s and
    // 4 ms, hence 1:02:03.004000.
    QCOMPARE(AdbRunner::formatTimeout(8000), QStringLiteral("0:00:08.000000"));
    QCOMPARE(AdbRunner::formatTimeout(400), QStringLiteral("0:00:00.400000"));
    QCOMPARE(AdbRunner::formatTimeout(3723004), QStringLiteral("1:02:03.004000"));
}

void TestAdbRunner::flagsChooseTheLogAndTheReport_data()
{
    QTest::addColumn<AdbRunner::Flags>("flags");
    QTest::addColumn<bool>("hangs");
    QTest::addColumn<QStringList>("log"); // "%1": the time-out's text
    const QString timedOut = QStringLiteral("timed out after 0:00:00.300000");
    // Each flag is wrapped in Flags because a streamed value must have exactly the column's type.
    QTest::newRow("quiet answer") << AdbRunner::Flags(AdbRunner::Quiet) << false << QStringList{};
    QTest::newRow("quiet failure") << AdbRunner::Flags(AdbRunner::Quiet) << true << QStringList{};
    // Exit code 2 is still logged as an answer, not as a failure, and the trailing line breaks are
    // gone from both streams.
    QTest::newRow("logged answer")
        << AdbRunner::Flags(AdbRunner::Logged) << false
        << QStringList{"ADB [ps] start: -s R58M shell ps",
                       "ADB [ps] exitCode=2 stdout=\"out\" stderr=\"err\""};
    QTest::newRow("logged failure")
        << AdbRunner::Flags(AdbRunner::Logged) << true
        << QStringList{"ADB [ps] start: -s R58M shell ps", "ADB [ps] failed: ADB [ps] " + timedOut};
    // LogStart leaves no closing line, even when the run times out.
    QTest::newRow("start line only") << AdbRunner::Flags(AdbRunner::LogStart) << true
                                     << QStringList{"ADB [ps] start: -s R58M shell ps"};
    QTest::newRow("reported failure") << AdbRunner::Flags(AdbRunner::ReportFailure) << true
                                      << QStringList{"Error checking [ps]: " + timedOut};
    // The double exits with 2 here: a non-zero exit code is not a failure to report.
    QTest::newRow("an answer is no failure")
        << AdbRunner::Flags(AdbRunner::ReportFailure) << false << QStringList{};
}

void TestAdbRunner::flagsChooseTheLogAndTheReport()
{
    QFETCH(AdbRunner::Flags, flags);
    QFETCH(bool, hangs);
    QFETCH(QStringList, log);
    const QStringList args{"-s", "R58M", "shell", "ps"};
    QJsonObject answer =
        hangs ? DoubleSandbox::hangRule(args) : DoubleSandbox::rule(args, "out\n", 2, "err\n");
    _fixture->box.setScenario({{"adb", QJsonArray{answer}}});
    // Has to be set before runner() is called below; 300 ms is also the value spelled out in the
    // expected texts.
    _fixture->adb->timeoutMs = 300;
    AdbRunner::Call call{args, flags, QStringLiteral("ps")};
    call.failurePrefix = QStringLiteral("Error checking [ps]: ");
    const AdbRun run = QCoro::waitFor(runner().run(call));
    // ok means that adb ran to its end, whatever its exit code: the answering rows exit with 2 and
    // are still ok.
    QCOMPARE(run.ok, !hangs);
    QCOMPARE(run.timedOut, hangs);
    QVERIFY(run.started);
    if (hangs) {
        // The error is the bare reason; the label and failurePrefix are added in the log alone.
        QCOMPARE(run.error, QStringLiteral("timed out after 0:00:00.300000"));
    } else {
        QVERIFY(run.error.isNull());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.stdOut, QStringLiteral("out\n"));
        QCOMPARE(run.stdErr, QStringLiteral("err\n"));
    }
    QCOMPARE(_fixture->logLines(), log);
}

void TestAdbRunner::maskedCommandLine()
{
    _fixture->box.setScenario(
        {{"adb", QJsonArray{QJsonObject{{"stdout", "Successfully paired"}}}}});
    const QStringList args{"pair", "192.168.1.5:37001", "123456"};
    // The fourth member is the command line as the log shows it; args remains what adb is started
    // with.
    const AdbRunner::Call call{
        args, AdbRunner::Logged, QStringLiteral("pair"), {"pair", "192.168.1.5:37001", "******"}};
    QVERIFY(QCoro::waitFor(runner().run(call)).ok);
    // The code reaches adb; the log never sees it.
    QCOMPARE(_fixture->box.callsOf("adb"), QList<QStringList>{args});
    QCOMPARE(_fixture->logLines().first(),
             QStringLiteral("ADB [pair] start: pair 192.168.1.5:37001 ******"));
    // The first line was compared above; this searches the whole log, including the line that
    // records adb's answer.
    QVERIFY(_fixture->logLines().filter("123456").isEmpty());
}

void TestAdbRunner::bytesAreKeptAndTextIsDecoded()
{
    // A PNG's signature is not UTF-8: as text it would be changed, as bytes it must not be.
    const QByteArray bytes("\x89PNG\r\n\x1a\n\xff\x00z", 11);
    // JSON strings carry text, so the raw bytes travel to the double as Base64.
    _fixture->box.setScenario(
        {{"adb", QJsonArray{QJsonObject{{"stdoutBase64", QString::fromLatin1(bytes.toBase64())},
                                        {"stderr", "w\xc3\xa4rning"}}}}});
    // With Bytes the raw fields are filled and the text fields stay empty; the Quiet run below is
    // the reverse.
    const AdbRunner::Call raw{{"exec-out"}, AdbRunner::Bytes};
    const AdbRun bytesRun = QCoro::waitFor(runner().run(raw));
    QCOMPARE(bytesRun.rawOut, bytes);
    QCOMPARE(bytesRun.rawErr, QByteArray("w\xc3\xa4rning"));
    QVERIFY(bytesRun.stdOut.isEmpty() && bytesRun.stdErr.isEmpty());

    const AdbRunner::Call text{{"exec-out"}, AdbRunner::Quiet};
    const AdbRun textRun = QCoro::waitFor(runner().run(text));
    QCOMPARE(textRun.stdErr, QStringLiteral("w\u00e4rning"));
    // The invalid bytes are lost in decoding, so the expected text is decoded in the same way
    // instead of being written out.
    QCOMPARE(textRun.stdOut, QString::fromUtf8(bytes));
    QVERIFY(textRun.rawOut.isEmpty());
}

void TestAdbRunner::callLimitsOverrideTheRunners()
{
    _fixture->box.setScenario(
        {{"adb",
          QJsonArray{QJsonObject{{"args", QJsonArray{"slow"}}, {"hang", true}},
                     QJsonObject{{"args", QJsonArray{"big"}}, {"stdout", QString(4096, u'x')}}}}});
    AdbRunner::Call slow{{"slow"}, AdbRunner::Quiet};
    slow.timeoutMs = 200; // the runner's own 8 s would let this test wait for them
    const AdbRun hung = QCoro::waitFor(runner().run(slow));
    QVERIFY(hung.timedOut);
    QCOMPARE(hung.error, QStringLiteral("timed out after 0:00:00.200000"));

    AdbRunner::Call big{{"big"}, AdbRunner::Quiet};
    // The answer is 4096 bytes, four times this cap.
    big.maxOutputBytes = 1024;
    const AdbRun capped = QCoro::waitFor(runner().run(big));
    QVERIFY(!capped.ok);
    // A capped run differs from a hung one in timedOut and from one that could not start in
    // started.
    QVERIFY(capped.started && !capped.timedOut);
    QVERIFY2(!capped.error.isEmpty(), "a run past the cap says why");
}

void TestAdbRunner::runOutlivesItsRunner()
{
    _fixture->box.setScenario({{"adb", QJsonArray{DoubleSandbox::rule({"x"}, "done")}}});
    // The lambda is no coroutine, so the runner and the call are destroyed when it returns, before
    // the task is awaited. The task must therefore own all it still needs; a reference to either
    // would dangle.
    QCoro::Task<AdbRun> task = [this] {
        const AdbRunner shortLived = runner();
        const AdbRunner::Call call{{"x"}, AdbRunner::Logged, QStringLiteral("x")};
        return shortLived.run(call);
    }();
    const AdbRun run = QCoro::waitFor(std::move(task));
    QVERIFY(run.ok);
    QCOMPARE(run.stdOut, QStringLiteral("done"));
}

QTEST_GUILESS_MAIN(TestAdbRunner)
#include "test_adb_runner.moc"
