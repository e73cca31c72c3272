/*
 * Checks how a start of scrcpy is prepared by comparing returned values, without running a
 * process. Each test takes its rows from the _data function of the same name, which Qt Test calls
 * first. The two fallback tests build a direct ProcessSpec and pass it to throughInterpreter,
 * which may change how the program is invoked but has to keep its folder and environment. The
 * platform is an argument throughout, so the Windows rules are checked on a Linux host as well.
 */
#include "hostile_serials.h"

#include "scrcpy/scrcpy_launch.h"
#include "utils/platform.h"

#include <QtTest>

using Environment = QMap<QString, QString>;
// Lets a Platform be stored in a QVariant, which a test column of that type needs.
Q_DECLARE_METATYPE(Platform)

namespace {
// Builds the direct attempt that the fallback tests start from. Folder, environment and time limit
// get recognisable values, so a test can tell whether they were carried over.
ProcessSpec directStart(const QString &program, const QStringList &arguments)
{
    ProcessSpec direct;
    direct.program = program;
    direct.arguments = arguments;
    direct.workingDirectory = QStringLiteral("/opt/pelmora");
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("ADB"), QStringLiteral("/opt/pelmora/adb"));
    direct.environment = environment;
    direct.timeoutMs = 8000;
    return direct;
}
} // namespace

// How scrcpy is started: the folder it runs in, the environment it gets, and the second attempt
// through the command interpreter.
class TestScrcpyLaunch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void directoryPart_data();
    void directoryPart();
    void childEnvironment_data();
    void childEnvironment();
    void windowsFallbackLine_data();
    void windowsFallbackLine();
    void linuxFallbackLine_data();
    void linuxFallbackLine();
};

void TestScrcpyLaunch::directoryPart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("unix") << "/opt/pelmora/scrcpy"
                          << "/opt/pelmora";
    QTest::newRow("windows") << "C:\\Program Files\\Pelmora\\scrcpy.exe"
                             << "C:\\Program Files\\Pelmora";
    // Either kind of separator can end the folder; here it is the slash before scrcpy.exe, and the
    // earlier separators stay as they were written.
    QTest::newRow("mixed separators, the last counts") << "C:/Pelmora\\tools/scrcpy.exe"
                                                       << "C:/Pelmora\\tools";
    // Cutting at the last slash leaves /opt/pelmora/, so the separator now at the end has to go as
    // well.
    QTest::newRow("doubled separators dropped") << "/opt/pelmora//scrcpy"
                                                << "/opt/pelmora";
    QTest::newRow("in the root") << "/scrcpy"
                                 << "";
    // What precedes the last slash is a lone /. It is kept, because dropping it like other
    // trailing separators would leave an empty path.
    QTest::newRow("the root itself stays") << "//scrcpy"
                                           << "/";
    QTest::newRow("no folder") << "scrcpy"
                               << "";
}

void TestScrcpyLaunch::directoryPart()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(pathDirectoryPart(path), folder);
}

void TestScrcpyLaunch::childEnvironment_data()
{
    QTest::addColumn<Platform>("platform");
    QTest::addColumn<Environment>("base");
    QTest::addColumn<Environment>("expected");
    // The folder goes in front so that it is searched first; HOME shows that unrelated variables
    // pass through unchanged.
    QTest::newRow("linux: scrcpy's folder first")
        << Platform::Linux << Environment{{"PATH", "/usr/bin:/bin"}, {"HOME", "/home/a"}}
        << Environment{
               {"PATH", "/opt/pelmora:/usr/bin:/bin"}, {"HOME", "/home/a"}, {"ADB", "/adb"}};
    QTest::newRow("linux: an ADB already set is replaced")
        << Platform::Linux << Environment{{"PATH", "/bin"}, {"ADB", "/usr/bin/adb"}}
        << Environment{{"PATH", "/opt/pelmora:/bin"}, {"ADB", "/adb"}};
    QTest::newRow("linux: names are exact, Path is another variable")
        << Platform::Linux << Environment{{"Path", "/x"}}
        << Environment{{"Path", "/x"}, {"PATH", "/opt/pelmora:"}, {"ADB", "/adb"}};
    // Windows treats Path and PATH as one variable, so the existing key is extended; adding PATH
    // beside it would give the child two entries for the same name.
    QTest::newRow("windows: the spelling in use is kept")
        << Platform::Windows << Environment{{"Path", "C:\\Windows"}}
        << Environment{{"Path", "C:\\Pelmora;C:\\Windows"}, {"ADB", "/adb"}};
    QTest::newRow("windows: upper case")
        << Platform::Windows << Environment{{"PATH", "C:\\Windows"}}
        << Environment{{"PATH", "C:\\Pelmora;C:\\Windows"}, {"ADB", "/adb"}};
    QTest::newRow("windows: none yet") << Platform::Windows << Environment{}
                                       << Environment{{"PATH", "C:\\Pelmora;"}, {"ADB", "/adb"}};
}

void TestScrcpyLaunch::childEnvironment()
{
    QFETCH(Platform, platform);
    QFETCH(Environment, base);
    QFETCH(Environment, expected);
    const QString folder = platform == Platform::Windows ? "C:\\Pelmora" : "/opt/pelmora";
    QCOMPARE(scrcpyChildEnvironment(platform, base, folder, "/adb"), expected);
}

void TestScrcpyLaunch::windowsFallbackLine_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("line"); // empty: refused
    // After /c, cmd strips one outer pair of quotes, opened in head and closed at the end of tail.
    // What remains is a line in which each element has quotes of its own, and within those & and |
    // are ordinary characters.
    const QString tail = " \"--max-size\" \"1920\"\"";
    const QString head = "/c \"\"C:\\Program Files\\Pelmora\\scrcpy.exe\" \"-s\" ";
    QTest::newRow("ampersand") << "a&calc" << head + "\"a&calc\"" + tail;
    QTest::newRow("pipe") << "x|y" << head + "\"x|y\"" + tail;
    // Quoting cannot help in this row and the next: a quote would end the quoted part early, and
    // cmd expands %PATH% inside quotes too. Both are refused.
    QTest::newRow("quotes") << "\"q\"" << QString();
    QTest::newRow("percent variable") << "%PATH%" << QString();
    QTest::newRow("command substitution") << "$(id)" << head + "\"$(id)\"" + tail;
    QTest::newRow("backquotes and semicolon") << "`id`;id" << head + "\"`id`;id\"" + tail;
    QTest::newRow("line break") << "a\r\ncalc" << QString();
}

void TestScrcpyLaunch::windowsFallbackLine()
{
    QFETCH(QString, serial);
    QFETCH(QString, line);
    const ProcessSpec direct =
        directStart("C:\\Program Files\\Pelmora\\scrcpy.exe", {"-s", serial, "--max-size", "1920"});
    QString refusal;
    const std::optional<ProcessSpec> spec = throughInterpreter(Platform::Windows, direct, &refusal);
    if (line.isEmpty()) {
        QVERIFY(!spec);
        // The message has to contain the serial, so that a reader can tell which argument was
        // refused.
        QVERIFY(refusal.contains(serial));
        return;
    }
    QVERIFY(spec);
    QCOMPARE(spec->program, "cmd");
    // The finished line travels in nativeCommandLine. Given as a list, the arguments would be
    // quoted by QProcess on Windows, by rules that differ from those of cmd, so the list has to
    // stay empty.
    QVERIFY(spec->arguments.isEmpty());
    QCOMPARE(spec->nativeCommandLine, line);
    QVERIFY(refusal.isEmpty());
    // Started where and as the direct attempt would have been.
    QCOMPARE(spec->workingDirectory, direct.workingDirectory);
    QVERIFY(spec->environment == direct.environment);
    QCOMPARE(spec->timeoutMs, direct.timeoutMs);
}

void TestScrcpyLaunch::linuxFallbackLine_data()
{
    addHostileSerials();
}

void TestScrcpyLaunch::linuxFallbackLine()
{
    QFETCH(QString, serial);
    const ProcessSpec direct = directStart("/opt/pelmora/scrcpy", {"-s", serial, "-K"});
    // No place for a refusal is given, since each row must yield a spec here, including the quotes
    // and percent signs that cmd cannot take.
    const std::optional<ProcessSpec> spec = throughInterpreter(Platform::Linux, direct, nullptr);
    QVERIFY(spec);
    // With sh -c, the first argument after the script becomes $0 and the others become $@. The
    // shell does not parse the expanded values again, so the serial $(id) arrives as those five
    // characters.
    QCOMPARE(spec->program, "/bin/sh");
    // The script is fixed; the path and every argument come after it as positional parameters.
    QCOMPARE(spec->arguments,
             (QStringList{"-c", "\"$0\" \"$@\"", "/opt/pelmora/scrcpy", "-s", serial, "-K"}));
    QVERIFY(spec->nativeCommandLine.isEmpty());
    QCOMPARE(spec->workingDirectory, direct.workingDirectory);
    QVERIFY(spec->environment == direct.environment);
}

QTEST_GUILESS_MAIN(TestScrcpyLaunch)
#include "test_scrcpy_launch.moc"
