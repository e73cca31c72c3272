/*
 * Exercises ScrcpyManager by letting it start a scrcpy double inside a per-test sandbox. A test
 * describes in a scenario what the double prints and how it exits, points scrcpyPath at it, and
 * waits for the manager's coroutine. It then compares two records: the journal of what the double
 * received (arguments, folder, environment) and the lines the manager logged. Starting a cast does
 * not wait for the cast to end, so checks on a running child poll with the QTRY macros, whereas
 * answers returned by the manager are compared at once.
 */
#include "bridge_fixture.h"
#include "double_sandbox.h"
#include "hostile_serials.h"

#include "scrcpy/scrcpy_manager.h"
#include "utils/logger.h"
#include "utils/platform.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// One element is one argument as scrcpy receives it, so an option and its value ("-b", "16M") are
// two elements while "--mouse-bind=++++" is one. The tests compare this list element by element in
// the journal and joined by spaces in the log.
const QStringList castArgs{
    "--max-size",         "1920", "-b", "16M", "--max-fps",    "60",
    "--mouse-bind=++++",  "-M",   "-K", "-G",  "--stay-awake", "--disable-screensaver",
    "--shortcut-mod=ralt"};

// How the log says that the second attempt failed too.
QRegularExpression interpreterFailure()
{
    // The anchor makes filter() pick only lines that begin this way, and ".+" demands a reason
    // after the colon. The wording follows the host, so a test that builds its manager for a fixed
    // platform has to spell out its own text.
    return QRegularExpression(hostPlatform() == Platform::Windows
                                  ? "^Windows-specific start failed: .+"
                                  : "^Interpreter start failed: .+");
}
} // namespace

// The scrcpy wrapper against the tool double: a cast's start (its folder, its environment, its
// output in the log, the second attempt through the command interpreter), the casts it follows,
// the version question and the encoder listing.
class TestScrcpyManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init() and cleanup() around each test function and, for a function with a
    // table, around each of its rows.
    void init();
    void cleanup();
    void startsInItsOwnFolderAndLogsItsOutput();
    void pathWithSpacesNeedsNoShell();
    void missingScrcpyFallsBackToTheInterpreter();
    void unstartableFolderLogsBothFailures();
    void windowsRefusalIsLogged();
    // QtTest pairs a slot ending in _data with the slot of the same name and runs it first to fill
    // the table. Renaming one of the two without the other breaks the pair.
    void fallbackPassesHostileSerialsUntouched_data();
    void fallbackPassesHostileSerialsUntouched();
    void readinessIsAskedOnceAndRemembered_data();
    void readinessIsAskedOnceAndRemembered();
    void readinessOfAMissingScrcpy();
    void readinessIsAskedAgainWhenTheFileChanges();
    void askersMeanwhileShareOneQuestion();
    void castThatStopsAtOnceIsReported_data();
    void castThatStopsAtOnceIsReported();
    void castThatRunsLongerIsNotFollowed();
    void listEncodersRunsScrcpyBesideItsAdb();
    void listEncodersWithoutScrcpyGivesAnEmptyList();

private:
    QStringList logLines() const;
    // Owns the sandbox and the log, and is rebuilt for each test, so counts of calls and log lines
    // start from nothing.
    std::unique_ptr<BridgeFixture> _bridge;
    // Borrowed from _bridge: valid from init() to cleanup(), never to be deleted here.
    DoubleSandbox *_box = nullptr;
};

void TestScrcpyManager::init()
{
    _bridge = std::make_unique<BridgeFixture>();
    // Has to be taken again after each new fixture, because the old address went with the old one.
    _box = &_bridge->box;
}

void TestScrcpyManager::cleanup()
{
    // The managers are locals of the test functions, so they are already gone when the sandbox is
    // torn down.
    _bridge.reset();
}

QStringList TestScrcpyManager::logLines() const
{
    return _bridge->logLines();
}

// Follows one cast from start to output: first the journal shows what the double was given, then
// the log shows what the manager announced and what it read back from both output streams.
void TestScrcpyManager::startsInItsOwnFolderAndLogsItsOutput()
{
    const QString scrcpy = _box->installScrcpy();
    const QString folder = QFileInfo(scrcpy).absolutePath();
    // The delays keep the three pieces of output apart. Written in one go, they could be read as
    // one block, and the check for a separate log line for each would no longer hold.
    _box->setScenario(
        {{"scrcpy",
          QJsonArray{QJsonObject{
              {"stdout", "INFO: scrcpy 2.4\n"},
              {"chunks", QJsonArray{QJsonObject{{"stream", "stdout"},
                                                {"text", "[server] INFO: Device: SM-A525F\n"},
                                                {"delayMs", 200}},
                                    QJsonObject{{"stream", "stderr"},
                                                {"text", "WARN: Demuxer error\n"},
                                                {"delayMs", 200}}}},
              {"stayMs", 400}}}}});

    // Relative to the working directory, as start-up composes it.
    const QString previous = QDir::currentPath();
    // The current directory belongs to the whole process, so it is put back right after the start.
    // No check stands between the two setCurrent calls: a failed one returns from the function and
    // would leave the following tests in this sandbox.
    QDir::setCurrent(_box->root());
    ScrcpyManager manager(hostPlatform());
    // The path is relative here, yet the folder, ADB and PATH expected below are absolute, so the
    // manager has to resolve it before it changes the child's working folder.
    manager.scrcpyPath = QDir(_box->root()).relativeFilePath(scrcpy);
    QCoro::waitFor(manager.startScrcpy("R58M123ABC", castArgs));
    QDir::setCurrent(previous);

    // The double is a separate process and writes its journal in its own time. Waiting for one
    // entry also makes constLast() below valid, as it must not be called on an empty list.
    QTRY_COMPARE(_box->callsOf("scrcpy").size(), 1);
    const QJsonObject call = _box->journal().constLast();
    // The manager puts "-s" and the serial in front of the caller's arguments and leaves their
    // order alone.
    QCOMPARE(_box->callsOf("scrcpy").constFirst(), QStringList({"-s", "R58M123ABC"}) + castArgs);
    QCOMPARE(call["cwd"].toString(), folder);
    const QString adb =
        folder + nativePathSeparator(hostPlatform()) + executableName(hostPlatform(), "adb");
    QCOMPARE(call["env"].toObject()["ADB"].toString(), adb);
    // Including the list separator proves that the folder is a complete first entry of PATH; a
    // longer folder name with the same beginning would not match.
    QVERIFY(call["env"].toObject()["PATH"].toString().startsWith(
        folder + pathListSeparator(hostPlatform())));

    // This text is the last the double prints, so once it is logged the earlier lines are there
    // too and one snapshot of the log is enough for the rest.
    QTRY_VERIFY(logLines().contains("WARN: Demuxer error"));
    const QStringList lines = logLines();
    // The first two positions are fixed: the chosen ADB, then the command line, both logged before
    // any output of the child.
    QCOMPARE(lines.at(0), "ScrcpyManager: Using bundled ADB at: " + adb);
    QCOMPARE(lines.at(1), scrcpy + " -s R58M123ABC " + castArgs.join(u' '));
    // One log line per chunk, in the order they came.
    const qsizetype first = lines.indexOf("INFO: scrcpy 2.4");
    const qsizetype second = lines.indexOf("[server] INFO: Device: SM-A525F");
    // indexOf() gives -1 for a missing line, so "> 1" rejects that as well as a line that comes
    // before the two opening ones.
    QVERIFY(first > 1);
    QVERIFY(second > first);
    QVERIFY(lines.indexOf("WARN: Demuxer error") > second);
    // Without this, a cast that only worked through the second attempt would pass the checks
    // above.
    QVERIFY(lines.filter("Error starting scrcpy").isEmpty());
}

// Spaces occur in the program's path and in an argument. Both must survive as single elements,
// which holds when the program is started directly with a list and no command line is split again.
void TestScrcpyManager::pathWithSpacesNeedsNoShell()
{
    const QString scrcpy = _box->installTool("Program Files/Pelmora tools/scrcpy");
    _box->setScenario({{"scrcpy", QJsonArray{QJsonObject{{"stdout", "ok\n"}}}}});
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = scrcpy;
    QCoro::waitFor(manager.startScrcpy("emulator-5554", {"--window-title", "My phone"}));
    // Four elements are expected; had "My phone" been split at its space there would be five.
    QTRY_COMPARE(_box->callsOf("scrcpy"),
                 (QList<QStringList>{{"-s", "emulator-5554", "--window-title", "My phone"}}));
    QCOMPARE(_box->journal().constLast()["cwd"].toString(), QFileInfo(scrcpy).absolutePath());
    // Elements are joined unquoted in the log.
    QVERIFY(logLines().contains(scrcpy + " -s emulator-5554 --window-title My phone"));
}

// The direct start fails because the file is absent, while its folder exists, so the interpreter
// does start and complains by itself. The serial is a command substitution: a shell that expanded
// it would create "pwned" in the working folder.
void TestScrcpyManager::missingScrcpyFallsBackToTheInterpreter()
{
    // The folder must exist because the interpreter is started in it. Without it the second
    // attempt would fail as well, which is the case of the next test.
    QVERIFY(QDir().mkpath(_box->root() + "/scrcpy dir"));
    const QString scrcpy = _box->root() + "/scrcpy dir/" + executableName(hostPlatform(), "scrcpy");
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = scrcpy;
    QCoro::waitFor(manager.startScrcpy("$(touch pwned)", castArgs));

    // The interpreter's own complaint, naming scrcpy, reaches the log through the output readers
    // (sh: "not found"; cmd: "is not recognized as ... command", Wine's: "Can't recognize"). A
    // whole line must match; cmd ends its lines with a carriage return.
    const QRegularExpression complaint(
        hostPlatform() == Platform::Windows
            ? "^(?!Error starting)(.*recogni[sz]e.*scrcpy dir[/\\\\]scrcpy\\.exe.*|"
              ".*scrcpy dir[/\\\\]scrcpy\\.exe.*recogni[sz]e.*)\\s*"
            : "^(?!Error starting).*scrcpy dir/scrcpy.*(not found|No such file)");
    // The lookahead that opens the pattern keeps out the manager's own "Error starting" line,
    // which could otherwise match if it names the same path. The joined log is printed on failure,
    // since the wording differs between interpreters.
    QTRY_VERIFY2(logLines().indexOf(complaint) >= 0, qPrintable(logLines().join(u'\n')));
    const QStringList lines = logLines();
    const qsizetype error = lines.indexOf(QRegularExpression("^Error starting scrcpy: .+"));
    // Above zero means that the line is present and that something was logged before it.
    QVERIFY2(error > 0, qPrintable(lines.join(u'\n')));
    // The order shows that the complaint comes from the second attempt, made after the direct
    // start had failed.
    QVERIFY2(lines.indexOf(complaint) > error, qPrintable(lines.join(u'\n')));
    // The interpreter itself started, so its complaint is ordinary output and not a failed start.
    QVERIFY(lines.filter(interpreterFailure()).isEmpty());
    // The child's working folder is the scrcpy folder, so this is where an expanded "touch pwned"
    // would have left its file.
    QVERIFY(!QFile::exists(_box->root() + "/scrcpy dir/pwned"));
}

void TestScrcpyManager::unstartableFolderLogsBothFailures()
{
    // Neither scrcpy nor its folder: the interpreter cannot be started there either.
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->root() + "/gone/scrcpy";
    // Both failures are in the log by the time the coroutine ends, so the counts below need no
    // polling. Exactly one line of each kind also rules out a third attempt.
    QCoro::waitFor(manager.startScrcpy("R58M123ABC", castArgs));
    const QStringList lines = logLines();
    QCOMPARE(lines.filter(QRegularExpression("^Error starting scrcpy: .+")).size(), 1);
    QCOMPARE(lines.filter(interpreterFailure()).size(), 1);
}

// The manager is told it runs on Windows, so the refusal is tested on other hosts too. The path
// does not exist, so the direct start fails first and only then is the command line for cmd
// composed and refused.
void TestScrcpyManager::windowsRefusalIsLogged()
{
    // A serial that cmd would expand even inside quotes never reaches cmd.
    ScrcpyManager manager(Platform::Windows);
    manager.scrcpyPath = _box->root() + "/missing/scrcpy.exe";
    QCoro::waitFor(manager.startScrcpy("%PATH%", castArgs));
    const QStringList lines = logLines();
    QCOMPARE(lines.filter(QRegularExpression("^Error starting scrcpy: .+")).size(), 1);
    QVERIFY(lines.contains(
        "Windows-specific start failed: argument holds a character cmd would interpret: %PATH%"));
}

void TestScrcpyManager::fallbackPassesHostileSerialsUntouched_data()
{
    addHostileSerials();
}

// Runs one row through the second attempt. Depending on the platform and the serial, the expected
// end is either a refusal in the log with no call at all, or one call with the arguments exactly
// as given.
void TestScrcpyManager::fallbackPassesHostileSerialsUntouched()
{
    QFETCH(QString, serial);
    // The direct start fails and the interpreter runs it: the second attempt really happens and
    // hands over to the double.
    const QString script = _box->installInterpreterOnly("tools/scrcpy");
    // An empty path means that the script could not be set up; going on would test an empty
    // scrcpyPath instead.
    QVERIFY(!script.isEmpty());
    _box->setScenario({{"scrcpy", QJsonArray{QJsonObject{{"stdout", "started\n"}}}}});

    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = script;
    const QString marker = _box->root() + "/tools/pwned";
    // The full list as the child should see it: the manager adds "-s" and the serial itself, so
    // startScrcpy() below gets only the last two elements. The window title carries a second
    // command substitution, independent of the row's serial.
    const QStringList arguments{"-s", serial, "--window-title", "$(touch " + marker + ")"};
    QString refusal;
    // An empty program is how interpreterCommand() reports a refusal, with the reason in the
    // string passed to it. Asking it here lets the same table serve each host without listing
    // which serials are refused where.
    const bool refused =
        interpreterCommand(hostPlatform(), script, arguments, &refusal).program.isEmpty();
    QCoro::waitFor(manager.startScrcpy(serial, {"--window-title", "$(touch " + marker + ")"}));
    QVERIFY(!logLines().filter(QRegularExpression("^Error starting scrcpy: .+")).isEmpty());
    if (refused) {
        // What cmd would interpret even inside quotes never reaches it.
        QVERIFY(logLines().contains("Windows-specific start failed: " + refusal));
        // Checked at once and not polled, because a refusal ends the attempt before a process
        // exists.
        QVERIFY(_box->callsOf("scrcpy").isEmpty());
        return;
    }
    // One call with four elements: neither the serial nor the title was split, expanded or
    // stripped of quotes on its way through the interpreter.
    QTRY_COMPARE(_box->callsOf("scrcpy"), QList<QStringList>{arguments});
    QTRY_VERIFY(logLines().contains("started"));
    // The call has been journaled by now, so a substitution carried out by the interpreter would
    // already have left the marker.
    QVERIFY(!QFile::exists(marker));
    QCOMPARE(_box->journal().constLast()["cwd"].toString(), _box->root() + "/tools");
}

void TestScrcpyManager::readinessIsAskedOnceAndRemembered_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("status");
    // Empty when no version could be read, in which case the log says "unknown".
    QTest::addColumn<QString>("found");
    QTest::newRow("3.1") << "scrcpy 3.1 <https://github.com/Genymobile/scrcpy>\n"
                         << int(ScrcpyReadiness::Ready) << "3.1";
    QTest::newRow("2.4 is too old") << "scrcpy 2.4 <https://github.com/Genymobile/scrcpy>\n"
                                    << int(ScrcpyReadiness::TooOld) << "2.4";
    QTest::newRow("garbage lets the cast try") << "???\n" << int(ScrcpyReadiness::Unknown) << "";
}

void TestScrcpyManager::readinessIsAskedOnceAndRemembered()
{
    QFETCH(QString, answer);
    QFETCH(int, status);
    QFETCH(QString, found);
    _box->setScenario({{"scrcpy", QJsonArray{DoubleSandbox::rule({"--version"}, answer)}}});
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->installScrcpy();
    // The first round has to run scrcpy, the second has to answer from memory; the single journal
    // entry checked after the loop proves it. This holds for the unreadable answer too, so Unknown
    // is remembered like the others.
    for (int round = 0; round < 2; ++round) {
        const ScrcpyReadiness readiness = QCoro::waitFor(manager.ensureReady());
        QCOMPARE(int(readiness.status), status);
        QCOMPARE(readiness.found, found);
    }
    QCOMPARE(_box->callsOf("scrcpy"), QList<QStringList>{{"--version"}});
    QVERIFY(logLines().contains("scrcpy version: " + (found.isEmpty() ? "unknown" : found)));
}

// For a missing program, found carries the path that was looked for instead of a version, and the
// cast is not allowed.
void TestScrcpyManager::readinessOfAMissingScrcpy()
{
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->root() + "/nowhere/scrcpy";
    const ScrcpyReadiness readiness = QCoro::waitFor(manager.ensureReady());
    QCOMPARE(readiness.status, ScrcpyReadiness::Missing);
    QCOMPARE(readiness.found, _box->root() + "/nowhere/scrcpy");
    QVERIFY(!readiness.allowsCast());
}

// Takes one manager through three states of the same path: no file, a first version, and a file
// with a newer modification time.
void TestScrcpyManager::readinessIsAskedAgainWhenTheFileChanges()
{
    _box->setScenario({{"scrcpy", QJsonArray{DoubleSandbox::rule({"--version"}, "scrcpy 3.1\n")}}});
    const QString real = _box->installTool("real/scrcpy");
    const QString script = _box->root() + "/later/" + executableName(hostPlatform(), "scrcpy");
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = script;
    // Not there yet: missing, and asked again at the next cast rather than remembered.
    QCOMPARE(QCoro::waitFor(manager.ensureReady()).status, ScrcpyReadiness::Missing);

    // A copy of its own, whose time can change without touching the double itself.
    QVERIFY(QDir().mkpath(_box->root() + "/later"));
    // QFile::copy() creates no folders, hence the mkpath() before it.
    QVERIFY(QFile::copy(real, script));
    QFile file(script);
    QCOMPARE(QCoro::waitFor(manager.ensureReady()).status, ScrcpyReadiness::Ready);
    QCOMPARE(QCoro::waitFor(manager.ensureReady()).status, ScrcpyReadiness::Ready);
    // Three questions so far but one run: the first found no file to run, and the third was
    // answered from memory.
    QCOMPARE(_box->callsOf("scrcpy").size(), 1);

    // Replaced by another version: its modification time changes and it is asked again.
    _box->setScenario({{"scrcpy", QJsonArray{DoubleSandbox::rule({"--version"}, "scrcpy 2.4\n")}}});
    // setFileTime() works only on an open file, and ReadWrite leaves the contents as they are,
    // where WriteOnly alone would empty the program.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A minute ahead differs from the copy's time even on a file system that stores times
    // coarsely.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                             QFileDevice::FileModificationTime));
    // Closed before the next question because some systems, Linux among them, refuse to run a
    // program that is open for writing.
    file.close();
    const ScrcpyReadiness replaced = QCoro::waitFor(manager.ensureReady());
    QCOMPARE(replaced.status, ScrcpyReadiness::TooOld);
    QCOMPARE(replaced.found, "2.4");
    // The changed time costs exactly one more run, and the new answer replaces the remembered one.
    QCOMPARE(_box->callsOf("scrcpy").size(), 2);
}

void TestScrcpyManager::askersMeanwhileShareOneQuestion()
{
    QJsonObject slow = DoubleSandbox::rule({"--version"}, "scrcpy 3.1\n");
    // Holds the answer back for 300 ms, so the first question is still open when ensureReady()
    // asks the second.
    slow.insert("delayMs", 300);
    _box->setScenario({{"scrcpy", QJsonArray{slow}}});
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->installScrcpy();
    // The background question of start-up, then a press while it is still out.
    manager.checkReadinessInBackground();
    const ScrcpyReadiness readiness = QCoro::waitFor(manager.ensureReady());
    QCOMPARE(readiness.status, ScrcpyReadiness::Ready);
    QCOMPARE(readiness.found, "3.1");
    // Two askers, one run: the second waits for the answer already under way instead of starting
    // scrcpy again.
    QCOMPARE(_box->callsOf("scrcpy"), QList<QStringList>{{"--version"}});
}

void TestScrcpyManager::castThatStopsAtOnceIsReported_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("reason");
    // Two ERROR lines on stderr: the later one is the reason, and the text on stdout plays no
    // part.
    QTest::newRow("no device")
        << "scrcpy 3.1 <https://github.com/Genymobile/scrcpy>\n"
        << "ERROR: Could not find any ADB device\nERROR: Server connection failed\n"
        << "ERROR: Server connection failed";
    QTest::newRow("unauthorized") << ""
                                  << "ERROR: Device is unauthorized\n"
                                  << "ERROR: Device is unauthorized";
    QTest::newRow("no ERROR line: the last line")
        << ""
        << "scrcpy: unrecognized option '--new-display=1920x1088/363'\n"
        << "scrcpy: unrecognized option '--new-display=1920x1088/363'";
}

void TestScrcpyManager::castThatStopsAtOnceIsReported()
{
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, reason);
    _box->setScenario(
        {{"scrcpy", QJsonArray{QJsonObject{{"stdout", out}, {"stderr", err}, {"exit", 1}}}}});
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->installScrcpy();
    // Connected before the start, since a cast that stops at once may report while the coroutine
    // is still being waited for.
    QSignalSpy failed(&manager, &ScrcpyManager::castFailed);
    QCoro::waitFor(manager.startScrcpy("R58M123ABC", castArgs));
    QTRY_COMPARE(failed.count(), 1);
    // The signal carries the serial first and the reason second, so a listener can tell which cast
    // failed.
    QCOMPARE(failed.at(0).at(0).toString(), "R58M123ABC");
    QCOMPARE(failed.at(0).at(1).toString(), reason);
}

// Two casts that must not be reported: "A" ends early but with exit code 0, "B" fails with code 2
// but only after its stay.
void TestScrcpyManager::castThatRunsLongerIsNotFollowed()
{
    // A cast that ends well, or late, is the user's own doing.
    _box->setScenario(
        {{"scrcpy",
          QJsonArray{DoubleSandbox::rule({"-s", "A"}, "", 0),
                     QJsonObject{{"stderr", "ERROR: late\n"}, {"stayMs", 400}, {"exit", 2}}}}});
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->installScrcpy();
    // The limit for an early exit lies below the 400 ms that "B" stays, so its failure counts as
    // late: 400 > 200.
    manager.earlyExitMs = 200;
    QSignalSpy failed(&manager, &ScrcpyManager::castFailed);
    QSignalSpy ended(&manager, &ScrcpyManager::castEnded);
    QCoro::waitFor(manager.startScrcpy("A", {}));
    QCoro::waitFor(manager.startScrcpy("B", {}));
    // An early failure is reported just before the end itself: both ends seen, nothing reported.
    QTRY_COMPARE(ended.count(), 2);
    QCOMPARE(failed.count(), 0);
}

// Checks the parsed result as well as the way scrcpy was run, which must have the same folder, ADB
// and PATH as a cast.
void TestScrcpyManager::listEncodersRunsScrcpyBesideItsAdb()
{
    const QString scrcpy = _box->installScrcpy();
    const QString listing =
        "[server] INFO: List of video encoders:\r\n"
        "    --video-codec=h264 --video-encoder=c2.qti.avc.encoder         (hw) [vendor]\r\n"
        "[server] INFO: List of audio encoders:\r\n"
        "    --audio-codec=opus --audio-encoder=c2.android.opus.encoder    (sw)\r\n";
    _box->setScenario({{"scrcpy", QJsonArray{DoubleSandbox::rule(
                                      {"-s", "R58M123ABC", "--list-encoders"}, listing)}}});
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = scrcpy;
    const EncoderList list = QCoro::waitFor(manager.listEncoders("R58M123ABC"));
    // From "--video-codec=h264 --video-encoder=c2.qti.avc.encoder (hw) [vendor]" the option keeps
    // codec and encoder name; the padding, the notes behind them and the carriage return are
    // dropped.
    QCOMPARE(list.videoOptions(), QStringList{"h264 : c2.qti.avc.encoder"});
    QCOMPARE(list.audioOptions(), QStringList{"opus : c2.android.opus.encoder"});

    const QList<QJsonObject> journal = _box->journal();
    // The listing is awaited to its end, so the journal is complete and needs no polling.
    QCOMPARE(journal.size(), 1);
    const QString folder = QFileInfo(scrcpy).absolutePath();
    QCOMPARE(journal.first().value("cwd").toString(), folder);
    const QJsonObject env = journal.first().value("env").toObject();
    const QString adb =
        folder + nativePathSeparator(hostPlatform()) + executableName(hostPlatform(), "adb");
    QCOMPARE(env.value("ADB").toString(), adb);
    QVERIFY(env.value("PATH").toString().startsWith(folder + pathListSeparator(hostPlatform())));
    QTRY_VERIFY(logLines().contains("ScrcpyManager: Using bundled ADB at: " + adb));
}

void TestScrcpyManager::listEncodersWithoutScrcpyGivesAnEmptyList()
{
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->root() + "/missing/scrcpy";
    const EncoderList list = QCoro::waitFor(manager.listEncoders("R58M123ABC"));
    // The caller gets an empty list and no error value; the reason is found in the log.
    QVERIFY(list.isEmpty());
    QTRY_VERIFY(!logLines().filter(QRegularExpression("^Error listing encoders: .+")).isEmpty());
}

// Gives the tests an event loop without a GUI, which processes, timers and coroutines need. The
// moc file is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestScrcpyManager)
#include "test_scrcpy_manager.moc"
