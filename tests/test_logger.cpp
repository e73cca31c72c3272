/*
 * Checks a logger made of static functions that appends timestamped lines to a file, and only
 * while that file exists. Before each test init() points it at a new temporary folder. A test then
 * creates the file, logs, and reads the result through lines(), which flushes first so that
 * earlier calls have reached the disk.
 */
#include "utils/logger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono;

class TestLogger : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void timestamp_data();
    void timestamp();
    void nothingIsWrittenUntilTheFileExists();
    void deletingTheFileStopsLogging();
    void linesKeepCallOrder();
    void aFailedWriteLeavesTheChainWorking();
    void debugPrint();

private:
    QStringList lines() const;
    QString _path;
    std::unique_ptr<QTemporaryDir> _dir;
};

void TestLogger::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    // The logger's state is static and outlives a test, so it must be moved away from the folder
    // just deleted.
    Logger::initWithDocumentsFolder(_dir->path());
    _path = _dir->path() + QStringLiteral("/Pelmora/log.txt");
}

QStringList TestLogger::lines() const
{
    Logger::flush();
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that ends in a line feed splits into one part too many: "a\nb\n" gives a, b and an
    // empty string. An empty file gives just the empty string, so no lines remain.
    QStringList result = QString::fromUtf8(file.readAll()).split(u'\n');
    result.removeLast(); // after the final line feed
    return result;
}

void TestLogger::timestamp_data()
{
    QTest::addColumn<qint64>("micros");
    QTest::addColumn<QString>("fraction");
    // Whole milliseconds print three digits, anything finer prints six, padded with zeros: 7
    // microseconds become .000007.
    QTest::newRow("whole milliseconds") << qint64(512000) << ".512";
    QTest::newRow("microseconds") << qint64(512338) << ".512338";
    QTest::newRow("zero") << qint64(0) << ".000";
    QTest::newRow("small") << qint64(7) << ".000007";
}

void TestLogger::timestamp()
{
    QFETCH(qint64, micros);
    QFETCH(QString, fraction);
    // 2024-05-01 14:03:07 local time plus the fraction.
    std::tm local{};
    // Years count from 1900 and months from zero, so 124 and 4 mean May 2024.
    local.tm_year = 124;
    local.tm_mon = 4;
    local.tm_mday = 1;
    local.tm_hour = 14;
    local.tm_min = 3;
    local.tm_sec = 7;
    // Lets mktime() work out daylight saving, so the hour stays 14 in the local time zone.
    local.tm_isdst = -1;
    const auto time = system_clock::from_time_t(std::mktime(&local)) + microseconds(micros);
    QCOMPARE(Logger::formatTimestamp(time), QStringLiteral("2024-05-01T14:03:07") + fraction);
    QCOMPARE(Logger::formatLine(time, "adb path: x\ny"), QStringLiteral("2024-05-01T14:03:07") +
                                                             fraction +
                                                             QStringLiteral(": adb path: x\ny\n"));
}

void TestLogger::nothingIsWrittenUntilTheFileExists()
{
    QVERIFY(QDir(_dir->path() + QStringLiteral("/Pelmora")).exists()); // init makes the folder
    Logger::log(QStringLiteral("dropped"));
    Logger::flush();
    QVERIFY(!QFile::exists(_path));
    QVERIFY(Logger::createLogFile());
    QCOMPARE(QFileInfo(_path).size(), 0);
    Logger::log(QStringLiteral("first"));
    // One line, not two: the message logged before the file existed is gone for good.
    QCOMPARE(lines().size(), 1);
    QVERIFY(lines().first().endsWith(QStringLiteral(": first")));
    // An existing file is left as it is.
    QVERIFY(Logger::createLogFile());
    QCOMPARE(lines().size(), 1);
}

void TestLogger::deletingTheFileStopsLogging()
{
    QVERIFY(Logger::createLogFile());
    Logger::log(QStringLiteral("one"));
    // Without this, "one" might still be waiting when the file is removed.
    Logger::flush();
    QVERIFY(QFile::remove(_path));
    Logger::log(QStringLiteral("lost"));
    Logger::flush();
    QVERIFY(!QFile::exists(_path));
    QVERIFY(Logger::createLogFile());
    Logger::log(QStringLiteral("two"));
    QCOMPARE(lines().size(), 1);
    QVERIFY(lines().first().endsWith(QStringLiteral(": two")));
}

void TestLogger::linesKeepCallOrder()
{
    QVERIFY(Logger::createLogFile());
    for (int i = 0; i < 200; ++i)
        Logger::log(QString::number(i));
    const QStringList written = lines();
    QCOMPARE(written.size(), 200);
    // The ": " makes the whole number count; a bare "1" would also match the end of "11".
    for (int i = 0; i < 200; ++i)
        QVERIFY(written.at(i).endsWith(QStringLiteral(": ") + QString::number(i)));
}

void TestLogger::aFailedWriteLeavesTheChainWorking()
{
    // A folder where the file should be: it "exists" but cannot be opened for appending.
    QVERIFY(QDir().mkpath(_path));
    Logger::log(QStringLiteral("cannot be written"));
    Logger::flush();
    // rmdir() removes only an empty folder, so it also shows that nothing was put inside.
    QVERIFY(QDir().rmdir(_path));
    QVERIFY(Logger::createLogFile());
    Logger::log(QStringLiteral("after the failure"));
    QCOMPARE(lines().size(), 1);
    QVERIFY(lines().first().endsWith(QStringLiteral(": after the failure")));
}

void TestLogger::debugPrint()
{
    QVERIFY(Logger::createLogFile());
    // Leaves no line, which is why three calls give two lines below.
    Logger::customDebugPrint(QString());
    Logger::customDebugPrint(QStringLiteral("abcdefgh"), 3);
    Logger::installMessageHandler();
    ::debugPrint(QStringLiteral("through Qt's handler"));
    // The handler is process-wide, so Qt's default is put back before the checks.
    qInstallMessageHandler(nullptr);
    const QStringList written = lines();
    QCOMPARE(written.size(), 2);
    QVERIFY(
        written.at(0).endsWith(QStringLiteral(": abcdefgh"))); // wrapping is for the console only
    QVERIFY(written.at(1).endsWith(QStringLiteral(": through Qt's handler")));
}

QTEST_GUILESS_MAIN(TestLogger)
#include "test_logger.moc"
