/*
 * Runs the app against scripted adb answers and checks how files reach a phone and how sending is
 * refused or stopped. Each case calls startApp, which sets the answers, starts the app, waits for
 * both phone rows and begins to collect notices. Results are then read from the sandbox's record
 * of adb calls, from the row's items found by object name, and from the collected notices. Sending
 * is asynchronous, so cases wait for a notice or a call count before they compare the rest.
 */
#include "app_harness.h"
#include "double_sandbox.h"
#include "file_drag.h"

#include "message/message.h"
#include "modules/index/index_controller.h"
#include "modules/index/sending_phones.h"
#include "utils/app_messenger.h"
#include "utils/service_registry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// A statically linked QML plugin needs this reference; without it the linker can leave the plugin
// out and its QML types would not be found.
Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

// Files and APKs to a phone through the real home page, as a person does it: dropped on a row
// from a file manager (Qt's own drag events carrying text/uri-list, sent to the window at the
// row), or chosen with the row's "Send files…". The tool double is adb; each case ends in what
// adb was asked, what the row showed while it ran, and the notice.
namespace {

// The serials must match the listing in startApp: rows are looked up by them, and adb calls carry
// them after "-s".
const char *const phone = "R5CX15";
const char *const locked = "LOCKED";

// Builds one scripted answer: `response` gives the output, delay, exit code or hang, and `prefix`
// the arguments a call must start with. A non-empty `file` narrows the rule to calls that name
// that path.
QJsonObject answer(const QStringList &prefix, const QString &file, const QJsonObject &response)
{
    QJsonObject rule = response;
    rule.insert("prefix", QJsonArray::fromStringList(prefix));
    if (!file.isEmpty())
        rule.insert("argsContain", QJsonArray{file});
    return rule;
}

} // namespace

class TestSendingPhones : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void droppedFilesGoInTheirOrder();
    void aFailingInstallGivesAdbsReason();
    void stopEndsTheFileGoingAndSendsNoMore();
    void aRowThatCannotTakeFilesRefusesTheDrop_data();
    void aRowThatCannotTakeFilesRefusesTheDrop();
    void sendFilesOpensTheToolkitsFileDialog();

private:
    // `extra` rules answer before the general ones.
    void startApp(const QJsonArray &extra = {});
    QString file(const QString &name, const QString &folder = {});
    QQuickItem *row(const char *serial) const;
    // A file manager's drag over the row's centre; whether the row took it.
    bool dragOver(const char *serial, const QStringList &paths);
    bool drop(const char *serial, const QStringList &paths);
    QStringList sendCalls() const;
    QStringList notices() const { return _notices; }
    QString rowText(const char *serial, const char *objectName) const;

    std::unique_ptr<DoubleSandbox> _box;
    // Declared after _box, so it is destroyed before the sandbox it is built on even without
    // cleanup.
    std::unique_ptr<AppHarness> _app;
    // Notice texts in the order shown, counted from the end of startApp.
    QStringList _notices;
    // File managers offer a copy or a move.
    FileDrag _drag{Qt::CopyAction | Qt::MoveAction};
};

void TestSendingPhones::init()
{
    _box = std::make_unique<DoubleSandbox>(QStringLiteral(TOOL_DOUBLE_PATH));
    _box->installForApp();
    // Qt Test uses one object for all cases, so notices from the last case would otherwise be
    // counted in this one.
    _notices.clear();
}

void TestSendingPhones::cleanup()
{
    // The app goes first because it is built on the sandbox and runs its tools.
    _app.reset();
    _box.reset();
}

void TestSendingPhones::startApp(const QJsonArray &extra)
{
    // One phone is ready ("device") and one is "unauthorized", so each case has a row that can
    // take files and one that cannot.
    QJsonArray adb{DoubleSandbox::rule(
        {"devices", "-l"},
        "List of devices attached\n"
        "R5CX15                 device usb:1-4 product:e3q model:SM_S928B device:e3q "
        "transport_id:1\n"
        "LOCKED                 unauthorized usb:1-2 transport_id:4\n\n")};
    // Order matters here: an extra rule for old.apk must stand ahead of the install rule below,
    // which fits every APK.
    for (const QJsonValue &rule : extra)
        adb.append(rule);
    // The 200 ms delay keeps each file going long enough for the row to show its progress.
    adb.append(answer({"-s", phone, "install", "-r"}, {},
                      {{"delayMs", 200}, {"stdout", "Performing Streamed Install\nSuccess\n"}}));
    // {arg3} counts from zero: "-s", serial, "push", path, so it stands for the path being pushed.
    adb.append(answer({"-s", phone, "push"}, {},
                      {{"delayMs", 200},
                       {"stdout", "{arg3}: 1 file pushed, 0 skipped. 31.5 MB/s (5 bytes in "
                                  "0.000s)\n"}}));
    // Whatever else the home page asks of the phone (its version, its screen) finds nothing.
    adb.append(QJsonObject{{"prefix", QJsonArray{"-s", phone, "shell"}}, {"stdout", ""}});
    adb.append(DoubleSandbox::rule({"kill-server"}, ""));
    _box->setScenario(
        {{"adb", adb},
         {"scrcpy", QJsonArray{QJsonObject{{"stdout", ""}}}},
         {DoubleSandbox::sweepTools().lister, QJsonArray{QJsonObject{{"stdout", ""}}}}});
    // Made after the scenario is set, so the app's first adb call already finds its answers.
    _app = std::make_unique<AppHarness>(*_box);
    QVERIFY(_app->start());
    QVERIFY(_app->waitForRoute("/index"));
    // Rows appear only once the device list has been read. Later helpers use the row without a
    // null check, so both are awaited here.
    QTRY_VERIFY(row(phone));
    QTRY_VERIFY(row(locked));
    AppMessenger *messenger = _app->context().messenger();
    connect(messenger, &AppMessenger::noticeShown, this,
            [this](const QString &text) { _notices << text; });
}

// Writes a five-byte file, making the folder if needed, and returns its path, or an empty string
// if it cannot be opened. Without a folder it goes to "files" under the sandbox root, the same
// path some cases spell out by hand for their rules. Using a name again overwrites the file.
QString TestSendingPhones::file(const QString &name, const QString &folder)
{
    const QString dir = folder.isEmpty() ? _box->root() + QStringLiteral("/files") : folder;
    QDir().mkpath(dir);
    QFile out(dir + u'/' + name);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write("hello");
    return out.fileName();
}

QQuickItem *TestSendingPhones::row(const char *serial) const
{
    return _app->findByName(QStringLiteral("deviceRow_") + QLatin1String(serial));
}

// A missing item and an empty text both give an empty string, so callers can also use this after
// the label has gone.
QString TestSendingPhones::rowText(const char *serial, const char *objectName) const
{
    QQuickItem *item = AppHarness::findIn(row(serial), QLatin1String(objectName));
    return item ? item->property("text").toString() : QString();
}

bool TestSendingPhones::dragOver(const char *serial, const QStringList &paths)
{
    return _drag.over(row(serial), paths);
}

// True only if the row accepted the drag, lit its highlight and took the drop as a copy. A refused
// drag returns early and is never dropped.
bool TestSendingPhones::drop(const char *serial, const QStringList &paths)
{
    if (!dragOver(serial, paths))
        return false;
    if (!row(serial)->property("dropHighlighted").toBool())
        return false;
    // A copy, whatever was proposed: the files stay where they are.
    return _drag.drop(row(serial)) == Qt::CopyAction;
}

// Keeps the install and push calls in journal order, each joined with "|", for example
// "-s|R5CX15|push|<path>|/sdcard/Download/". Index 2 is the command after "-s <serial>"; the size
// check guards shorter calls, and listings and shell calls are left out.
QStringList TestSendingPhones::sendCalls() const
{
    QStringList calls;
    for (const QStringList &call : _box->callsOf("adb")) {
        if (call.size() > 2 && (call.at(2) == "install" || call.at(2) == "push"))
            calls << call.join(u'|');
    }
    return calls;
}

void TestSendingPhones::droppedFilesGoInTheirOrder()
{
    startApp();
    // The upper-case ending shows that an APK is recognised whatever the case of its extension.
    const QString apk = file("Maps.APK");
    const QString photo = file("holiday photo.jpg");
    const QString notes = file("notes.txt");

    // What the row shows at each step of the queue, read as the step begins.
    QStringList shown;
    SendingPhones *sending = _app->context().registry()->find<IndexController>()->sending();
    connect(sending, &SendingPhones::progressChanged, this, [&] {
        QQuickItem *bar = AppHarness::findIn(row(phone), "sendProgressBar");
        // One string per signal, such as "1 of 3 · Maps.APK [bar] [stop]". With no label, bar or
        // button in the row it is empty, which is what the last entry must be.
        shown << rowText(phone, "sendProgressLabel") + (bar ? " [bar]" : "") +
                     (AppHarness::findIn(row(phone), "stopSendingButton") ? " [stop]" : "");
    });

    QVERIFY(drop(phone, {apk, photo, notes}));
    // The drop is taken and the highlight goes with the drag.
    QTRY_VERIFY(!row(phone)->property("dropHighlighted").toBool());
    // The notice comes after the last file, so once it is here the list of calls is complete.
    QTRY_COMPARE(notices().size(), 1);
    QCOMPARE(sendCalls(), QStringList({"-s|R5CX15|install|-r|" + apk,
                                       "-s|R5CX15|push|" + photo + "|/sdcard/Download/",
                                       "-s|R5CX15|push|" + notes + "|/sdcard/Download/"}));
    QCOMPARE(shown.first(), "1 of 3 · Maps.APK [bar] [stop]");
    // Middle steps are looked up anywhere in the list, so a signal repeated within a step does no
    // harm; only the first and last entries are checked by position.
    QVERIFY2(shown.contains("2 of 3 · holiday photo.jpg [bar] [stop]"),
             qPrintable(shown.join('\n')));
    QVERIFY2(shown.contains("3 of 3 · notes.txt [bar] [stop]"), qPrintable(shown.join('\n')));
    // Over: the row shows its serial again and takes files.
    QCOMPARE(shown.last(), QString());
    QVERIFY(_app->findByText("Serial: R5CX15"));
    QVERIFY(AppHarness::findIn(row(phone), "sendFilesButton"));
    QCOMPARE(notices().first(), "Sent to SM_S928B\nInstalled: Maps.APK\n"
                                "Copied to Download: holiday photo.jpg, notes.txt");
}

void TestSendingPhones::aFailingInstallGivesAdbsReason()
{
    // The rules need these paths before the app starts, while file() creates the files afterwards
    // at the same places. The local `locked` is a path and hides the serial of that name.
    const QString old = _box->root() + QStringLiteral("/files/old.apk");
    const QString locked = _box->root() + QStringLiteral("/files/locked.txt");
    // The install gives its reason on stdout and the push on stderr, both with exit code 1, so the
    // notice has to find the reason in either stream.
    startApp({answer({"-s", phone, "install", "-r"}, old,
                     {{"stdout", "Performing Streamed Install\n"
                                 "adb: failed to install " +
                                     old + ": Failure [INSTALL_FAILED_VERSION_DOWNGRADE]\n"},
                      {"exit", 1}}),
              answer({"-s", phone, "push"}, locked,
                     {{"stderr", "adb: error: failed to copy '{arg3}' to "
                                 "'/sdcard/Download/locked.txt': remote Permission denied\n"},
                      {"exit", 1}})});
    QVERIFY(drop(phone, {file("old.apk"), file("locked.txt"), file("ok.txt")}));
    QTRY_COMPARE(notices().size(), 1);
    // A failure does not end the queue: all three files reach adb.
    QCOMPARE(sendCalls().size(), 3);
    // value() returns an empty string for a line that is not there, so a short notice fails a
    // comparison instead of an index check.
    const QStringList lines = notices().first().split(u'\n');
    QCOMPARE(lines.value(0), "Partly sent to SM_S928B");
    QCOMPARE(lines.value(1), "Copied to Download: ok.txt");
    QVERIFY2(lines.value(2).startsWith("old.apk not installed: ") &&
                 lines.value(2).contains("Failure [INSTALL_FAILED_VERSION_DOWNGRADE]"),
             qPrintable(lines.value(2)));
    QCOMPARE(lines.value(3), "locked.txt not copied: adb: error: failed to copy '" + locked +
                                 "' to '/sdcard/Download/locked.txt': remote Permission denied");
}

void TestSendingPhones::stopEndsTheFileGoingAndSendsNoMore()
{
    const QString big = _box->root() + QStringLiteral("/files/big video.mp4");
    // Only the second file hangs. a.txt gets the general answer and finishes, so the stop falls
    // with one file done, one going and one waiting.
    startApp({answer({"-s", phone, "push"}, big, {{"hang", true}})});
    QVERIFY(drop(phone, {file("a.txt"), file("big video.mp4"), file("c.txt")}));
    QTRY_COMPARE(rowText(phone, "sendProgressLabel"), "2 of 3 · big video.mp4");
    // The hung push is running before the stop.
    QTRY_COMPARE(sendCalls().size(), 2);
    QVERIFY(!AppHarness::findIn(row(phone), "sendFilesButton"));
    _app->click(AppHarness::findIn(row(phone), "stopSendingButton"));
    QTRY_COMPARE(notices().size(), 1);
    QCOMPARE(notices().first(), "Sending to SM_S928B stopped\nCopied to Download: a.txt\n"
                                "Not sent: big video.mp4, c.txt");
    // Still two calls after the notice: c.txt was never handed to adb.
    QCOMPARE(sendCalls().size(), 2);
    // Only that adb child was ended.
    const QList<QJsonObject> journal = _box->journal();
    for (const QJsonObject &call : journal) {
        // Each journal entry holds a call's arguments and process id; the path picks out the hung
        // push. A process may take a moment to end, so this waits.
        if (call.value("args").toArray().contains(big))
            QTRY_VERIFY(!DoubleSandbox::processAlive(call.value("pid").toInteger()));
    }
    QTRY_VERIFY(AppHarness::findIn(row(phone), "sendFilesButton"));
    QVERIFY(!AppHarness::findIn(row(phone), "sendProgressLabel"));
}

void TestSendingPhones::aRowThatCannotTakeFilesRefusesTheDrop_data()
{
    QTest::addColumn<bool>("unauthorized");
    QTest::newRow("unauthorized phone") << true;
    QTest::newRow("phone already sending") << false;
}

void TestSendingPhones::aRowThatCannotTakeFilesRefusesTheDrop()
{
    QFETCH(bool, unauthorized);
    const QString slow = _box->root() + QStringLiteral("/files/slow.bin");
    startApp({answer({"-s", phone, "push"}, slow, {{"hang", true}})});
    if (!unauthorized) {
        // This push never answers, which keeps the phone busy for the rest of the case.
        QVERIFY(drop(phone, {file("slow.bin")}));
        QTRY_COMPARE(sendCalls().size(), 1);
    }
    const char *serial = unauthorized ? locked : phone;
    QVERIFY(!AppHarness::findIn(row(serial), "sendFilesButton"));
    QVERIFY(!dragOver(serial, {file("refused.txt")}));
    QVERIFY(!row(serial)->property("dropHighlighted").toBool());
    // Dropped anyway (a window that ignores the refusal): nothing runs.
    _drag.dropAt(row(serial)->mapToScene(QPointF(10, 10)).toPoint());
    _drag.leave();
    SendingPhones *sending = _app->context().registry()->find<IndexController>()->sending();
    // Calls the sender directly, past the row and its drag handling, so it must refuse by itself.
    QVERIFY(!sending->send(serial, {QUrl::fromLocalFile(file("refused.txt"))}));
    // No queue was started for the refused files (a started one shows in the progress at once).
    QCOMPARE(sending->progress().size(), unauthorized ? 0 : 1);
    // Progress is keyed by serial. For the unauthorized case there is no entry, which reads as an
    // empty name; for the busy phone the name must still be slow.bin.
    QCOMPARE(sending->progress().value(phone).toMap().value("name").toString(),
             unauthorized ? QString() : QStringLiteral("slow.bin"));
    QCOMPARE(sendCalls().size(), unauthorized ? 0 : 1);
    QVERIFY(notices().isEmpty());
    if (!unauthorized) {
        // Ends the hung push and waits for its notice, so the case does not finish with a send
        // still going.
        sending->stop(phone);
        QTRY_COMPARE(notices().size(), 1);
    }
}

void TestSendingPhones::sendFilesOpensTheToolkitsFileDialog()
{
#ifdef Q_OS_WIN
    QSKIP("Windows shows its own file dialog");
#endif
    startApp();
    // The dialog opens in the Downloads folder at first.
    const QString picked = file("report 2026.pdf", _app->home() + QStringLiteral("/Downloads"));
    // The file already exists in Downloads at this point, so the dialog can list it when it opens.
    _app->click(AppHarness::findIn(row(phone), "sendFilesButton"));
    QObject *dialog = nullptr;
    // The assignment sits inside the retried condition: the lookup repeats until the dialog exists
    // and is visible, and `dialog` is then set for the lines below.
    QTRY_VERIFY((dialog = _app->findByName("indexPage")->findChild<QObject *>("sendFilesDialog")) &&
                dialog->property("visible").toBool());
    QCOMPARE(dialog->property("title").toString(), "Send files to SM_S928B");
    QQuickItem *entry = nullptr;
    QTRY_VERIFY((entry = _app->findByText("report 2026.pdf")) && entry->isVisible());
    _app->click(entry);
    _app->click(_app->findByText(QStringLiteral("Open")));
    QTRY_COMPARE(notices().size(), 1);
    // A chosen file leads to the same push call and notice as a dropped one.
    QCOMPARE(sendCalls(), QStringList{"-s|R5CX15|push|" + picked + "|/sdcard/Download/"});
    QCOMPARE(notices().first(), "Sent to SM_S928B\nCopied to Download: report 2026.pdf");
}

// The cases need a window and drag events, so this main creates a GUI application.
QTEST_MAIN(TestSendingPhones)
#include "test_sending_phones.moc"
