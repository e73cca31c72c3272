// Checks the tool double itself, so that failures in the program's tests can
// be trusted to come from the program and not from its stand-ins.

#include "double_sandbox.h"
#include "utils/platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#ifndef TOOL_DOUBLE_PATH
#error "TOOL_DOUBLE_PATH must name the built tool double"
#endif

namespace {

// Each list element stays one argument, so one that holds spaces is never split when the double
// compares it.
QJsonArray jsonList(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Builds one entry of a rule's "responses" list. The "stderr" key is left out when there is no
// error text, so such an entry also covers the double reading a response without that key.
QJsonObject response(const QString &out, int exitCode, const QString &err = QString())
{
    QJsonObject r{{"stdout", out}, {"exit", exitCode}};
    if (!err.isEmpty())
        r.insert("stderr", err);
    return r;
}

// The defaults describe a process that never started: exit code -1, CrashExit and pid 0. A failed
// start therefore cannot pass a check for the exit codes used below, which are 0 or higher.
struct Run {
    QByteArray out;
    QByteArray err;
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    qint64 pid = 0;
};

// Runs one tool to its end and collects what it left behind. It blocks, so tests that need
// overlapping calls or a look at a running process use QProcess directly. An empty workingDir
// means the child inherits this process's directory. A failed start gives a warning and the
// default Run.
Run runTool(const QString &program, const QStringList &args, const QProcessEnvironment &env,
            const QString &workingDir = QString())
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, args);
    Run run;
    if (!p.waitForStarted()) {
        qWarning("cannot start %s: %s", qPrintable(program), qPrintable(p.errorString()));
        return run;
    }
    // Read while the process is up, because QProcess reports 0 as the id once it has finished.
    // journalRecordsCall() compares this value with the pid the double wrote down.
    run.pid = p.processId();
    p.waitForFinished(30000);
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    run.exitCode = p.exitCode();
    run.status = p.exitStatus();
    return run;
}

// Relative to the sandbox root, which is the form installTool() takes. installAdb() installs at
// this same path and returns it with the root in front.
const QString kAdbPath = DoubleSandbox::adbRelativePath();

} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name ending in _data, and
// once if there is none. Each test builds its own DoubleSandbox, so scenario, journal and response
// counts start fresh for each row and the order of the tests does not matter.
class TestToolDouble : public QObject {
    Q_OBJECT

private slots:
    void matching_data();
    void matching();
    void responsesSequence();
    void responsesCountedAcrossConcurrentCalls();
    void journalRecordsCall_data();
    void journalRecordsCall();
    void keepsRunningUntilKilled_data();
    void keepsRunningUntilKilled();
    void chunksArriveSeparately();
    void answersNameTheirArguments_data();
    void answersNameTheirArguments();
    void fillRepeatsTextToAByteCount_data();
    void fillRepeatsTextToAByteCount();
    void activeWindow_data();
    void activeWindow();
    void findsScenario_data();
    void findsScenario();
    void sandboxLayoutAndEnvironment();
};

// The rows run against the one scenario set up in matching(). "list" and "rule" name the list and
// the zero-based position of the rule expected to answer, with -1 for none, so moving a rule in
// that scenario changes the numbers here.
void TestToolDouble::matching_data()
{
    QTest::addColumn<QString>("installAs");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("list"); // empty: no rule matched
    QTest::addColumn<int>("rule");

    const QString scrcpy = DoubleSandbox::scrcpyRelativePath();
    const QString adbExe = QStringLiteral("win/adb.exe");

    QTest::newRow("exact args") << kAdbPath << QStringList{"devices", "-l"} << QByteArray("exact\n")
                                << QByteArray() << 0 << "adb" << 0;
    // "args" compares the whole list, so the extra argument rules out adb rule 0 and no other adb
    // rule fits. Only then is the "*" list tried, where the prefix "devices" matches at index 0.
    QTest::newRow("exact does not match a longer list")
        << kAdbPath << QStringList{"devices", "-l", "extra"} << QByteArray("wildcard\n")
        << QByteArray() << 0 << "*" << 0;
    // Both rule 1 and rule 2 accept this call, as it starts with -s R58M and holds "shell". The
    // lower index answers.
    QTest::newRow("earlier rule wins over later prefix")
        << kAdbPath << QStringList{"-s", "R58M", "shell", "getprop"}
        << QByteArray("prefix+contains\n") << QByteArray() << 0 << "adb" << 1;
    // The prefix of rule 1 fits, but "shell" is absent. A rule with two conditions needs both, so
    // the call falls through to rule 2, which also shows that stderr and a non-zero exit code are
    // passed on.
    QTest::newRow("prefix") << kAdbPath << QStringList{"-s", "R58M", "get-state"}
                            << QByteArray("prefix\n") << QByteArray("warn\n") << 3 << "adb" << 2;
    // The same three arguments as the row above in another order. The "*" rule does not help
    // either, since the call does not begin with "devices", so the double exits with 1 and names
    // the tool and its arguments on stderr.
    QTest::newRow("prefix only at the start")
        << kAdbPath << QStringList{"get-state", "-s", "R58M"} << QByteArray()
        << QByteArray("tool double: no rule for adb get-state -s R58M\n") << 1 << QString() << -1;
    // The serial OTHER keeps the two prefix rules out, which leaves rule 3 to find its argument in
    // the last place.
    QTest::newRow("contains anywhere")
        << kAdbPath << QStringList{"-s", "OTHER", "--list-encoders"} << QByteArray("contains\n")
        << QByteArray() << 0 << "adb" << 3;
    // The argument contains the text --list-encoders but is not equal to it. Matching is by
    // element, not by substring.
    QTest::newRow("contains needs a whole argument")
        << kAdbPath << QStringList{"--list-encoders-x"} << QByteArray()
        << QByteArray("tool double: no rule for adb --list-encoders-x\n") << 1 << QString() << -1;
    // An empty "args" list is a condition of its own: it accepts only a call without arguments. If
    // it meant "no condition", rule 4 would also catch the "raw" call that the last row expects
    // from rule 5.
    QTest::newRow("empty args list")
        << kAdbPath << QStringList{} << QByteArray("no args\n") << QByteArray() << 0 << "adb" << 4;
    QTest::newRow("own list of another tool")
        << scrcpy << QStringList{"--version"} << QByteArray("scrcpy 2.4\n") << QByteArray() << 0
        << "scrcpy" << 0;
    // These arguments fit adb rule 0 exactly, yet the caller is scrcpy, so the adb list is not
    // consulted and the "*" list answers.
    QTest::newRow("another tool skips adb rules")
        << scrcpy << QStringList{"devices", "-l"} << QByteArray("wildcard\n") << QByteArray() << 0
        << "*" << 0;
    // The file is installed with the .exe ending on whichever platform runs the test, and must
    // still use the list named "adb".
    QTest::newRow(".exe is dropped from the name")
        << adbExe << QStringList{"devices", "-l"} << QByteArray("exact\n") << QByteArray() << 0
        << "adb" << 0;
    // The answer is seven bytes: a, CR, LF, b, a space and the two UTF-8 bytes of the accented
    // letter. A stream in text mode on Windows would turn LF into CR LF and make it eight.
    QTest::newRow("output is raw")
        << kAdbPath << QStringList{"raw"} << QByteArray("a\r\nb \xc3\xa9") << QByteArray() << 0
        << "adb" << 5;
}

void TestToolDouble::matching()
{
    QFETCH(QString, installAs);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, exitCode);
    QFETCH(QString, list);
    QFETCH(int, rule);

    DoubleSandbox box(TOOL_DOUBLE_PATH);
    QVERIFY(box.isValid());
    const QString program = box.installTool(installAs);
    QVERIFY(!program.isEmpty());

    // Listed ahead of the plain prefix rule below because the first match wins. The other way
    // round, the plain prefix would take each call meant for this one.
    QJsonObject prefixAndContains{{"prefix", jsonList({"-s", "R58M"})},
                                  {"argsContain", jsonList({"shell"})},
                                  {"stdout", "prefix+contains\n"}};
    QJsonObject prefix{{"prefix", jsonList({"-s", "R58M"})},
                       {"stdout", "prefix\n"},
                       {"stderr", "warn\n"},
                       {"exit", 3}};
    QJsonObject contains{{"argsContain", jsonList({"--list-encoders"})}, {"stdout", "contains\n"}};
    // Positions in the adb array are what the "rule" column expects: 0 exact, 1 prefix with
    // contains, 2 prefix, 3 contains, 4 no arguments, 5 raw. Add new rules at the end to keep the
    // existing rows valid.
    box.setScenario(QJsonObject{
        {"adb", QJsonArray{DoubleSandbox::rule({"devices", "-l"}, "exact\n"), prefixAndContains,
                           prefix, contains, DoubleSandbox::rule({}, "no args\n"),
                           DoubleSandbox::rule({"raw"}, QString::fromUtf8("a\r\nb \xc3\xa9"))}},
        {"scrcpy", QJsonArray{QJsonObject{{"argsContain", jsonList({"--version"})},
                                          {"stdout", "scrcpy 2.4\n"}}}},
        {"*", QJsonArray{QJsonObject{{"prefix", jsonList({"devices"})}, {"stdout", "wildcard\n"}}}},
    });

    const Run run = runTool(program, args, box.environment());
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);

    const QList<QJsonObject> journal = box.journal();
    QCOMPARE(journal.size(), 1);
    // The fallback is -2 because -1 is a real value here, meaning that no rule matched. A journal
    // entry without a usable number would otherwise pass for an unmatched call.
    QCOMPARE(journal[0].value("rule").toInt(-2), rule);
    // isNull() is true for a JSON null but not for a missing key, so an unmatched call must still
    // write "list" explicitly.
    if (list.isEmpty())
        QVERIFY(journal[0].value("list").isNull());
    else
        QCOMPARE(journal[0].value("list").toString(), list);
}

// Each call is a process of its own, so the double has to carry the position in a "responses" list
// from one process to the next. The test interleaves three such lists and checks that none moves
// another on.
void TestToolDouble::responsesSequence()
{
    DoubleSandbox box(TOOL_DOUBLE_PATH);
    QVERIFY(box.isValid());
    const QString adb = box.installAdb();
    const QString scrcpy = box.installScrcpy();

    // Same rule index in two lists, plus a second rule in one list: each
    // keeps its own count.
    const QJsonObject startServer{{"args", jsonList({"start-server"})},
                                  {"responses", QJsonArray{response("", 1, "daemon not running\n"),
                                                           response("started\n", 0)}}};
    const QJsonObject getState{
        {"args", jsonList({"get-state"})},
        {"responses", QJsonArray{response("offline\n", 1), response("device\n", 0)}}};
    const QJsonObject version{{"args", jsonList({"--version"})},
                              {"responses", QJsonArray{response("v1\n", 0), response("v2\n", 0)}}};
    box.setScenario(
        QJsonObject{{"adb", QJsonArray{startServer, getState}}, {"scrcpy", QJsonArray{version}}});
    const QProcessEnvironment env = box.environment();

    struct Step {
        QString program;
        QString arg;
        QByteArray out;
        int exitCode;
    };
    // start-server and --version are both rule 0 of their lists. Were the count kept by index
    // alone, the second step would print v2 instead of v1, since start-server has already used one
    // response.
    const std::vector<Step> steps = {
        {adb, "start-server", "", 1},          {scrcpy, "--version", "v1\n", 0},
        {adb, "get-state", "offline\n", 1},    {adb, "start-server", "started\n", 0},
        {adb, "start-server", "started\n", 0}, // past the end: the last repeats
        {adb, "get-state", "device\n", 0},     {scrcpy, "--version", "v2\n", 0},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Run run = runTool(steps[i].program, {steps[i].arg}, env);
        // The step's index labels a failure, because several steps run the same command and the
        // output alone would not tell which one went wrong.
        const QByteArray where = QByteArray::number(qulonglong(i));
        QVERIFY2(run.out == steps[i].out, where + ": " + run.out);
        QVERIFY2(run.exitCode == steps[i].exitCode, where);
    }
    // Three start-server calls and two get-state calls make the five for adb. The two --version
    // calls are kept apart under scrcpy.
    QCOMPARE(box.callsOf("adb").size(), 5);
    QCOMPARE(box.callsOf("scrcpy").size(), 2);
}

// Starts 24 processes that compete for 24 numbered responses. If two of them read the same
// position, both would print the same number, the set would hold at most 23 values and the
// comparison would fail.
void TestToolDouble::responsesCountedAcrossConcurrentCalls()
{
    DoubleSandbox box(TOOL_DOUBLE_PATH);
    QVERIFY(box.isValid());
    const QString adb = box.installAdb();

    constexpr int calls = 24;
    QJsonArray responses;
    for (int i = 0; i < calls; ++i)
        responses.append(response(QString::number(i), 0));
    box.setScenario(QJsonObject{{"adb", QJsonArray{QJsonObject{{"args", jsonList({"devices"})},
                                                               {"responses", responses}}}}});

    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < calls; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(box.environment());
        p->start(adb, {"devices"});
        processes.push_back(std::move(p));
    }
    QSet<QByteArray> outputs;
    // Waiting begins only after the last process has been started. Waiting inside the loop above
    // would run the calls one after another and nothing would compete.
    for (auto &p : processes) {
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 0);
        outputs.insert(p->readAllStandardOutput());
    }
    // Every response handed out exactly once, however the calls interleaved.
    QSet<QByteArray> expected;
    for (int i = 0; i < calls; ++i)
        expected.insert(QByteArray::number(i));
    QCOMPARE(outputs, expected);
    // Checks the journal separately from the answers: simultaneous writers must not lose or
    // overwrite each other's entries.
    QCOMPARE(box.journal().size(), calls);
}

void TestToolDouble::journalRecordsCall_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("setAdb");
    QTest::addColumn<bool>("matches");

    // The two spaces inside one argument and the non-ASCII argument would show a journal that
    // joined, split or re-encoded the argument list.
    QTest::newRow("ADB set, matched")
        << QStringList{"-s", "R58M", "shell", "echo a  b", QString::fromUtf8("\xc3\xa9")} << true
        << true;
    QTest::newRow("ADB unset, matched") << QStringList{"-s", "R58M"} << false << true;
    QTest::newRow("no rule is still recorded") << QStringList{"kill-server"} << true << false;
}

void TestToolDouble::journalRecordsCall()
{
    QFETCH(QStringList, args);
    QFETCH(bool, setAdb);
    QFETCH(bool, matches);

    DoubleSandbox box(TOOL_DOUBLE_PATH);
    QVERIFY(box.isValid());
    const QString adb = box.installAdb();
    // The rule for "devices" matches none of the rows. It is there to put the matching rule at
    // index 1, so that a recorded 1 cannot be mistaken for a default of 0.
    box.setScenario(
        QJsonObject{{"adb", QJsonArray{DoubleSandbox::rule({"devices"}, ""),
                                       QJsonObject{{"prefix", jsonList({"-s", "R58M"})}}}}});

    // A directory other than the sandbox root, with a space in its name, so that the recorded cwd
    // must be the child's own.
    const QString workDir = box.root() + "/work dir";
    QVERIFY(QDir().mkpath(workDir));
    QProcessEnvironment env = box.environment();
    // PATH is replaced as a whole, which gives the exact string to expect in the journal whatever
    // the machine's own PATH holds.
    const QString path =
        QStringList{QDir::toNativeSeparators(box.binDir()), QDir::toNativeSeparators("/usr/bin"),
                    QDir::toNativeSeparators("/bin")}
            .join(pathListSeparator(hostPlatform()));
    env.insert("PATH", path);
    // Removed first because the environment may carry an ADB from the developer's shell, which
    // would spoil the unset row.
    env.remove("ADB");
    if (setAdb)
        env.insert("ADB", "/opt/custom adb");

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Run run = runTool(adb, args, env, workDir);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // The prefix rule gives neither output nor an exit code, and the double then exits with 0. A
    // call without a rule exits with 1.
    QCOMPARE(run.exitCode, matches ? 0 : 1);

    const QList<QJsonObject> journal = box.journal();
    QCOMPARE(journal.size(), 1);
    const QJsonObject entry = journal.first();
    QCOMPARE(entry.value("tool").toString(), QStringLiteral("adb"));
    QCOMPARE(box.callsOf("adb"), QList<QStringList>{args});
    // Both sides are made canonical because the temporary directory may be reached through a
    // symbolic link, in which case the two spellings differ for the same place.
    QCOMPARE(QFileInfo(entry.value("cwd").toString()).canonicalFilePath(),
             QFileInfo(workDir).canonicalFilePath());
    const QJsonObject childEnv = entry.value("env").toObject();
    QCOMPARE(childEnv.value("PATH").toString(), path);
    // An unset ADB is recorded as a key with a null value. Checking contains() as well tells that
    // apart from a journal that left the variable out.
    if (setAdb)
        QCOMPARE(childEnv.value("ADB").toString(), QStringLiteral("/opt/custom adb"));
    else
        QVERIFY(childEnv.contains("ADB") && childEnv.value("ADB").isNull());
    QCOMPARE(qint64(entry.value("pid").toDouble()), run.pid);
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53, far above a
    // present-day count of milliseconds. The cast back loses nothing.
    const qint64 t = qint64(entry.value("t").toDouble());
    QVERIFY(t >= before && t <= after);
    QCOMPARE(entry.value("rule").toInt(-2), matches ? 1 : -1);
    if (matches)
        QCOMPARE(entry.value("list").toString(), QStringLiteral("adb"));
    else
        QVERIFY(entry.value("list").isNull());
}

// "out" is what must have arrived while the process is still running, not what it would print in
// the end. The 600000 ms in two rows is ten minutes, longer than the test's waits together, so
// those processes do not end by themselves.
void TestToolDouble::keepsRunningUntilKilled_data()
{
    QTest::addColumn<QJsonObject>("rule");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<bool>("terminate");

    QTest::newRow("hang after output, killed")
        << QJsonObject{{"stdout", "waiting for device\n"}, {"hang", true}}
        << QByteArray("waiting for device\n") << false;
    QTest::newRow("hang, SIGTERM ends it")
        << QJsonObject{{"stdout", "waiting for device\n"}, {"hang", true}}
        << QByteArray("waiting for device\n") << true;
    QTest::newRow("long stay after output")
        << QJsonObject{{"stdout", "serving\n"}, {"stayMs", 600000}} << QByteArray("serving\n")
        << false;
    // The call is journaled before the delay, so it is visible while nothing is printed yet.
    QTest::newRow("long delay before output")
        << QJsonObject{{"stdout", "late\n"}, {"delayMs", 600000}} << QByteArray() << false;
}

void TestToolDouble::keepsRunningUntilKilled()
{
    QFETCH(QJsonObject, rule);
    QFETCH(QByteArray, out);
    QFETCH(bool, terminate);

    DoubleSandbox box(TOOL_DOUBLE_PATH);
    QVERIFY(box.isValid());
    const QString adb = box.installAdb();
    // The rows give only the behaviour; the matching condition is added here, so that it agrees
    // with the one command this test starts.
    rule.insert("args", jsonList({"wait-for-device"}));
    box.setScenario(QJsonObject{{"adb", QJsonArray{rule}}});

    QProcess p;
    p.setProcessEnvironment(box.environment());
    p.start(adb, {"wait-for-device"});
    QVERIFY(p.waitForStarted());
    // Waits for the journal entry rather than for output, since the row with the long delay prints
    // nothing. An entry that was written only at exit would never appear here.
    QTRY_COMPARE_WITH_TIMEOUT(box.journal().size(), 1, 20000);
    QCOMPARE(box.callsOf("adb"), QList<QStringList>{{"wait-for-device"}});

    // Output may already be buffered by the event loop QTRY ran.
    QByteArray received = p.readAllStandardOutput();
    // Output may come in pieces, so reading goes on until the expected size is reached or a wait
    // fails. With an empty expectation the loop is not entered, and the checks below show that
    // nothing came.
    while (received.size() < out.size() && p.waitForReadyRead(20000))
        received += p.readAllStandardOutput();
    // A timeout is the wanted result: the process must outlive its output. Anything printed in
    // these 300 ms is read next and would make the comparison fail.
    QVERIFY(!p.waitForFinished(300));
    received += p.readAllStandardOutput();
    QCOMPARE(received, out);
    QCOMPARE(p.state(), QProcess::Running);

    if (terminate)
        p.terminate();
    else
        p.kill();
    QVERIFY(p.waitForFinished(20000));
    // On Windows terminate() asks the program to close (WM_CLOSE), and the double then ends
    // normally; a signal or a kill is a crash.
    const bool askedToClose = terminate && hostPlatform() == Platform::Windows;
    QCOMPARE(p.exitStatus(), askedToClose ? QProcess::NormalExit : QProcess::CrashExit);
    // Ending the process must not add a second entry for the same call.
    QCOMPARE(box.journal().size(), 1);
}

// Proves that the double writes out each chunk as it goes, so a program reading it live sees
// separate arrivals. The 400 ms pauses keep neighbouring pieces from being picked up in one read.
void TestToolDouble::chunksArriveSeparately()
{
    DoubleSandbox box(TOOL_DOUBLE_PATH);
    QVERIFY(box.isValid());
    const QString scrcpy = box.installScrcpy();
    const QJsonObject rule{
        {"argsContain", jsonList({"--serial=R58M"})},
        {"stdout", "scrcpy 2.4\n"},
        {"stderr", "INFO: connecting\n"},
        {"chunks",
         QJsonArray{
             QJsonObject{
                 {"stream", "stdout"}, {"text", "[server] INFO: Device: x\n"}, {"delayMs", 400}},
             QJsonObject{{"stream", "stderr"}, {"text", "WARN: no audio\n"}, {"delayMs", 400}},
             QJsonObject{
                 {"stream", "stdout"}, {"text", "INFO: Renderer: opengl\n"}, {"delayMs", 400}},
         }},
        {"exit", 2},
    };
    box.setScenario(QJsonObject{{"scrcpy", QJsonArray{rule}}});

    QProcess p;
    p.setProcessEnvironment(box.environment());
    QByteArrayList outReads;
    QByteArray err;
    // Connected before start() so that the first output is not missed. Each signal adds one list
    // element, which keeps the borders between arrivals; a double that held its output until exit
    // would give one element instead of three.
    connect(&p, &QProcess::readyReadStandardOutput, this,
            [&] { outReads.append(p.readAllStandardOutput()); });
    // Joined into one array, as only the order and content of stderr are checked, not how it was
    // divided.
    connect(&p, &QProcess::readyReadStandardError, this, [&] { err += p.readAllStandardError(); });
    p.start(scrcpy, {"--serial=R58M", "--no-audio"});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 2);

    const QByteArrayList expected{"scrcpy 2.4\n", "[server] INFO: Device: x\n",
                                  "INFO: Renderer: opengl\n"};
    QCOMPARE(outReads, expected);
    QCOMPARE(err, QByteArray("INFO: connecting\nWARN: no audio\n"));
}

// The number in {argN} counts from zero and leaves out the program name: with pushArgs, {arg0} is
// -s, {arg3} the photo's path and {arg4} the target folder. Text without a number after "arg" is
// passed through as it stands.
void TestToolDouble::answersNameTheirArguments_data()
{
    QTest::addColumn<QString>("text"); // given as stdout, stderr and a chunk alike
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("answer");
    const QStringList pushArgs{"-s", "R58M", "push", "/home/u/photo 1.jpg", "/sdcard/Download/"};
    QTest::newRow("push line") << "{arg3}: 1 file pushed, 0 skipped.\n"
                               << pushArgs
                               << QByteArray("/home/u/photo 1.jpg: 1 file pushed, 0 skipped.\n");
    QTest::newRow("two places") << "'{arg3}' to '{arg4}'" << pushArgs
                                << QByteArray("'/home/u/photo 1.jpg' to '/sdcard/Download/'");
    QTest::newRow("past the end is empty") << "[{arg9}]" << pushArgs << QByteArray("[]");
    QTest::newRow("not a placeholder")
        << "{arg} {argx} {1}" << pushArgs << QByteArray("{arg} {argx} {1}");
    QTest::newRow("non-ASCII argument") << "{arg0}" << QStringList{"f\u00e9te.txt"}
                                        << QByteArray("f\xc3\xa9"
                                                      "te.txt");
}

void TestToolDouble::answersNameTheirArguments()
{
    QFETCH(QString, text);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, answer);
    DoubleSandbox box(TOOL_DOUBLE_PATH);
    QVERIFY(box.isValid());
    const QString program = box.installAdb();
    // The rule has no matching condition, so it accepts whatever arguments a row supplies.
    box.setScenario(QJsonObject{
        {"adb", QJsonArray{QJsonObject{
                    {"stdout", text},
                    {"stderr", text},
                    {"chunks", QJsonArray{QJsonObject{{"stream", "stdout"}, {"text", text}}}}}}}});
    const Run run = runTool(program, args, box.environment());
    QCOMPARE(run.exitCode, 0);
    // The text reaches stdout twice, once from "stdout" and once from the chunk, and stderr once.
    // Each route must replace the placeholders.
    QCOMPARE(run.out, answer + answer);
    QCOMPARE(run.err, answer);
}

// "bytes" is the exact total, so the last copy may be cut. In the row of several blocks the text
// is 18 bytes long and the total is 3145733, which is 174762 whole copies and 17 bytes: the output
// ends just before a newline.
void TestToolDouble::fillRepeatsTextToAByteCount_data()
{
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("whole copies") << "stdout"
                                  << "abc" << qint64(9);
    // The text is 12 bytes long, so 25 bytes are two copies and the single letter R.
    QTest::newRow("last copy cut short") << "stdout"
                                         << "R58M device\n"
                                         << qint64(25);
    // Beyond one internal block, and not a multiple of the text: the pattern must not break.
    QTest::newRow("several blocks") << "stdout"
                                    << "0123456789abcdefg\n"
                                    << qint64(3 * 1024 * 1024 + 5);
    // Five bytes a copy: 12 bytes are two copies and then "wa".
    QTest::newRow("to stderr") << "stderr"
                               << "warn\n"
                               << qint64(12);
    // A count of zero must end at once and leave only the "head" line.
    QTest::newRow("nothing") << "stdout"
                             << "x" << qint64(0);
}

void TestToolDouble::fillRepeatsTextToAByteCount()
{
    QFETCH(QString, stream);
    QFETCH(QString, text);
    QFETCH(qint64, bytes);

    DoubleSandbox box(TOOL_DOUBLE_PATH);
    QVERIFY(box.isValid());
    const QString adb = box.installAdb();
    const QJsonObject fill{{"stream", stream}, {"text", text}, {"bytes", double(bytes)}};
    box.setScenario(QJsonObject{{"adb", QJsonArray{QJsonObject{{"args", jsonList({"devices"})},
                                                               {"stdout", "head\n"},
                                                               {"fill", QJsonArray{fill}},
                                                               {"exit", 4}}}}});

    const Run run = runTool(adb, {"devices"}, box.environment());
    QCOMPARE(run.exitCode, 4);
    // "head\n" is five bytes and comes out before the fill, so it is cut off here and checked by
    // itself below. When the fill goes to stderr, that stream holds nothing else.
    const QByteArray filled = stream == "stderr" ? run.err : run.out.mid(5);
    QCOMPARE(run.out.left(5), QByteArray("head\n"));
    QCOMPARE(filled.size(), bytes);
    const QByteArray pattern = text.toUtf8();
    QByteArray expected;
    // Builds past the target and then cuts back: for 12-byte text and 25 bytes it grows to 12, 24
    // and 36 and is truncated to 25. For zero bytes the loop does not run.
    while (expected.size() < bytes)
        expected += pattern;
    expected.truncate(bytes);
    QVERIFY(filled == expected);
}

// A rule's window is measured from t0, so moving t0 into the past stands in for time having gone
// by, and no row needs to wait.
void TestToolDouble::activeWindow_data()
{
    // Offsets are minutes away from the window edges, so the test's own run
    // time never decides the outcome.
    QTest::addColumn<bool>("explicitT0");
    QTest::addColumn<qint64>("t0Offset"); // relative to now; via "t0" or the file time
    QTest::addColumn<QByteArray>("out");

    constexpr qint64 minute = 60 * 1000;
    QTest::newRow("t0 now: first window") << true << qint64(0) << QByteArray("early");
    QTest::newRow("t0 past: second window") << true << -5 * minute << QByteArray("late");
    // This row sits on the edge itself. By the time the double looks at the clock, two minutes
    // plus its own start-up have passed, and the clock only carries it further into the second
    // window.
    QTest::newRow("just past the first window") << true << -2 * minute << QByteArray("late");
    // With t0 five minutes ahead, the elapsed time is negative and lies before even activeFromMs
    // 0, so only the rule without a window is left.
    QTest::newRow("t0 future: not active yet") << true << 5 * minute << QByteArray("fallback");
    QTest::newRow("file time as t0: fresh") << false << qint64(0) << QByteArray("early");
    QTest::newRow("file time as t0: old") << false << -5 * minute << QByteArray("late");
}

void TestToolDouble::activeWindow()
{
    QFETCH(bool, explicitT0);
    QFETCH(qint64, t0Offset);
    QFETCH(QByteArray, out);

    DoubleSandbox box(TOOL_DOUBLE_PATH);
    QVERIFY(box.isValid());
    const QString adb = box.installAdb();

    constexpr qint64 minute = 60 * 1000;
    // The windows meet at two minutes: "early" ends where "late" begins, and "late" has no end.
    // The three rules match the same call, so the windows alone decide between them.
    QJsonObject early = DoubleSandbox::rule({"get-state"}, "early");
    early.insert("activeFromMs", 0);
    early.insert("activeUntilMs", 2 * minute);
    QJsonObject late = DoubleSandbox::rule({"get-state"}, "late");
    late.insert("activeFromMs", 2 * minute);
    // The rule without a window would answer at any time, so it has to stand last.
    const QJsonObject tools{
        {"adb", QJsonArray{early, late, DoubleSandbox::rule({"get-state"}, "fallback")}}};

    const QDateTime t0 = QDateTime::currentDateTime().addMSecs(t0Offset);
    if (explicitT0) {
        // A stale file time must not matter when t0 is given.
        box.setScenario(tools, t0.toMSecsSinceEpoch());
        // Setting the time needs an open file, and ReadWrite keeps the content, whereas WriteOnly
        // alone would empty the scenario. If this day-old time were used as t0, the rows that
        // expect "early" or "fallback" would get "late".
        QFile f(box.scenarioPath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1),
                              QFileDevice::FileModificationTime));
    } else {
        // Without a second argument the scenario carries no t0 of its own here, and the double
        // falls back on the file's modification time, which is set below after the content has
        // been written.
        box.setScenario(tools);
        QFile f(box.scenarioPath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(t0, QFileDevice::FileModificationTime));
    }

    const Run run = runTool(adb, {"get-state"}, box.environment());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
}

// Two scenarios exist, one in the sandbox and one elsewhere, and the printed word tells which was
// read. Exit code 127 stands for no scenario found, which keeps it apart from the 1 given when no
// rule matches.
void TestToolDouble::findsScenario_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("from the variable, even far away") << "variable" << 0 << QByteArray("other\n");
    QTest::newRow("above the symlink, not the real binary")
        << "symlink" << 0 << QByteArray("here\n");
    QTest::newRow("stand-in started by name from PATH") << "path" << 0 << QByteArray("here\n");
    // The sandbox's own scenario is still in place in this row. A variable that is set but names
    // no file is therefore an error, and the search from the tool's location does not step in.
    QTest::newRow("variable naming a missing file") << "missing" << 127 << QByteArray();
    QTest::newRow("none anywhere") << "none" << 127 << QByteArray();
}

void TestToolDouble::findsScenario()
{
    QFETCH(QString, how);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);

    DoubleSandbox box(TOOL_DOUBLE_PATH);
    QVERIFY(box.isValid());
    box.installStandIn("pgrep");
    const QString adb = box.installAdb();
    const QJsonObject here{{"*", QJsonArray{QJsonObject{{"stdout", "here\n"}}}}};
    box.setScenario(here);

    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString otherScenario = elsewhere.filePath("other.json");
    {
        QFile f(otherScenario);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"tools": {"*": [{"stdout": "other\n"}]}})");
    }

    QProcessEnvironment env = box.environment();
    // The sandbox sets this variable, which would decide each row the same way. It is removed so
    // that the "symlink", "path" and "none" rows depend on the search alone.
    env.remove(DoubleSandbox::scenarioEnvName);
    QString program = adb;
    QStringList args{"version"};
    // "symlink" has no branch: it is the default set up above, adb started by its installed path
    // with no variable.
    if (how == "variable") {
        env.insert(DoubleSandbox::scenarioEnvName, otherScenario);
    } else if (how == "path") {
        // The command interpreter finds the bare name through PATH (and hands it over as argv[0]).
        if (hostPlatform() == Platform::Windows) {
            program = "cmd";
            args = QStringList{"/c", "pgrep", "-f", "scrcpy"};
        } else {
            program = "/bin/sh";
            args = QStringList{"-c", "pgrep -f scrcpy"};
        }
    } else if (how == "missing") {
        env.insert(DoubleSandbox::scenarioEnvName, elsewhere.filePath("nothing.json"));
    } else if (how == "none") {
        QFile::remove(box.scenarioPath());
    }

    const Run run = runTool(program, args, env);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    if (exitCode == 127)
        QCOMPARE(run.err, QByteArray("tool double: no scenario\n"));
    if (how == "path")
        QCOMPARE(box.callsOf("pgrep"), (QList<QStringList>{{"-f", "scrcpy"}}));
}

// Covers the sandbox class rather than the double: where tools are placed, what environment()
// hands to a child, and that applyToCurrentProcess() is undone when the sandbox goes away.
void TestToolDouble::sandboxLayoutAndEnvironment()
{
    // Taken before the sandbox exists. The inner block ends its life ahead of the last two checks,
    // which compare the process with these values.
    const QByteArray pathBefore = qgetenv("PATH");
    const bool scenarioSetBefore = qEnvironmentVariableIsSet(DoubleSandbox::scenarioEnvName);
    {
        DoubleSandbox box(TOOL_DOUBLE_PATH);
        QVERIFY(box.isValid());
        const QString scrcpy = box.installScrcpy();
        QCOMPARE(scrcpy, box.root() + "/" + DoubleSandbox::scrcpyRelativePath());
        // No separate install call is made for this adb: installScrcpy() puts one beside scrcpy in
        // the same folder.
        const QString scrcpyAdb = box.root() + "/" + DoubleSandbox::scrcpyFolderRelativePath() +
                                  "/" + executableName(hostPlatform(), "adb");
        QVERIFY(QFileInfo(scrcpyAdb).isExecutable());
        QCOMPARE(box.installAdb(), box.root() + "/" + kAdbPath);
        QCOMPARE(box.installStandIn("taskkill"),
                 box.binDir() + "/" + executableName(hostPlatform(), "taskkill"));

        const QProcessEnvironment env = box.environment();
        QCOMPARE(env.value(DoubleSandbox::scenarioEnvName), box.scenarioPath());
        const QString binFirst =
            QDir::toNativeSeparators(box.binDir()) + pathListSeparator(hostPlatform());
        QCOMPARE(env.value("PATH"), binFirst + QString::fromLocal8Bit(pathBefore));

        box.applyToCurrentProcess();
        box.applyToCurrentProcess(); // must not stack bin twice
        QCOMPARE(qgetenv("PATH"), QFile::encodeName(binFirst) + pathBefore);
        QCOMPARE(qgetenv(DoubleSandbox::scenarioEnvName), QFile::encodeName(box.scenarioPath()));
        // environment() must not add the bin directory again once this process's own PATH already
        // starts with it.
        QCOMPARE(box.environment().value("PATH"), QString::fromLocal8Bit(qgetenv("PATH")));

        // A child inheriting this process's environment finds the double.
        box.setScenario(QJsonObject{{"*", QJsonArray{QJsonObject{{"stdout", "ok"}}}}});
        // systemEnvironment() reads this process's variables as they are now, so the child gets
        // what applyToCurrentProcess() set and nothing from box.environment().
        QCOMPARE(runTool(scrcpy, {"-v"}, QProcessEnvironment::systemEnvironment()).out,
                 QByteArray("ok"));
        QCOMPARE(runTool(scrcpyAdb, {"devices"}, QProcessEnvironment::systemEnvironment()).out,
                 QByteArray("ok"));
        QCOMPARE(box.callsOf("scrcpy"), QList<QStringList>{{"-v"}});
        // The adb beside scrcpy is recorded under "adb" like the one from installAdb(), since the
        // journal goes by the tool's name and not by its folder.
        QCOMPARE(box.callsOf("adb"), QList<QStringList>{{"devices"}});

        box.clearJournal();
        QVERIFY(box.journal().isEmpty());
        QVERIFY(box.callsOf("adb").isEmpty());
    }
    QCOMPARE(qgetenv("PATH"), pathBefore);
    QCOMPARE(qEnvironmentVariableIsSet(DoubleSandbox::scenarioEnvName), scenarioSetBefore);
}

// Gives the test a QCoreApplication, which supplies the event handling that QProcess signals and
// QTRY need without requiring a display.
QTEST_GUILESS_MAIN(TestToolDouble)
#include "test_tool_double.moc"
