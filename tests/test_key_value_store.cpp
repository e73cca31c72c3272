/*
 * Runs the JSON settings store against real files in a temporary folder that init() renews before
 * each test. A test prepares the file or leaves it out, builds a KeyValueStore on its path, and
 * compares what the store answers from memory with what is parsed back from disk. The file is
 * written in the background, so tests call waitForFlush() or poll before they judge its content.
 * For unreadable files the old bytes must survive, either under another name or in place.
 */
#include "log_capture.h"
#include "storage/key_value_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestKeyValueStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void startsFromWhatIsOnDisk_data();
    void startsFromWhatIsOnDisk();
    void writesAreVisibleAtOnceAndReachTheFile();
    void nullReadsAsAbsent();
    void eraseLeavesTheEmptyObject();
    void anUnreadableFileIsKeptAside_data();
    void anUnreadableFileIsKeptAside();
    void unreadableFilesInQuickSuccessionAreAllKept();
    void aFileThatCannotBeMovedAsideIsNeverOverwritten();
    void manyWritesEndInTheLastState();

private:
    QJsonObject onDisk() const;
    static bool writeFile(const QString &path, const QByteArray &content);
    // Lies in a subfolder that init() does not create, so a test that prepares the file has to
    // make the folder first.
    QString _path;
    // Owns the folder: replacing the pointer deletes the previous test's folder with everything in
    // it.
    std::unique_ptr<QTemporaryDir> _dir;
};

void TestKeyValueStore::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    _path = _dir->path() + QStringLiteral("/Pelmora/settings.json");
}

// A missing file and text that is no JSON object both give an empty object, so an empty result
// does not prove that the file exists.
QJsonObject TestKeyValueStore::onDisk() const
{
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Returns false on a failed open or a short write. The local QFile closes on return, so a store
// built afterwards sees the full content.
bool TestKeyValueStore::writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

void TestKeyValueStore::startsFromWhatIsOnDisk_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("keys");
    // The first two rows carry the same content; only the exists column tells a missing file from
    // an empty one.
    QTest::newRow("missing") << QByteArray() << false << 0;
    QTest::newRow("empty file") << QByteArray() << true << 0;
    QTest::newRow("blank file") << QByteArray(" \n") << true << 0;
    QTest::newRow("object") << QByteArray(R"({"fps": 30, "language": "zh_TW"})") << true << 2;
}

void TestKeyValueStore::startsFromWhatIsOnDisk()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(int, keys);
    if (exists) {
        QDir().mkpath(QFileInfo(_path).absolutePath());
        // The file closes at the end of this block, which pushes out buffered bytes before the
        // store loads them.
        QFile file(_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    KeyValueStore store(_path);
    QCOMPARE(store.snapshot().size(), keys);
    if (keys)
        QCOMPARE(store.read("fps").toDouble(), 30.0);
}

void TestKeyValueStore::writesAreVisibleAtOnceAndReachTheFile()
{
    KeyValueStore store(_path);
    // Must be connected before the first write. The count is checked without running the event
    // loop, so the signal has to come from within write() itself.
    QSignalSpy changed(&store, &KeyValueStore::changed);
    store.write("bitrate", 16.0);
    store.write("language", "zh_CN");
    QCOMPARE(store.read("bitrate").toDouble(), 16.0);
    QCOMPARE(changed.count(), 2);
    // The file follows in the background, the whole object at once.
    QTRY_COMPARE(onDisk().value("language").toString(), QStringLiteral("zh_CN"));
    // The language was written last, so a file that holds it must hold the bitrate too.
    QCOMPARE(onDisk().value("bitrate").toDouble(), 16.0);
    // A new store sees what the old one wrote.
    store.waitForFlush();
    KeyValueStore reopened(_path);
    QCOMPARE(reopened.read("language").toString(), QStringLiteral("zh_CN"));
}

void TestKeyValueStore::nullReadsAsAbsent()
{
    KeyValueStore store(_path);
    store.write("R58M_audioEncoder", QJsonValue(QJsonValue::Null));
    QVERIFY(store.read("R58M_audioEncoder").isUndefined());
    QVERIFY(!store.has("R58M_audioEncoder"));
    store.waitForFlush();
    // The key stays in the file, with null.
    QVERIFY(onDisk().contains("R58M_audioEncoder"));
    // A missing key would read as undefined, not null, so this holds only for a stored null.
    QVERIFY(onDisk().value("R58M_audioEncoder").isNull());
}

void TestKeyValueStore::eraseLeavesTheEmptyObject()
{
    KeyValueStore store(_path);
    store.write("fps", 60.0);
    // Puts a real value on disk first, so that erase() has something to replace.
    store.waitForFlush();
    store.erase();
    QVERIFY(store.read("fps").isUndefined());
    store.waitForFlush();
    QFile file(_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compares documents because onDisk() would also return an empty object if the file were gone.
    QCOMPARE(QJsonDocument::fromJson(file.readAll()), QJsonDocument(QJsonObject()));
}

void TestKeyValueStore::anUnreadableFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("torn") << QByteArray(R"({"fps": 3)");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    // The length is given because the first byte is zero and would otherwise end the string.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3);
}

void TestKeyValueStore::anUnreadableFileIsKeptAside()
{
    QFETCH(QByteArray, content);
    QDir().mkpath(QFileInfo(_path).absolutePath());
    {
        // This scope closes the file before the store tries to move it; an open handle can block a
        // rename on Windows.
        QFile file(_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    KeyValueStore store(_path);
    QVERIFY(store.snapshot().isEmpty());
    const QStringList aside = QDir(QFileInfo(_path).absolutePath())
                                  .entryList({QStringLiteral("settings.json.unreadable-*")});
    QCOMPARE(aside.size(), 1);
    QFile kept(QFileInfo(_path).absolutePath() + u'/' + aside.first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    // Writing afterwards makes a fresh, valid file.
    store.write("fps", 30.0);
    store.waitForFlush();
    QCOMPARE(onDisk().value("fps").toDouble(), 30.0);
}

void TestKeyValueStore::unreadableFilesInQuickSuccessionAreAllKept()
{
    // A start that keeps failing (or a user retrying) meets a new bad file within the same
    // second, often within the same millisecond: each one must get a name of its own.
    QSet<QByteArray> written;
    for (int i = 0; i < 5; ++i) {
        // The number makes each content different, so a lost file shows up as a missing member
        // when the sets are compared.
        const QByteArray content = "{\"torn\": " + QByteArray::number(i);
        QVERIFY(writeFile(_path, content));
        written.insert(content);
        KeyValueStore store(_path);
        QVERIFY(store.snapshot().isEmpty());
        QVERIFY(!store.isMemoryOnly());
        // The bad file has left its place, so the next round creates a new one instead of
        // truncating this one.
        QVERIFY(!QFile::exists(_path));
    }
    const QDir folder(QFileInfo(_path).absolutePath());
    QSet<QByteArray> kept;
    for (const QString &name : folder.entryList({QStringLiteral("settings.json.unreadable-*")})) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        kept.insert(file.readAll());
    }
    QCOMPARE(kept, written);
}

void TestKeyValueStore::aFileThatCannotBeMovedAsideIsNeverOverwritten()
{
    // A name long enough that the kept-aside name no longer fits in the folder (the system
    // refuses the rename), yet short enough for the usual write beside it to work.
    const QString documents = _dir->path() + QStringLiteral("/documents");
    captureLog(documents);
    // File names are commonly limited to 255 bytes. These 240 plus the 12 of ".unreadable-" make
    // 252, which leaves three for the rest of the kept-aside name.
    const QString path = _dir->path() + u'/' + QString(240, u's');
    const QByteArray content("{\"fps\": 3");
    QVERIFY(writeFile(path, content));
    {
        KeyValueStore store(path);
        QVERIFY(store.isMemoryOnly());
        store.write("fps", 30.0);
        QCOMPARE(store.read("fps").toDouble(), 30.0); // the run goes on with what it is given
        store.erase();
        store.write("bitrate", 8.0);
        // Without this wait the checks below could pass merely because a write had not happened
        // yet.
        store.waitForFlush();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    // Counts files only, so the documents folder does not matter, but a leftover temporary file
    // would.
    QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    const QStringList log = logMessages(documents);
    QVERIFY2(std::any_of(log.cbegin(), log.cend(),
                         [](const QString &line) {
                             return line.contains(QStringLiteral("could not be moved aside")) &&
                                    line.contains(QStringLiteral("kept in memory only"));
                         }),
             qPrintable(log.join(u'\n')));
}

void TestKeyValueStore::manyWritesEndInTheLastState()
{
    KeyValueStore store(_path);
    for (int i = 0; i < 500; ++i) {
        store.write("bitrate", double(i));
        // Pending events run ten times, at i = 0, 50 and so on up to 450, so anything queued on
        // this thread is handled between writes too.
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    store.waitForFlush();
    QCOMPARE(onDisk().value("bitrate").toDouble(), 499.0);
    // Only the file itself is left: no temporary siblings.
    QCOMPARE(QDir(QFileInfo(_path).absolutePath()).entryList(QDir::Files),
             QStringList{QStringLiteral("settings.json")});
}

QTEST_GUILESS_MAIN(TestKeyValueStore)
#include "test_key_value_store.moc"
