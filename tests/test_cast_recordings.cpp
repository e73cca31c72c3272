#include "log_capture.h"

#include "scrcpy/cast_recordings.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(CastMode)

namespace {
const QDateTime started(QDate(2026, 12, 15), QTime(18, 30, 5));

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

// The recording files of the casts, decided in the process: which folder, refused or not, fresh
// names, and what is kept once scrcpy has ended.
class TestCastRecordings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void folderPerMode_data();
    void folderPerMode();
    void unwritableFolderIsRefused();
    void freshNamesNeverRepeat();
    void resumedCastRecordsBesideTheEarlierFile();
    void whatIsKeptAfterTheEnd_data();
    void whatIsKeptAfterTheEnd();

private:
    QStringList logLines() const { return logMessages(_docs->path()); }
    std::unique_ptr<QTemporaryDir> _docs;
    std::unique_ptr<KeyValueStore> _store;
    QString _folder;
};

void TestCastRecordings::init()
{
    _docs = std::make_unique<QTemporaryDir>();
    captureLog(_docs->path());
    _store = std::make_unique<KeyValueStore>(_docs->path() + "/settings.json");
    _folder = _docs->path() + "/Videos/Pelmora";
    Settings::write(_store.get(), Settings::recordCasts, true);
    Settings::write(_store.get(), Settings::recordingFolder, _folder);
}

void TestCastRecordings::cleanup()
{
    _store.reset();
    _docs.reset();
}

void TestCastRecordings::folderPerMode_data()
{
    QTest::addColumn<bool>("recording");
    QTest::addColumn<CastMode>("mode");
    QTest::addColumn<bool>("records");
    QTest::newRow("screen cast") << true << CastMode::ScreenCast << true;
    QTest::newRow("dex") << true << CastMode::Dex << true;
    // Control only has no video to record.
    QTest::newRow("control only") << true << CastMode::ControlOnly << false;
    QTest::newRow("recording off") << false << CastMode::ScreenCast << false;
}

void TestCastRecordings::folderPerMode()
{
    QFETCH(bool, recording);
    QFETCH(CastMode, mode);
    QFETCH(bool, records);
    Settings::write(_store.get(), Settings::recordCasts, recording);
    CastRecordings recordings(_store.get());
    QCOMPARE(recordings.folderFor(mode), records ? std::optional(_folder) : std::nullopt);
    // A folder that is not used is not checked either.
    QVERIFY(!recordings.refused(mode));
    // Without a store nothing records.
    QCOMPARE(CastRecordings(nullptr).folderFor(mode), std::nullopt);
}

void TestCastRecordings::unwritableFolderIsRefused()
{
    // A folder inside a file cannot be made, whoever runs the test (root included).
    writeFile(_docs->path() + "/blocker", "x");
    Settings::write(_store.get(), Settings::recordingFolder, _docs->path() + "/blocker/Pelmora");
    CastRecordings recordings(_store.get());
    QVERIFY(recordings.refused(CastMode::Dex));
    QVERIFY(!recordings.refused(CastMode::ControlOnly));
    QCOMPARE(logLines().filter("Cast refused, the recording folder is not usable: ").size(), 1);
}

void TestCastRecordings::freshNamesNeverRepeat()
{
    QVERIFY(QDir().mkpath(_folder));
    CastRecordings recordings(_store.get());
    // scrcpy has not created the first file yet when the second cast starts.
    QCOMPARE(recordings.freshFile(_folder, "SM_A525F", started),
             _folder + "/SM_A525F-20261215-183005.mp4");
    QCOMPARE(recordings.freshFile(_folder, "SM_A525F", started),
             _folder + "/SM_A525F-20261215-183005-2.mp4");
    // A file from an earlier run is not overwritten either.
    writeFile(_folder + "/SM_A525F-20261215-183005-3.mp4", "old");
    QCOMPARE(recordings.freshFile(_folder, "SM_A525F", started),
             _folder + "/SM_A525F-20261215-183005-4.mp4");
    // Another second, another name.
    QCOMPARE(recordings.freshFile(_folder, "SM_A525F", started.addSecs(1)),
             _folder + "/SM_A525F-20261215-183006.mp4");
}

void TestCastRecordings::resumedCastRecordsBesideTheEarlierFile()
{
    CastRecordings recordings(_store.get());
    // The folder the settings name now does not matter: the earlier file's does.
    const QString elsewhere = _docs->path() + "/earlier";
    QVERIFY(QDir().mkpath(elsewhere));
    const QString earlier = recordings.freshFile(elsewhere, "CPH2581", started);
    writeFile(earlier, "ftyp");
    QCOMPARE(recordings.resumedFile(earlier, "CPH2581", started),
             elsewhere + "/CPH2581-20261215-183005-2.mp4");
    QVERIFY(QFile::exists(earlier));

    // Its folder became a file meanwhile: the resumed cast records nothing.
    QVERIFY(QDir(elsewhere).removeRecursively());
    writeFile(elsewhere, "x");
    QCOMPARE(recordings.resumedFile(elsewhere + "/CPH2581-20261215-183005.mp4", "CPH2581", started),
             std::nullopt);
    QCOMPARE(logLines().filter("Resumed cast not recorded: ").size(), 1);
}

void TestCastRecordings::whatIsKeptAfterTheEnd_data()
{
    QTest::addColumn<int>("fileBytes"); // what scrcpy wrote; -1 no file
    QTest::addColumn<bool>("kept");
    QTest::newRow("written") << 4096 << true;
    QTest::newRow("opened, nothing written") << 0 << false;
    QTest::newRow("never opened") << -1 << false;
}

void TestCastRecordings::whatIsKeptAfterTheEnd()
{
    QFETCH(int, fileBytes);
    QFETCH(bool, kept);
    QVERIFY(QDir().mkpath(_folder));
    const QString file = _folder + "/SM_A525F-20261215-183005.mp4";
    if (fileBytes >= 0)
        writeFile(file, QByteArray(fileBytes, 'm'));
    CastRecordings recordings(_store.get());
    const QString reason = "ERROR: Could not open output file";
    QCOMPARE(recordings.keepIfWritten(file, reason), kept);
    // An empty file holds nothing to keep.
    QCOMPARE(QFile::exists(file), kept);
    const QString line =
        kept ? "Recording saved: " + file : "Recording not saved: " + file + ": " + reason;
    QVERIFY(logLines().contains(line));
}

QTEST_GUILESS_MAIN(TestCastRecordings)
#include "test_cast_recordings.moc"
