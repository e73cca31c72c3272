/*
 * Runs ScrcpyManager with a test double in place of scrcpy. A test writes a scenario that tells
 * the double what to print, how long to stay and how to exit, lets the manager start it, then
 * reads the double's journal for arguments, folder and environment, and the log for what was
 * reported. init and cleanup give each test its own sandbox, so the calls and lines counted are
 * its own. The child runs on after a start has been awaited, so its effects are polled with the
 * QTRY macros. Command lines and version texts are compared directly, without a process.
 */
#include "bridge_fixture.h"
#include "double_sandbox.h"

#include "scrcpy/scrcpy_manager.h"
#include "scrcpy/scrcpy_output.h"
#include "utils/logger.h"
#include "utils/platform.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The tests compare this list element by element in the journal and joined by spaces in the log,
// so an option added here needs no other change.
const QStringList castArgs{
    "--max-size",         "1920", "-b", "16M", "--max-fps",    "60",
    "--mouse-bind=++++",  "-M",   "-K", "-G",  "--stay-awake", "--disable-screensaver",
    "--shortcut-mod=ralt"};

// Serials that would change what an interpreter runs if they reached its parser.
void addHostileSerials()
{
    QTest::addColumn<QString>("serial");
    QTest::newRow("ampersand") << "a&calc";
    QTest::newRow("pipe") << "x|y";
    // This row and the next are the ones cmd cannot take even in quotes, so a test that uses these
    // rows on both platforms must allow for a refusal.
    QTest::newRow("quotes") << "\"q\"";
    QTest::newRow("percent variable") << "%PATH%";
    QTest::newRow("command substitution") << "$(id)";
    QTest::newRow("backquotes and semicolon") << "`id`;id";
}

// How the log says that the second attempt failed too.
QRegularExpression interpreterFailure()
{
    // The wording follows the host, so this suits managers built with hostPlatform().
    // windowsRefusalIsLogged sets the platform itself and spells its message out.
    return QRegularExpression(hostPlatform() == Platform::Windows
                                  ? "^Windows-specific start failed: .+"
                                  : "^Interpreter start failed: .+");
}
} // namespace

// scrcpy's start: its folder, its environment, its output in the log, and the second attempt
// through the command interpreter.
class TestScrcpyLauncher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startsInItsOwnFolderAndLogsItsOutput();
    void pathWithSpacesNeedsNoShell();
    void missingScrcpyFallsBackToTheInterpreter();
    void unstartableFolderLogsBothFailures();
    void windowsRefusalIsLogged();
    void windowsFallbackLine_data();
    void windowsFallbackLine();
    void linuxFallbackLine_data();
    void linuxFallbackLine();
    void fallbackPassesHostileSerialsUntouched_data();
    void fallbackPassesHostileSerialsUntouched();
    void versionOutput_data();
    void versionOutput();
    void readinessIsAskedOnceAndRemembered_data();
    void readinessIsAskedOnceAndRemembered();
    void readinessOfAMissingScrcpy();
    void readinessIsAskedAgainWhenTheFileChanges();
    void askersMeanwhileShareOneQuestion();
    void castThatStopsAtOnceIsReported_data();
    void castThatStopsAtOnceIsReported();
    void castThatRunsLongerIsNotFollowed();

private:
    QStringList logLines() const;
    // Owns the sandbox and the log of the running test.
    std::unique_ptr<BridgeFixture> _bridge;
    // Points into _bridge and owns nothing, so it may be used only between init and cleanup.
    DoubleSandbox *_box = nullptr;
};

void TestScrcpyLauncher::init()
{
    // Qt Test calls init before each data row as well as before each test, so rows do not share a
    // journal or a log either.
    _bridge = std::make_unique<BridgeFixture>();
    _box = &_bridge->box;
}

void TestScrcpyLauncher::cleanup()
{
    _bridge.reset();
}

QStringList TestScrcpyLauncher::logLines() const
{
    return _bridge->logLines();
}

void TestScrcpyLauncher::startsInItsOwnFolderAndLogsItsOutput()
{
    const QString scrcpy = _box->installScrcpy();
    const QString folder = QFileInfo(scrcpy).absolutePath();
    // The double prints one line at once, then one chunk on each stream with a delay of 200 ms
    // before each. The pauses keep the chunks apart, so that their order in the log can be
    // checked.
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
    // The relative path leads to the double only while the sandbox root is the current directory.
    // The change affects the whole process, so the previous directory is put back right after the
    // start.
    QDir::setCurrent(_box->root());
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = QDir(_box->root()).relativeFilePath(scrcpy);
    QCoro::waitFor(manager.startScrcpy("R58M123ABC", castArgs));
    QDir::setCurrent(previous);

    // The start has been awaited, but the child writes its journal entry in its own time, so the
    // entry is polled for.
    QTRY_COMPARE(_box->callsOf("scrcpy").size(), 1);
    const QJsonObject call = _box->journal().constLast();
    // startScrcpy itself puts -s and the serial in front of the arguments it is given.
    QCOMPARE(_box->callsOf("scrcpy").constFirst(), QStringList({"-s", "R58M123ABC"}) + castArgs);
    // The path was given relative, yet the child has to run in the absolute folder that holds
    // scrcpy.
    QCOMPARE(call["cwd"].toString(), folder);
    const QString adb =
        folder + nativePathSeparator(hostPlatform()) + executableName(hostPlatform(), "adb");
    // ADB names the adb beside scrcpy, and PATH begins with the same folder, so that one is found
    // before an adb installed elsewhere.
    QCOMPARE(call["env"].toObject()["ADB"].toString(), adb);
    QVERIFY(call["env"].toObject()["PATH"].toString().startsWith(
        folder + pathListSeparator(hostPlatform())));

    // This chunk is sent last. Once it is in the log the others are expected there too, so a
    // single snapshot is enough for the checks below.
    QTRY_VERIFY(logLines().contains("WARN: Demuxer error"));
    const QStringList lines = logLines();
    QCOMPARE(lines.at(0), "ScrcpyManager: Using bundled ADB at: " + adb);
    QCOMPARE(lines.at(1), scrcpy + " -s R58M123ABC " + castArgs.join(u' '));
    // One log line per chunk, in the order they came.
    const qsizetype first = lines.indexOf("INFO: scrcpy 2.4");
    const qsizetype second = lines.indexOf("[server] INFO: Device: SM-A525F");
    QVERIFY(first > 1);
    QVERIFY(second > first);
    QVERIFY(lines.indexOf("WARN: Demuxer error") > second);
    QVERIFY(lines.filter("Error starting scrcpy").isEmpty());
}

void TestScrcpyLauncher::pathWithSpacesNeedsNoShell()
{
    const QString scrcpy = _box->installTool("Program Files/Pelmora tools/scrcpy");
    _box->setScenario({{"scrcpy", QJsonArray{QJsonObject{{"stdout", "ok\n"}}}}});
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = scrcpy;
    QCoro::waitFor(manager.startScrcpy("emulator-5554", {"--window-title", "My phone"}));
    // Both the path and one argument hold spaces. Had the command been joined into one string on
    // the way, My phone would arrive as two arguments; the journal has to show it as one.
    QTRY_COMPARE(_box->callsOf("scrcpy"),
                 (QList<QStringList>{{"-s", "emulator-5554", "--window-title", "My phone"}}));
    QCOMPARE(_box->journal().constLast()["cwd"].toString(), QFileInfo(scrcpy).absolutePath());
    // Elements are joined unquoted in the log.
    QVERIFY(logLines().contains(scrcpy + " -s emulator-5554 --window-title My phone"));
}

void TestScrcpyLauncher::missingScrcpyFallsBackToTheInterpreter()
{
    // The folder exists but is empty. The direct start fails for want of the program, while the
    // interpreter can still be started with that folder as its working directory.
    QVERIFY(QDir().mkpath(_box->root() + "/scrcpy dir"));
    const QString scrcpy = _box->root() + "/scrcpy dir/" + executableName(hostPlatform(), "scrcpy");
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = scrcpy;
    // A shell that evaluated this serial would create the file pwned in its working directory; the
    // last check of the test looks for it there.
    QCoro::waitFor(manager.startScrcpy("$(touch pwned)", castArgs));

    // The interpreter's own complaint, naming scrcpy, reaches the log through the output readers
    // (sh: "not found"; cmd: "is not recognized as ... command", Wine's: "Can't recognize"). A
    // whole line must match; cmd ends its lines with a carriage return.
    const QRegularExpression complaint(
        hostPlatform() == Platform::Windows
            ? "^(?!Error starting)(.*recogni[sz]e.*scrcpy dir[/\\\\]scrcpy\\.exe.*|"
              ".*scrcpy dir[/\\\\]scrcpy\\.exe.*recogni[sz]e.*)\\s*"
            : "^(?!Error starting).*scrcpy dir/scrcpy.*(not found|No such file)");
    // The lookahead (?!Error starting) keeps the manager's own failure line, which can name the
    // same path, from being taken for the interpreter's complaint.
    QTRY_VERIFY2(logLines().indexOf(complaint) >= 0, qPrintable(logLines().join(u'\n')));
    const QStringList lines = logLines();
    const qsizetype error = lines.indexOf(QRegularExpression("^Error starting scrcpy: .+"));
    QVERIFY2(error > 0, qPrintable(lines.join(u'\n')));
    // The order in the log proves the order of the attempts: the direct one fails first, and only
    // then does the interpreter complain.
    QVERIFY2(lines.indexOf(complaint) > error, qPrintable(lines.join(u'\n')));
    // The interpreter did start, so the second attempt is not logged as failed, although it found
    // no scrcpy to run.
    QVERIFY(lines.filter(interpreterFailure()).isEmpty());
    QVERIFY(!QFile::exists(_box->root() + "/scrcpy dir/pwned"));
}

void TestScrcpyLauncher::unstartableFolderLogsBothFailures()
{
    // Neither scrcpy nor its folder: the interpreter cannot be started there either.
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->root() + "/gone/scrcpy";
    QCoro::waitFor(manager.startScrcpy("R58M123ABC", castArgs));
    // The log is read without polling: both failures have to be written by the time startScrcpy
    // finishes.
    const QStringList lines = logLines();
    // One line for each attempt, so nothing is tried again after the interpreter has failed.
    QCOMPARE(lines.filter(QRegularExpression("^Error starting scrcpy: .+")).size(), 1);
    QCOMPARE(lines.filter(interpreterFailure()).size(), 1);
}

void TestScrcpyLauncher::windowsRefusalIsLogged()
{
    // A serial that cmd would expand even inside quotes never reaches cmd.
    ScrcpyManager manager(Platform::Windows);
    // With the platform set to Windows by hand this runs on a Linux host too. The direct start
    // fails because the file is missing, and a refused command is not run, so no cmd is needed.
    manager.scrcpyPath = _box->root() + "/missing/scrcpy.exe";
    QCoro::waitFor(manager.startScrcpy("%PATH%", castArgs));
    const QStringList lines = logLines();
    QCOMPARE(lines.filter(QRegularExpression("^Error starting scrcpy: .+")).size(), 1);
    QVERIFY(lines.contains(
        "Windows-specific start failed: argument holds a character cmd would interpret: %PATH%"));
}

void TestScrcpyLauncher::windowsFallbackLine_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("line"); // empty: refused
    // For the serial a&calc the pieces join to a line ending in "-s" "a&calc" "--max-size" "1920""
    // where the last quote closes the pair opened right after /c, around elements that are quoted
    // one by one.
    const QString tail = " \"--max-size\" \"1920\"\"";
    const QString head = "/c \"\"C:\\Program Files\\Pelmora\\scrcpy.exe\" \"-s\" ";
    QTest::newRow("ampersand") << "a&calc" << head + "\"a&calc\"" + tail;
    QTest::newRow("pipe") << "x|y" << head + "\"x|y\"" + tail;
    QTest::newRow("quotes") << "\"q\"" << QString();
    QTest::newRow("percent variable") << "%PATH%" << QString();
    QTest::newRow("command substitution") << "$(id)" << head + "\"$(id)\"" + tail;
    QTest::newRow("backquotes and semicolon") << "`id`;id" << head + "\"`id`;id\"" + tail;
    // A line break cannot be carried through a cmd command line by quoting, so this serial is
    // refused like the quotes and the percent signs.
    QTest::newRow("line break") << "a\r\ncalc" << QString();
}

void TestScrcpyLauncher::windowsFallbackLine()
{
    QFETCH(QString, serial);
    QFETCH(QString, line);
    QString refusal;
    const Command command =
        interpreterCommand(Platform::Windows, "C:\\Program Files\\Pelmora\\scrcpy.exe",
                           {"-s", serial, "--max-size", "1920"}, &refusal);
    if (line.isEmpty()) {
        // interpreterCommand reports a refusal by an empty program and puts the reason, with the
        // serial in it, into its last argument. A caller has to test the program before starting
        // the command.
        QVERIFY(command.program.isEmpty());
        QVERIFY(refusal.contains(serial));
        return;
    }
    QCOMPARE(command.program, "cmd");
    QVERIFY(command.arguments.isEmpty());
    // The line is handed over ready-made, and the argument list stays empty, so that QProcess does
    // not add quoting of its own.
    QCOMPARE(command.nativeCommandLine, line);
    QVERIFY(refusal.isEmpty());
}

void TestScrcpyLauncher::linuxFallbackLine_data()
{
    addHostileSerials();
}

void TestScrcpyLauncher::linuxFallbackLine()
{
    QFETCH(QString, serial);
    // The argument for a refusal is left out: a positional parameter can hold any of these
    // serials, so each row has to produce a command.
    const Command command =
        interpreterCommand(Platform::Linux, "/opt/pelmora/scrcpy", {"-s", serial, "-K"});
    QCOMPARE(command.program, "/bin/sh");
    // The script is fixed; the path and every argument come after it as positional parameters.
    QCOMPARE(command.arguments,
             (QStringList{"-c", "\"$0\" \"$@\"", "/opt/pelmora/scrcpy", "-s", serial, "-K"}));
}

void TestScrcpyLauncher::fallbackPassesHostileSerialsUntouched_data()
{
    addHostileSerials();
}

void TestScrcpyLauncher::fallbackPassesHostileSerialsUntouched()
{
    QFETCH(QString, serial);
    // The direct start fails and the interpreter runs it: the second attempt really happens and
    // hands over to the double.
    const QString script = _box->installInterpreterOnly("tools/scrcpy");
    // An empty path would make the start fail for another reason than the one this test is about.
    QVERIFY(!script.isEmpty());
    _box->setScenario({{"scrcpy", QJsonArray{QJsonObject{{"stdout", "started\n"}}}}});

    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = script;
    // A shell that evaluated the window title would run touch and create this file. Its absence at
    // the end shows that the title travelled as plain text.
    const QString marker = _box->root() + "/tools/pwned";
    const QStringList arguments{"-s", serial, "--window-title", "$(touch " + marker + ")"};
    QString refusal;
    // Asks beforehand with the same arguments that startScrcpy will put together, so the test
    // knows which outcome to expect: on Windows the rows with quotes and percent signs are
    // refused, on Linux none is.
    const bool refused =
        interpreterCommand(hostPlatform(), script, arguments, &refusal).program.isEmpty();
    QCoro::waitFor(manager.startScrcpy(serial, {"--window-title", "$(touch " + marker + ")"}));
    // Both outcomes begin with a failed direct start. Without this check the double could have
    // been started directly and the fallback never tried.
    QVERIFY(!logLines().filter(QRegularExpression("^Error starting scrcpy: .+")).isEmpty());
    if (refused) {
        // What cmd would interpret even inside quotes never reaches it.
        QVERIFY(logLines().contains("Windows-specific start failed: " + refusal));
        // The refused serial reached the double through neither attempt.
        QVERIFY(_box->callsOf("scrcpy").isEmpty());
        return;
    }
    // The journal has to hold one call with the arguments unchanged: neither split, expanded nor
    // run twice.
    QTRY_COMPARE(_box->callsOf("scrcpy"), QList<QStringList>{arguments});
    QTRY_VERIFY(logLines().contains("started"));
    QVERIFY(!QFile::exists(marker));
    QCOMPARE(_box->journal().constLast()["cwd"].toString(), _box->root() + "/tools");
}

void TestScrcpyLauncher::versionOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("version"); // empty: unreadable
    // The version comes from the first line alone; the 2.30.3 given for SDL further down must not
    // be picked up.
    QTest::newRow("3.1") << "scrcpy 3.1 <https://github.com/Genymobile/scrcpy>\n\nDependencies "
                            "(compiled / linked):\n - SDL: 2.30.3 / 2.30.3\n"
                         << "3.1";
    // Reading stops after the numeric parts, so neither the suffix -dirty nor the carriage return
    // ends up in the version.
    QTest::newRow("three parts, suffix") << "scrcpy 3.0.2-dirty <https://x>\r\n"
                                         << "3.0.2";
    QTest::newRow("2.4") << "scrcpy 2.4 <https://github.com/Genymobile/scrcpy>\n"
                         << "2.4";
    QTest::newRow("garbage") << "Usage: something else\n"
                             << "";
    // The second part does not fit an integer. The whole version then counts as unreadable instead
    // of being shortened to 3.
    QTest::newRow("part too large for a number") << "scrcpy 3.99999999999999999999\n"
                                                 << "";
    QTest::newRow("version only on a later line") << "INFO: x\nscrcpy 3.1\n"
                                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestScrcpyLauncher::versionOutput()
{
    QFETCH(QString, output);
    QFETCH(QString, version);
    const std::optional<QVersionNumber> parsed = parseScrcpyVersion(output);
    // A missing result is turned into an empty string, which is how the rows mark unreadable
    // output.
    QCOMPARE(parsed ? parsed->toString() : QString(), version);
}

void TestScrcpyLauncher::readinessIsAskedOnceAndRemembered_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("found");
    QTest::newRow("3.1") << "scrcpy 3.1 <https://github.com/Genymobile/scrcpy>\n"
                         << int(ScrcpyReadiness::Ready) << "3.1";
    QTest::newRow("2.4 is too old") << "scrcpy 2.4 <https://github.com/Genymobile/scrcpy>\n"
                                    << int(ScrcpyReadiness::TooOld) << "2.4";
    QTest::newRow("garbage lets the cast try") << "???\n" << int(ScrcpyReadiness::Unknown) << "";
}

void TestScrcpyLauncher::readinessIsAskedOnceAndRemembered()
{
    QFETCH(QString, answer);
    QFETCH(int, status);
    QFETCH(QString, found);
    _box->setScenario({{"scrcpy", QJsonArray{DoubleSandbox::rule({"--version"}, answer)}}});
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->installScrcpy();
    // The second round has to give the same answer from memory, as the single --version call in
    // the journal shows. This includes the garbage row: Unknown is remembered, whereas Missing is
    // not.
    for (int round = 0; round < 2; ++round) {
        const ScrcpyReadiness readiness = QCoro::waitFor(manager.ensureReady());
        QCOMPARE(int(readiness.status), status);
        QCOMPARE(readiness.found, found);
    }
    QCOMPARE(_box->callsOf("scrcpy"), QList<QStringList>{{"--version"}});
    QVERIFY(logLines().contains("scrcpy version: " + (found.isEmpty() ? "unknown" : found)));
}

void TestScrcpyLauncher::readinessOfAMissingScrcpy()
{
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->root() + "/nowhere/scrcpy";
    const ScrcpyReadiness readiness = QCoro::waitFor(manager.ensureReady());
    QCOMPARE(readiness.status, ScrcpyReadiness::Missing);
    // For a missing program, found holds the path that was tried instead of a version.
    QCOMPARE(readiness.found, _box->root() + "/nowhere/scrcpy");
    QVERIFY(!readiness.allowsCast());
}

void TestScrcpyLauncher::readinessIsAskedAgainWhenTheFileChanges()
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
    QVERIFY(QFile::copy(real, script));
    QFile file(script);
    QCOMPARE(QCoro::waitFor(manager.ensureReady()).status, ScrcpyReadiness::Ready);
    QCOMPARE(QCoro::waitFor(manager.ensureReady()).status, ScrcpyReadiness::Ready);
    // Three questions so far, but one call: the first found no file to run, and the third was
    // answered from memory because the file had not changed.
    QCOMPARE(_box->callsOf("scrcpy").size(), 1);

    // Replaced by another version: its modification time changes and it is asked again.
    _box->setScenario({{"scrcpy", QJsonArray{DoubleSandbox::rule({"--version"}, "scrcpy 2.4\n")}}});
    // Qt can set a file's time only while the file is open. ReadWrite keeps the content, so the
    // copy can still be run afterwards.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A minute ahead makes the time differ from that of the copy just made, even where the file
    // system stores times coarsely.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                             QFileDevice::FileModificationTime));
    // Closed before the next question, since Linux refuses to execute a binary that is open for
    // writing.
    file.close();
    const ScrcpyReadiness replaced = QCoro::waitFor(manager.ensureReady());
    QCOMPARE(replaced.status, ScrcpyReadiness::TooOld);
    QCOMPARE(replaced.found, "2.4");
    QCOMPARE(_box->callsOf("scrcpy").size(), 2);
}

void TestScrcpyLauncher::askersMeanwhileShareOneQuestion()
{
    QJsonObject slow = DoubleSandbox::rule({"--version"}, "scrcpy 3.1\n");
    // The delay of 300 ms keeps the first question open while ensureReady is called, so the second
    // asker really meets one that is under way.
    slow.insert("delayMs", 300);
    _box->setScenario({{"scrcpy", QJsonArray{slow}}});
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->installScrcpy();
    // The background question of start-up, then a press while it is still out.
    manager.checkReadinessInBackground();
    const ScrcpyReadiness readiness = QCoro::waitFor(manager.ensureReady());
    QCOMPARE(readiness.status, ScrcpyReadiness::Ready);
    QCOMPARE(readiness.found, "3.1");
    // One call for two askers: the later one waited for the running question instead of starting
    // its own.
    QCOMPARE(_box->callsOf("scrcpy"), QList<QStringList>{{"--version"}});
}

void TestScrcpyLauncher::castThatStopsAtOnceIsReported_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("reason");
    // With several ERROR lines the last one is the reason, and the version line on stdout is
    // passed over.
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

void TestScrcpyLauncher::castThatStopsAtOnceIsReported()
{
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, reason);
    _box->setScenario(
        {{"scrcpy", QJsonArray{QJsonObject{{"stdout", out}, {"stderr", err}, {"exit", 1}}}}});
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->installScrcpy();
    // The spy has to be in place before the start: the double exits at once, and a signal sent
    // before the spy exists would be lost.
    QSignalSpy failed(&manager, &ScrcpyManager::castFailed);
    QCoro::waitFor(manager.startScrcpy("R58M123ABC", castArgs));
    QTRY_COMPARE(failed.count(), 1);
    // The signal carries the serial first and the reason second, so a listener can tell which
    // device's cast stopped.
    QCOMPARE(failed.at(0).at(0).toString(), "R58M123ABC");
    QCOMPARE(failed.at(0).at(1).toString(), reason);
}

void TestScrcpyLauncher::castThatRunsLongerIsNotFollowed()
{
    // A cast that ends well, or late, is the user's own doing.
    _box->setScenario(
        {{"scrcpy",
          QJsonArray{DoubleSandbox::rule({"-s", "A"}, "", 0),
                     QJsonObject{{"stderr", "ERROR: late\n"}, {"stayMs", 400}, {"exit", 2}}}}});
    ScrcpyManager manager(hostPlatform());
    manager.scrcpyPath = _box->installScrcpy();
    // Lowered to less than the 400 ms that B stays, so B's exit with code 2 comes too late to be
    // reported. A ends within the time but with code 0, which covers the other case.
    manager.earlyExitMs = 200;
    QSignalSpy failed(&manager, &ScrcpyManager::castFailed);
    QCoro::waitFor(manager.startScrcpy("A", {}));
    QCoro::waitFor(manager.startScrcpy("B", {}));
    QTRY_COMPARE(_box->callsOf("scrcpy").size(), 2);
    // A signal that must not come cannot be polled for, so the test waits a fixed time, counted
    // from when both calls are in the journal.
    QTest::qWait(700); // past the late exit (400 ms after its output): still nothing reported
    QCOMPARE(failed.count(), 0);
}

// Runs the tests under a QCoreApplication, whose event loop the processes, delays and coroutines
// here depend on; no display is needed.
QTEST_GUILESS_MAIN(TestScrcpyLauncher)
#include "test_scrcpy_launcher.moc"
