#include "adb/file_manager.h"
#include "utils/platform.h"

#include <QDir>
#include <QtTest>

// Platform-specific choices are values, so both platforms are checked here.
class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolPaths_data();
    void toolPaths();
    void adbProcessList_data();
    void adbProcessList();
    void sweepCommands();
    void interpreterKeepsArgumentsApart();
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
    QTest::newRow("tasklist two processes")
        << int(Platform::Windows)
        << "\"adb.exe\",\"4120\",\"Console\",\"1\",\"12,345 K\"\r\n"
           "\"adb.exe\",\"9876\",\"Console\",\"1\",\"8,100 K\"\r\n"
        << QStringList{"4120", "9876"};
    QTest::newRow("tasklist no match message")
        << int(Platform::Windows)
        << "INFO: No tasks are running which match the specified criteria.\r\n"
        << QStringList{};
    QTest::newRow("tasklist empty lines skipped")
        << int(Platform::Windows) << "\r\n\"adb.exe\",\"77\",\"Console\",\"1\",\"1 K\"\n\n"
        << QStringList{"77"};
    QTest::newRow("pgrep") << int(Platform::Linux) << "123\n4567\n" << QStringList{"123", "4567"};
    QTest::newRow("pgrep nothing") << int(Platform::Linux) << "" << QStringList{};
}

void TestPlatform::adbProcessList()
{
    QFETCH(int, platform);
    QFETCH(QString, output);
    QFETCH(QStringList, pids);
    QCOMPARE(parseAdbProcessList(static_cast<Platform>(platform), output), pids);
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

void TestPlatform::interpreterKeepsArgumentsApart()
{
    const Command sh = interpreterCommand(Platform::Linux, "/opt/x y/scrcpy", {"-s", "$(id)"});
    QCOMPARE(sh.program, QStringLiteral("/bin/sh"));
    QCOMPARE(sh.arguments, (QStringList{"-c", "\"$0\" \"$@\"", "/opt/x y/scrcpy", "-s", "$(id)"}));
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
