#include "adb/file_manager.h"
#include "log_capture.h"
#include "utils/platform.h"

#include <QDir>
#include <QtTest>

namespace {
// Splits the arguments of a Windows command line as the C runtime and CommandLineToArgvW do
// (backslashes count only before a quote; 2n+1 of them make a literal quote). The quoting is
// checked against this reading, not only against expected text.
QStringList splitWindowsArguments(const QString &line)
{
    QStringList arguments;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        while (i < n && (line.at(i) == u' ' || line.at(i) == u'\t'))
            ++i;
        if (i >= n)
            break;
        QString argument;
        bool quoted = false;
        while (i < n && (quoted || (line.at(i) != u' ' && line.at(i) != u'\t'))) {
            qsizetype backslashes = 0;
            while (i < n && line.at(i) == u'\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && line.at(i) == u'"') {
                argument += QString(backslashes / 2, u'\\');
                if (backslashes % 2) {
                    argument += u'"';
                } else if (quoted && i + 1 < n && line.at(i + 1) == u'"') {
                    argument += u'"'; // "" inside quotes: a literal quote
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                argument += QString(backslashes, u'\\');
                if (i < n && (quoted || (line.at(i) != u' ' && line.at(i) != u'\t')))
                    argument += line.at(i++);
            }
        }
        arguments << argument;
    }
    return arguments;
}
} // namespace

// Platform-specific choices are values, so both platforms are checked here.
class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolPaths_data();
    void toolPaths();
    void adbProcessList_data();
    void adbProcessList();
    void sweepCommands();
    void killNeedsAProcessId_data();
    void killNeedsAProcessId();
    void interpreterKeepsArgumentsApart();
    void windowsQuoting_data();
    void windowsQuoting();
    void cmdLineReadsBackAsGiven_data();
    void cmdLineReadsBackAsGiven();

private:
    QTemporaryDir _documents;
};

void TestPlatform::toolPaths_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("adb");
    QTest::addColumn<QString>("scrcpy");
    QTest::newRow("linux") << int(Platform::Linux)
                           << "/data/pelmora_assets/assets/adb_tools/linux/adb"
                           << "/data/pelmora_assets/assets/scrcpy/linux/scrcpy";
    QTest::newRow("windows") << int(Platform::Windows)
                             << "/data/pelmora_assets/assets/adb_tools/windows/adb.exe"
                             << "/data/pelmora_assets/assets/scrcpy/windows/scrcpy.exe";
}

void TestPlatform::toolPaths()
{
    QFETCH(int, platform);
    QFETCH(QString, adb);
    QFETCH(QString, scrcpy);
    // Paths hang off the working directory, whatever it is, with nothing checked or cleaned.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/with space XXXXXX"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const FileManager files(static_cast<Platform>(platform));
    const QString cwd = static_cast<Platform>(platform) == Platform::Windows
                            ? QDir::toNativeSeparators(QDir::currentPath())
                            : QDir::currentPath();
    QCOMPARE(files.setupADB(), cwd + adb);
    QCOMPARE(files.setupScrcpy(), cwd + scrcpy);
    QVERIFY(!QFile::exists(files.setupADB()));
    QDir::setCurrent(previous);
}

void TestPlatform::adbProcessList_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("pids");
    QTest::addColumn<QStringList>("skipped"); // logged as not a number
    QTest::newRow("tasklist two processes")
        << int(Platform::Windows)
        << "\"adb.exe\",\"4120\",\"Console\",\"1\",\"12,345 K\"\r\n"
           "\"adb.exe\",\"9876\",\"Console\",\"1\",\"8,100 K\"\r\n"
        << QStringList{"4120", "9876"} << QStringList{};
    QTest::newRow("tasklist no match message")
        << int(Platform::Windows)
        << "INFO: No tasks are running which match the specified criteria.\r\n"
        << QStringList{} << QStringList{};
    QTest::newRow("tasklist empty lines skipped")
        << int(Platform::Windows) << "\r\n\"adb.exe\",\"77\",\"Console\",\"1\",\"1 K\"\n\n"
        << QStringList{"77"} << QStringList{};
    // A comma inside the quoted id field must not shift the fields: "1,5~" is one field.
    QTest::newRow("tasklist comma inside the id field")
        << int(Platform::Windows)
        << "\"adb.exe\",\"1,5~\",\"Console\",\"1\",\"1 K\"\r\n"
           "\"adb.exe\",\"300\",\"Console\",\"1\",\"1 K\"\r\n"
        << QStringList{"300"} << QStringList{"1,5~"};
    QTest::newRow("tasklist negative and zero ids")
        << int(Platform::Windows)
        << "\"adb.exe\",\"-1\",\"Console\",\"1\",\"1 K\"\r\n"
           "\"adb.exe\",\"0\",\"Console\",\"1\",\"1 K\"\r\n"
        << QStringList{} << QStringList{"-1", "0"};
    QTest::newRow("tasklist doubled quote inside a field")
        << int(Platform::Windows) << "\"adb \"\"x\"\".exe\",\"88\",\"Console\",\"1\",\"1 K\"\r\n"
        << QStringList{"88"} << QStringList{};
    QTest::newRow("pgrep") << int(Platform::Linux) << "123\n4567\n"
                           << QStringList{"123", "4567"} << QStringList{};
    QTest::newRow("pgrep nothing") << int(Platform::Linux) << "" << QStringList{} << QStringList{};
    QTest::newRow("pgrep -1 would be every process") << int(Platform::Linux) << "-1\n55\n"
                                                     << QStringList{"55"} << QStringList{"-1"};
    QTest::newRow("pgrep odd lines")
        << int(Platform::Linux) << "0\n+5\n12abc\n1 2\n2147483648\n  42  \r\n007\n2147483647\n"
        << QStringList{"42", "7", "2147483647"}
        << QStringList{"0", "+5", "12abc", "1 2", "2147483648"};
}

void TestPlatform::adbProcessList()
{
    QFETCH(int, platform);
    QFETCH(QString, output);
    QFETCH(QStringList, pids);
    QFETCH(QStringList, skipped);
    captureLog(_documents.path());
    const qsizetype before = logMessages(_documents.path()).size();
    QCOMPARE(parseAdbProcessList(static_cast<Platform>(platform), output), pids);
    QStringList expectedLog;
    for (const QString &text : skipped)
        expectedLog << QStringLiteral("Skipped process id that is not a number: ") + text;
    QCOMPARE(logMessages(_documents.path()).mid(before), expectedLog);
}

void TestPlatform::sweepCommands()
{
    const Command tasklist = adbProcessListCommand(Platform::Windows);
    QCOMPARE(tasklist.program, QStringLiteral("tasklist"));
    QCOMPARE(tasklist.arguments, (QStringList{"/FI", "IMAGENAME eq adb.exe", "/FO", "CSV", "/NH"}));
    const Command taskkill = processKillCommand(Platform::Windows, QStringLiteral("4120"));
    QCOMPARE(taskkill.program, QStringLiteral("taskkill"));
    QCOMPARE(taskkill.arguments, (QStringList{"/F", "/PID", "4120"}));
    QCOMPARE(adbProcessListCommand(Platform::Linux).arguments, (QStringList{"-x", "adb"}));
    QCOMPARE(processKillCommand(Platform::Linux, "12").arguments, (QStringList{"-9", "12"}));
    QCOMPARE(pathListSeparator(Platform::Windows), QChar(u';'));
    QCOMPARE(pathListSeparator(Platform::Linux), QChar(u':'));
}

void TestPlatform::killNeedsAProcessId_data()
{
    QTest::addColumn<QString>("pid");
    QTest::addColumn<QString>("passed"); // empty: nothing to run
    QTest::newRow("plain") << "4120"
                           << "4120";
    QTest::newRow("blanks around") << " 12 "
                                   << "12";
    QTest::newRow("leading zeros") << "0012"
                                   << "12";
    QTest::newRow("minus one") << "-1" << QString();
    QTest::newRow("zero") << "0" << QString();
    QTest::newRow("option") << "-9" << QString();
    QTest::newRow("too large for an int") << "99999999999" << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("trailing junk") << "5~" << QString();
}

void TestPlatform::killNeedsAProcessId()
{
    QFETCH(QString, pid);
    QFETCH(QString, passed);
    const Command onLinux = processKillCommand(Platform::Linux, pid);
    const Command onWindows = processKillCommand(Platform::Windows, pid);
    if (passed.isEmpty()) {
        QVERIFY(onLinux.program.isEmpty() && onLinux.arguments.isEmpty());
        QVERIFY(onWindows.program.isEmpty() && onWindows.arguments.isEmpty());
        QVERIFY(!parseProcessId(pid));
    } else {
        QCOMPARE(onLinux.arguments, (QStringList{"-9", passed}));
        QCOMPARE(onWindows.arguments, (QStringList{"/F", "/PID", passed}));
        QCOMPARE(parseProcessId(pid), std::optional<int>(passed.toInt()));
    }
}

void TestPlatform::interpreterKeepsArgumentsApart()
{
    const Command sh = interpreterCommand(Platform::Linux, "/opt/x y/scrcpy", {"-s", "$(id)"});
    QCOMPARE(sh.program, QStringLiteral("/bin/sh"));
    QCOMPARE(sh.arguments, (QStringList{"-c", "\"$0\" \"$@\"", "/opt/x y/scrcpy", "-s", "$(id)"}));
}

void TestPlatform::windowsQuoting_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("quoted");
    // Every argument is quoted: cmd takes & | < > ^ literally only between quotes.
    QTest::newRow("plain word") << "scrcpy"
                                << R"("scrcpy")";
    QTest::newRow("spaces") << "--window-title=My Phone"
                            << R"("--window-title=My Phone")";
    QTest::newRow("empty") << ""
                           << R"("")";
    QTest::newRow("tab") << "a\tb"
                         << "\"a\tb\"";
    QTest::newRow("trailing backslash") << R"(R58M\)"
                                        << R"("R58M\\")";
    QTest::newRow("two trailing backslashes") << R"(C:\dir\\)"
                                              << R"("C:\dir\\\\")";
    QTest::newRow("backslashes inside stay single") << R"(C:\Program Files\scrcpy\scrcpy.exe)"
                                                    << R"("C:\Program Files\scrcpy\scrcpy.exe")";
    QTest::newRow("embedded quote") << R"(say "hi")"
                                    << R"("say \"hi\"")";
    QTest::newRow("backslash before a quote") << R"(a\"b)"
                                              << R"("a\\\"b")";
    QTest::newRow("cmd specials") << "a&b|c<d>e^f"
                                  << R"("a&b|c<d>e^f")";
}

void TestPlatform::windowsQuoting()
{
    QFETCH(QString, argument);
    QFETCH(QString, quoted);
    QCOMPARE(quoteWindowsArgument(argument), quoted);
    // Read back as one argument, unchanged, also when another follows it.
    QCOMPARE(splitWindowsArguments(quoted + QStringLiteral(" next")),
             (QStringList{argument, QStringLiteral("next")}));
}

void TestPlatform::cmdLineReadsBackAsGiven_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("refused");
    QTest::newRow("serial with trailing backslash")
        << QStringList{"-s", R"(R58M\)", "--video-bit-rate=8M"} << false;
    QTest::newRow("title with spaces and specials")
        << QStringList{"--window-title=Tom & Jerry's (Phone)", "", "x"} << false;
    QTest::newRow("variable") << QStringList{"--window-title=%PATH%"} << true;
    QTest::newRow("quote") << QStringList{R"(a"b)"} << true;
    QTest::newRow("line break") << QStringList{"a\nb"} << true;
}

void TestPlatform::cmdLineReadsBackAsGiven()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, refused);
    const QString program = QStringLiteral(R"(C:\Pelmora\scrcpy\windows\scrcpy.exe)");
    QString refusal;
    const Command cmd = interpreterCommand(Platform::Windows, program, arguments, &refusal);
    if (refused) {
        QVERIFY(cmd.program.isEmpty());
        QVERIFY(refusal.startsWith(QStringLiteral("argument holds a character cmd would")));
        return;
    }
    QCOMPARE(cmd.program, QStringLiteral("cmd"));
    QVERIFY(cmd.arguments.isEmpty());
    // cmd /c drops the first and the last quote and runs the rest, which scrcpy's runtime splits.
    QString line = cmd.nativeCommandLine;
    QVERIFY(line.startsWith(QStringLiteral("/c \"")) && line.endsWith(u'"'));
    line = line.mid(4).chopped(1);
    QCOMPARE(splitWindowsArguments(line), QStringList{program} + arguments);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
