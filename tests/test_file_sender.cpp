/*
 * Sends files through a FileSender whose adb is the tool double, then checks the result from three
 * sides: the signals it emits, the commands the double wrote to its journal, and the log. A test
 * usually scripts adb's answers first, makes its files, attaches signal spies and only then calls
 * send(), whose work goes on in the event loop until finished arrives with the serial and one
 * outcome per file. Fixture, sender and temporary folder are made anew for each test and taken
 * down in a fixed order. The rest covers how queues end: refusal, lost phone, stop, missing adb
 * and a destroyed sender.
 */
#include "adb_fixture.h"
#include "double_sandbox.h"

#include "adb/adb_manager.h"
#include "adb/file_sender.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Result = SendOutcome::Result;

constexpr int kQueueEndsMs = 30000; // a generous bound for a loaded machine, not a pause

// Makes a rule for calls whose arguments begin with prefix. It works on a copy of response, so the
// caller's object stays as it was.
QJsonObject answer(const QStringList &prefix, const QJsonObject &response)
{
    QJsonObject rule = response;
    rule.insert("prefix", QJsonArray::fromStringList(prefix));
    return rule;
}

// adb's answers for a phone that takes everything, each after a short while.
QJsonArray willingPhone(const QString &serial, int delayMs = 0)
{
    // Install and push need separate rules because they answer differently. {arg3} is filled in by
    // the double with the argument at index 3, counted from 0: in "-s R58M push /tmp/a.txt ..."
    // that is /tmp/a.txt.
    return {
        answer({"-s", serial, "install", "-r"},
               {{"stdout", "Performing Streamed Install\nSuccess\n"}, {"delayMs", delayMs}}),
        answer({"-s", serial, "push"},
               {{"stdout", "{arg3}: 1 file pushed, 0 skipped. 9.4 MB/s (2048 bytes in 0.000s)\n"},
                {"delayMs", delayMs}}),
    };
}

// The exact argument list expected for an APK. The path is one list element, so a space in it
// needs no quoting.
QStringList install(const QString &serial, const QString &path)
{
    return {"-s", serial, "install", "-r", path};
}

QStringList push(const QString &serial, const QString &path)
{
    // A push names its target folder last, where an install ends with the path.
    return {"-s", serial, "push", path, "/sdcard/Download/"};
}

} // namespace

// FileSender through its real child processes, the tool double standing in for adb.
class TestFileSender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void apkAndTwoFilesGoInOrder();
    void failureKeepsAdbsReason_data();
    void failureKeepsAdbsReason();
    void phoneGoneLeavesTheRestUnsent();
    void stopEndsOnlyThatChild();
    void folderIsPushedWhole();
    void emptyListStartsNothing();
    void stopBeforeTheFirstFile();
    void noTimeLimit();
    void missingAdbFailsEachFile();
    void senderGoneMidQueueEndsItsChild();

private:
    QString makeFile(const QString &name);
    QList<SendOutcome> outcomesOf(const QSignalSpy &finished, int at = 0) const;

    // Owns the box and the manager that the two raw pointers below refer to, so those are valid
    // only from init() until cleanup().
    std::unique_ptr<AdbFixture> _fixture;
    DoubleSandbox *_box = nullptr;
    ADBManager *_adb = nullptr;
    std::unique_ptr<FileSender> _sender;
    std::unique_ptr<QTemporaryDir> _files;
};

void TestFileSender::init()
{
    _fixture = std::make_unique<AdbFixture>();
    _box = &_fixture->box;
    _adb = _fixture->adb.get();
    _sender = std::make_unique<FileSender>(*_adb);
    _files = std::make_unique<QTemporaryDir>();
    // When a check in init() fails, Qt Test does not run the test function, so no test works on a
    // missing folder.
    QVERIFY(_files->isValid());
}

void TestFileSender::cleanup()
{
    // The sender goes first, while the manager it was built from still exists. Its destruction
    // also ends a child that a test left running. The folder goes last, when no queue is left to
    // read from it.
    _sender.reset();
    _fixture.reset();
    _files.reset();
}

// Takes a name with folders in it too: "Holiday/day 2/sea.jpg" first gets both its folders made,
// as QFile would not create them.
QString TestFileSender::makeFile(const QString &name)
{
    const QString path = _files->filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("contents");
    return path;
}

// Argument 0 of finished is the serial, argument 1 the outcomes. The parameter at picks the
// emission, so 0 is the queue that ended first, whichever phone it belonged to.
QList<SendOutcome> TestFileSender::outcomesOf(const QSignalSpy &finished, int at) const
{
    return finished.at(at).at(1).value<QList<SendOutcome>>();
}

void TestFileSender::apkAndTwoFilesGoInOrder()
{
    // The delay of 150 ms is what the start times are measured against further down.
    _box->setScenario({{"adb", willingPhone("R58M", 150)}});
    const QString app = makeFile("app.apk");
    const QString photo = makeFile("photo 1.jpg");
    const QString notes = makeFile("notes.txt");
    QSignalSpy progress(_sender.get(), &FileSender::progressChanged);
    QSignalSpy finished(_sender.get(), &FileSender::finished);

    QVERIFY(_sender->send("R58M", {app, photo, notes}));
    QVERIFY(_sender->isSending("R58M"));
    // The count is the length of the whole queue and is known as soon as send() returns. Once the
    // queue has ended progress() yields nothing, as checked below.
    QCOMPARE(_sender->progress("R58M")->count, 3);
    QVERIFY(finished.wait(kQueueEndsMs));

    QCOMPARE(_box->callsOf("adb"),
             (QList<QStringList>{install("R58M", app), push("R58M", photo), push("R58M", notes)}));
    // One after another: each call starts once the one before has answered.
    const QList<QJsonObject> calls = _box->journal();
    // Files sent side by side would start almost together; here the second and third start at
    // least 150 ms after the one before.
    for (int i = 1; i < calls.size(); ++i)
        QVERIFY(calls.at(i).value("t").toInteger() - calls.at(i - 1).value("t").toInteger() >= 150);

    // One signal per file, with the serial, an index from 0, the count and the bare file name: the
    // last of three reads 2 of 3, not 3 of 3.
    QCOMPARE(progress.size(), 3);
    const QList<QVariantList> expected{
        {"R58M", 0, 3, "app.apk"}, {"R58M", 1, 3, "photo 1.jpg"}, {"R58M", 2, 3, "notes.txt"}};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(progress.at(i), expected.at(i));

    QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("R58M"));
    QCOMPARE(outcomesOf(finished),
             (QList<SendOutcome>{{app, SendAction::Install, Result::Done, {}},
                                 {photo, SendAction::Push, Result::Done, {}},
                                 {notes, SendAction::Push, Result::Done, {}}}));
    QVERIFY(!_sender->isSending("R58M"));
    QVERIFY(!_sender->progress("R58M"));

    const QStringList log = _fixture->logLines();
    // Two lines per file, a start and a result, make 6 for three files.
    QCOMPARE(log.size(), 6);
    QCOMPARE(log.at(0), "ADB [install] start: -s R58M install -r " + app);
    // The log's second line of that message ("Success\" stderr=\"\"") carries no time stamp.
    QCOMPARE(log.at(1),
             QStringLiteral("ADB [install] exitCode=0 stdout=\"Performing Streamed Install"));
    // The log puts quotes around an argument with a space in it, as in "photo 1.jpg"; the install
    // line above shows its path without them. The quotes belong to the log, not to the command.
    QCOMPARE(log.at(2), "ADB [push] start: -s R58M push \"" + photo + "\" /sdcard/Download/");
    QCOMPARE(log.at(3), "ADB [push] exitCode=0 stdout=\"" + photo +
                            ": 1 file pushed, 0 skipped. 9.4 MB/s (2048 bytes in 0.000s)\" "
                            "stderr=\"\"");
}

void TestFileSender::failureKeepsAdbsReason_data()
{
    // Qt Test calls this before init(), so the temporary folder does not exist yet. Rows therefore
    // hold bare names, and %1 marks where the full path goes once the test has made the file.
    QTest::addColumn<QString>("failing"); // the file whose command fails
    QTest::addColumn<QJsonObject>("response");
    QTest::addColumn<QString>("reason");
    QTest::newRow("install refused")
        << "old.apk"
        << QJsonObject{{"stdout", "Performing Streamed Install\n"
                                  "Failure [INSTALL_FAILED_VERSION_DOWNGRADE]\n"},
                       {"exit", 1}}
        << "Failure [INSTALL_FAILED_VERSION_DOWNGRADE]";
    QTest::newRow("push refused")
        << "locked.txt"
        << QJsonObject{{"stderr", "adb: error: failed to copy '{arg3}' to "
                                  "'/sdcard/Download/locked.txt': remote Permission denied\n"},
                       {"exit", 1}}
        << "adb: error: failed to copy '%1' to '/sdcard/Download/locked.txt': remote "
           "Permission denied";
}

void TestFileSender::failureKeepsAdbsReason()
{
    QFETCH(QString, failing);
    QFETCH(QJsonObject, response);
    QFETCH(QString, reason);
    const QString bad = makeFile(failing);
    const QString good = makeFile("after.txt");
    QJsonObject failingRule = response;
    // Matches on the path, and stands ahead of the general rules, which would otherwise answer
    // this file with success as well.
    failingRule.insert("argsContain", QJsonArray{bad});
    QJsonArray rules{failingRule};
    for (const QJsonValue &rule : willingPhone("R58M"))
        rules.append(rule);
    _box->setScenario({{"adb", rules}});
    QSignalSpy finished(_sender.get(), &FileSender::finished);

    QVERIFY(_sender->send("R58M", {bad, good}));
    QVERIFY(finished.wait(kQueueEndsMs));
    const QList<SendOutcome> outcomes = outcomesOf(finished);
    QCOMPARE(outcomes.size(), 2);
    QCOMPARE(outcomes.at(0).result, Result::Failed);
    // replace() changes the string in place, hence the copy. The install row has no %1 and passes
    // through unchanged.
    QCOMPARE(outcomes.at(0).reason, QString(reason).replace(QStringLiteral("%1"), bad));
    // A refusal of one file is no reason to leave out the next.
    QCOMPARE(outcomes.at(1).result, Result::Done);
    // One run per file: a refused file is not tried again.
    QCOMPARE(_box->journal().size(), 2);
}

void TestFileSender::phoneGoneLeavesTheRestUnsent()
{
    // The prefix stops at the serial, so install and push would both get this answer.
    _box->setScenario(
        {{"adb", QJsonArray{answer({"-s", "R58M"}, {{"stderr", "error: device 'R58M' not found\n"},
                                                    {"exit", 1}})}}});
    const QString a = makeFile("a.txt");
    const QString b = makeFile("b.apk");
    const QString c = makeFile("c.txt");
    QSignalSpy finished(_sender.get(), &FileSender::finished);

    QVERIFY(_sender->send("R58M", {a, b, c}));
    QVERIFY(finished.wait(kQueueEndsMs));
    // Only the first file was tried, so only it has Failed and a reason. The others are NotSent
    // with an empty reason, although their commands could have been run.
    QCOMPARE(
        outcomesOf(finished),
        (QList<SendOutcome>{{a, SendAction::Push, Result::Failed, "error: device 'R58M' not found"},
                            {b, SendAction::Install, Result::NotSent, {}},
                            {c, SendAction::Push, Result::NotSent, {}}}));
    QCOMPARE(_box->callsOf("adb"), (QList<QStringList>{push("R58M", a)}));
}

void TestFileSender::stopEndsOnlyThatChild()
{
    const QString small = makeFile("small.txt");
    const QString big = makeFile("big.iso");
    const QString last = makeFile("last.apk");
    const QString other = makeFile("other.iso");
    // Both big files get a child that never answers and so lives until it is ended. These rules
    // come before the general ones, which would let big.iso through.
    QJsonArray rules{
        QJsonObject{{"argsContain", QJsonArray{big}}, {"hang", true}},
        QJsonObject{{"argsContain", QJsonArray{other}}, {"hang", true}},
    };
    for (const QJsonValue &rule : willingPhone("R58M"))
        rules.append(rule);
    _box->setScenario({{"adb", rules}});
    QSignalSpy finished(_sender.get(), &FileSender::finished);

    QVERIFY(_sender->send("R58M", {small, big, last}));
    // Another phone sends at the same time; one queue per phone.
    QVERIFY(_sender->send("EMU1", {other}));
    // While a phone's queue runs, a second send() for it returns false and adds nothing to that
    // queue.
    QVERIFY(!_sender->send("R58M", {small}));
    // Three entries mean that small.txt, big.iso and other.iso have all started, so both hanging
    // children have a process id to read.
    QTRY_COMPARE_WITH_TIMEOUT(_box->journal().size(), 3, kQueueEndsMs);
    QCOMPARE(_sender->progress("R58M")->index, 1);
    QCOMPARE(_sender->progress("R58M")->name, QStringLiteral("big.iso"));

    qint64 bigPid = 0;
    qint64 otherPid = 0;
    // The two queues run independently, so their entries may come in either order. The ids are
    // found by path, not by position.
    for (const QJsonObject &call : _box->journal()) {
        const QJsonArray args = call.value("args").toArray();
        if (args.contains(big))
            bigPid = call.value("pid").toInteger();
        if (args.contains(other))
            otherPid = call.value("pid").toInteger();
    }
    QVERIFY(bigPid > 0 && otherPid > 0);

    _sender->stop("R58M");
    QVERIFY(finished.wait(kQueueEndsMs));
    QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("R58M"));
    // The file cut off in the middle counts as NotSent, just like the one never begun. Failed is
    // kept for what adb or the system refused.
    QCOMPARE(outcomesOf(finished),
             (QList<SendOutcome>{{small, SendAction::Push, Result::Done, {}},
                                 {big, SendAction::Push, Result::NotSent, {}},
                                 {last, SendAction::Install, Result::NotSent, {}}}));
    // Polled, because the process may still be on its way out when the signal arrives.
    QTRY_VERIFY(!DoubleSandbox::processAlive(bigPid));
    QVERIFY(_sender->isSending("EMU1"));
    QVERIFY(!_sender->isSending("R58M"));
    // The APK after the stopped file never ran.
    QCOMPARE(_box->callsOf("adb").size(), 3);
    QVERIFY(_fixture->logLines().contains(QStringLiteral("ADB [push] stopped")));

    // The other phone's child ran on until its own stop: had it been killed with the first, its
    // file would have failed with the kill as its reason.
    _sender->stop("EMU1");
    // The spy collects the ends of both queues, so this one is the second emission, index 1.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, kQueueEndsMs);
    QCOMPARE(finished.at(1).at(0).toString(), QStringLiteral("EMU1"));
    QCOMPARE(outcomesOf(finished, 1),
             (QList<SendOutcome>{{other, SendAction::Push, Result::NotSent, {}}}));
    QTRY_VERIFY(!DoubleSandbox::processAlive(otherPid));
}

void TestFileSender::folderIsPushedWhole()
{
    _box->setScenario({{"adb", willingPhone("R58M")}});
    // The returned paths are not needed: the test sends the folder, and these two files only give
    // it contents on two levels.
    makeFile("Holiday/beach.jpg");
    makeFile("Holiday/day 2/sea.jpg");
    const QString folder = _files->filePath("Holiday");
    QSignalSpy progress(_sender.get(), &FileSender::progressChanged);
    QSignalSpy finished(_sender.get(), &FileSender::finished);

    QVERIFY(_sender->send("R58M", {folder}));
    QVERIFY(finished.wait(kQueueEndsMs));
    // One push for the whole folder, not one per file inside it, and progress shows the folder's
    // name.
    QCOMPARE(_box->callsOf("adb"), (QList<QStringList>{push("R58M", folder)}));
    QCOMPARE(progress.at(0).at(3).toString(), QStringLiteral("Holiday"));
    QCOMPARE(outcomesOf(finished).at(0).result, Result::Done);
}

void TestFileSender::emptyListStartsNothing()
{
    _box->setScenario({{"adb", willingPhone("R58M")}});
    QSignalSpy progress(_sender.get(), &FileSender::progressChanged);
    QSignalSpy finished(_sender.get(), &FileSender::finished);
    QVERIFY(!_sender->send("R58M", {}));
    QVERIFY(!_sender->isSending("R58M"));
    // Lets anything that was queued run now, so the zero counts below do not merely come too
    // early.
    QCoreApplication::processEvents();
    QCOMPARE(progress.size(), 0);
    QCOMPARE(finished.size(), 0);
    QVERIFY(_box->journal().isEmpty());
}

void TestFileSender::stopBeforeTheFirstFile()
{
    _box->setScenario({{"adb", willingPhone("R58M")}});
    const QString a = makeFile("a.apk");
    QSignalSpy finished(_sender.get(), &FileSender::finished);
    QVERIFY(_sender->send("R58M", {a}));
    // No event loop runs between the two calls, so the stop arrives before the first child is
    // started. The queue still ends with finished and reports its file, but adb is never called.
    _sender->stop("R58M");
    QVERIFY(finished.wait(kQueueEndsMs));
    QCOMPARE(outcomesOf(finished),
             (QList<SendOutcome>{{a, SendAction::Install, Result::NotSent, {}}}));
    QVERIFY(_box->journal().isEmpty());
}

void TestFileSender::noTimeLimit()
{
    // The other adb commands' bound, made short: a transfer longer than it still completes.
    _adb->timeoutMs = 100;
    // An answer after 600 ms is six times the bound of 100, so a push that obeyed the bound would
    // be cut off and not end as Done.
    _box->setScenario({{"adb", willingPhone("R58M", 600)}});
    const QString big = makeFile("big.iso");
    QSignalSpy finished(_sender.get(), &FileSender::finished);
    QVERIFY(_sender->send("R58M", {big}));
    QVERIFY(finished.wait(kQueueEndsMs));
    QCOMPARE(outcomesOf(finished).at(0).result, Result::Done);
}

void TestFileSender::missingAdbFailsEachFile()
{
    // Nothing exists at this path, so the process cannot start at all, which differs from an adb
    // that runs and refuses.
    _adb->adbPath = _box->root() + QStringLiteral("/nowhere/adb");
    const QString a = makeFile("a.apk");
    const QString b = makeFile("b.txt");
    FileSender sender(*_adb); // reads the path when a queue starts
    QSignalSpy finished(&sender, &FileSender::finished);
    QSignalSpy progress(&sender, &FileSender::progressChanged);
    QVERIFY(sender.send("R58M", {a, b}));
    // Even a queue that fails at once tells its listeners only after send() has returned.
    QCOMPARE(progress.size(), 0);
    QCOMPARE(finished.size(), 0);
    QVERIFY(finished.wait(kQueueEndsMs));
    const QList<SendOutcome> outcomes = outcomesOf(finished);
    QCOMPARE(outcomes.size(), 2);
    // The second file is Failed too, not NotSent: an adb that cannot start is not taken for a
    // phone that has gone. The reason's wording comes from the system, so only its presence is
    // checked.
    for (const SendOutcome &outcome : outcomes) {
        QCOMPARE(outcome.result, Result::Failed);
        QVERIFY(!outcome.reason.isEmpty());
    }
    QVERIFY(_fixture->logLines().at(1).startsWith(QStringLiteral("ADB [install] failed: ")));
}

void TestFileSender::senderGoneMidQueueEndsItsChild()
{
    const QString big = makeFile("big.iso");
    const QString next = makeFile("next.txt");
    QJsonArray rules{QJsonObject{{"argsContain", QJsonArray{big}}, {"hang", true}}};
    for (const QJsonValue &rule : willingPhone("R58M"))
        rules.append(rule);
    _box->setScenario({{"adb", rules}});
    QVERIFY(_sender->send("R58M", {big, next}));
    // Waits until the child is surely running; without an entry there would be no process id to
    // follow.
    QTRY_COMPARE_WITH_TIMEOUT(_box->journal().size(), 1, kQueueEndsMs);
    const qint64 pid = _box->journal().first().value("pid").toInteger();

    // Destroys the sender in the middle of a transfer, without a stop() before it.
    _sender.reset();
    QTRY_VERIFY(!DoubleSandbox::processAlive(pid));
    // The queue's coroutine resumed after its owner had gone and started nothing more.
    QVERIFY(_box->callsEnded("adb", push("R58M", big)));
    // A second entry would be next.txt, started by a queue that no longer has an owner.
    QCOMPARE(_box->journal().size(), 1);
}

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is there because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFileSender)
#include "test_file_sender.moc"
