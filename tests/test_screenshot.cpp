/*
 * Presses the screenshot button of an IndexController whose adb is a double, and compares the
 * notices shown, the adb commands run and the files on disk. init() builds the home fixture and
 * lists one usable phone; a test then replaces the scenario with an answer to the screencap
 * command and presses. The bytes travel from the double's stdout through the capture check into a
 * file named after the phone's model and the time. The last table tests that check,
 * parseScreenCapture(), by itself without a process.
 */
#include "home_fixture.h"
#include "phone_scenario.h"

#include "adb/adb_manager.h"
#include "adb/screenshot.h"
#include "modules/index/index_controller.h"
#include "storage/key_value_store.h"
#include "utils/app_messenger.h"
#include "utils/url_launcher.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QtTest>

namespace {
// Must stay above the command list that uses it: objects at namespace scope are initialized in the
// order they are defined.
const QString serial = QStringLiteral("R58M123ABC");
const QStringList screencap{"-s", serial, "exec-out", "screencap", "-p"};
// The length is given explicitly, as it is for the other binary literals here, so that the size
// never depends on where a NUL might stand.
const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
// The phone's model and the fixture's fixed time.
const QString savedName = QStringLiteral("SM_A525F-20261215-183005.png");

// A PNG as far as its signature goes, followed by what text handling spoils: CR LF pairs (a
// line-end conversion drops the CR), lone CR and LF, NULs (C strings end there), invalid UTF-8
// (a decoder replaces it), and 300 KB of noise so that the picture spans many pipe reads.
QByteArray trickyPng()
{
    QByteArray png = pngSignature;
    // An array and not a pointer, so that sizeof counts the bytes behind the embedded NULs.
    static const char spoilers[] = "\r\n\r\n\0\0IHDR\r\r\n\n\xff\xfe\xc3\x28\xe2\x82\xa0\x80\0";
    png += QByteArray(spoilers, sizeof spoilers - 1); // the array's own terminator left out
    // The fixed seed yields the same noise on each call, so a failing comparison can be repeated.
    QRandomGenerator noise(20);
    // 300 * 1024 / 4 = 76800 words of 4 bytes, which makes 307200 bytes.
    for (int i = 0; i < 300 * 1024 / 4; ++i) {
        const quint32 word = noise.generate();
        png.append(reinterpret_cast<const char *>(&word), 4);
    }
    png += QByteArray("IEND\xae\x42\x60\x82\r\n", 10);
    return png;
}

// Ties a response to the exact screencap command, so the double gives it for that command and the
// rows need to state only what the phone sends.
QJsonObject answer(const QJsonObject &response)
{
    QJsonObject rule = response;
    rule.insert("args", QJsonArray::fromStringList(screencap));
    return rule;
}
} // namespace

// The "Screenshot" button against the tool double: what the phone sends is kept byte for byte,
// and what is not a picture writes nothing and says why.
class TestScreenshot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void capture_data();
    void capture();
    void noticeOpensThePicture();
    void secondPictureInTheSameSecond();
    void unusablePhoneIsNotAsked();
    void parseScreenCapture_data();
    void parseScreenCapture();

private:
    void listDevices(const QStringList &rows);
    QStringList noticesDuring(const std::function<void()> &action)
    {
        return _home->noticesDuring(action);
    }
    QStringList savedFiles() const;

    std::unique_ptr<HomeFixture> _home;
    // This and the next two pointers are borrowed from _home and are valid only between init() and
    // cleanup().
    BridgeFixture *_bridge = nullptr;
    AppMessenger *_messenger = nullptr;
    IndexController *_controller = nullptr;
    // Where pictures are expected. The controller reads it through a callback, so it is looked up
    // when a picture is saved.
    QString _folder;
};

void TestScreenshot::init()
{
    _home = std::make_unique<HomeFixture>(HomeParts{.settingsController = false});
    _bridge = &_home->bridge;
    _messenger = _home->messenger.get();
    _controller = _home->controller;
    _folder = _bridge->documents() + "/Pictures/Pelmora";
    _controller->screenshotFolder = [this] { return _folder; };
    // Comes last because it needs the box and the controller. The model in this row is what the
    // expected file name starts with.
    listDevices({serial + " device product:a52 model:SM_A525F transport_id:1"});
}

void TestScreenshot::cleanup()
{
    _home.reset();
}

// Makes the controller fetch a device list consisting of the given rows. It replaces the whole
// scenario, so a test sets its screencap answer afterwards.
void TestScreenshot::listDevices(const QStringList &rows)
{
    _bridge->box.setScenario({{"adb", QJsonArray{PhoneScenario::devicesRule(
                                          {PhoneScenario::out(PhoneScenario::listing(rows))})}}});
    QCoro::waitFor(_controller->fetchDevices());
    // Forgets the device query, so a later look at the journal shows what the press itself caused.
    _bridge->box.clearJournal();
}

// Hidden files are included so that a leftover temporary file would show up. A folder that was
// never created gives an empty list.
QStringList TestScreenshot::savedFiles() const
{
    return QDir(_folder).entryList(QDir::Files | QDir::Hidden);
}

// The notices hold %1 for the saved path because the tables are filled before init() has set the
// folder.
void TestScreenshot::capture_data()
{
    QTest::addColumn<QJsonObject>("response");
    QTest::addColumn<QByteArray>("saved"); // empty: nothing may be written
    QTest::addColumn<QString>("notice");

    const QByteArray tricky = trickyPng();
    // Base64 because a JSON string cannot carry these raw bytes unchanged.
    QTest::newRow("PNG with CR LF, NUL and invalid UTF-8")
        << QJsonObject{{"stdoutBase64", QString::fromLatin1(tricky.toBase64())}} << tricky
        << "Screenshot saved\nSaved to %1";
    // Past the runner's usual 16 MiB cap, as a 4K tablet's picture can be.
    const qint64 big = 20 * 1024 * 1024;
    // The fill repeats the 6 bytes of "\r\nIDAT" up to 20971520 bytes. The expected value does the
    // same: 20971520 / 6 + 1 = 3495254 repeats give 20971524 bytes, and left() cuts the surplus 4.
    QTest::newRow("20 MiB picture")
        << QJsonObject{{"stdoutBase64", QString::fromLatin1(pngSignature.toBase64())},
                       {"fill", QJsonArray{QJsonObject{
                                    {"stream", "stdout"}, {"text", "\r\nIDAT"}, {"bytes", big}}}}}
        << pngSignature + QByteArray("\r\nIDAT").repeated(big / 6 + 1).left(big)
        << "Screenshot saved\nSaved to %1";
    // One MiB above the limit. The signature is valid, yet the part already received must not be
    // saved.
    QTest::newRow("past 64 MiB")
        << QJsonObject{{"stdoutBase64", QString::fromLatin1(pngSignature.toBase64())},
                       {"fill",
                        QJsonArray{QJsonObject{
                            {"stream", "stdout"}, {"text", "IDAT"}, {"bytes", 65 * 1024 * 1024}}}}}
        << QByteArray() << "Screenshot failed\noutput exceeded 64 MiB";
    // Only the first line of adb's text reaches the notice.
    QTest::newRow("adb's error text")
        << QJsonObject{{"stderr", "error: device unauthorized.\nThis adb server's "
                                  "$ADB_VENDOR_KEYS is not set\n"},
                       {"exit", 1}}
        << QByteArray() << "Screenshot failed\nerror: device unauthorized.";
    // The exit code says success, so the failure is recognized by the missing signature, and the
    // first line with text becomes the reason.
    QTest::newRow("the phone's complaint, exit 0")
        << QJsonObject{{"stdout", "\r\nscreencap: Capturing failed.\r\n"}} << QByteArray()
        << "Screenshot failed\nscreencap: Capturing failed.";
    QTest::newRow("empty answer") << QJsonObject{} << QByteArray()
                                  << "Screenshot failed\nThe phone sent no picture";
    // Six letters and three more bytes make the 9 in the notice; the explicit length keeps the
    // bytes from the NUL on.
    QTest::newRow("binary that is not a PNG")
        << QJsonObject{{"stdoutBase64",
                        QString::fromLatin1(QByteArray("GIF89a\0\x01\xff", 9).toBase64())}}
        << QByteArray() << "Screenshot failed\n9 bytes that are not a PNG";
    // The double never answers, so this row ends through the timeout that capture() sets.
    QTest::newRow("no answer in time") << QJsonObject{{"hang", true}} << QByteArray()
                                       << "Screenshot failed\nThe phone did not answer in time";
}

void TestScreenshot::capture()
{
    QFETCH(QJsonObject, response);
    QFETCH(QByteArray, saved);
    QFETCH(QString, notice);
    // Bounds the row that hangs; the other rows, the 20 MiB picture included, have to finish
    // within it.
    _bridge->adb->screenshotTimeoutMs = 1500;
    _bridge->box.setScenario({{"adb", QJsonArray{answer(response)}}});

    QVERIFY(!_controller->screenshotBusy());
    QStringList notices;
    notices = noticesDuring([&] {
        _controller->screenshotPressed();
        // The busy state is set within the press itself, before the event loop runs again. A
        // failed QVERIFY in here leaves just the lambda, so the checks after it still run.
        QVERIFY(_controller->screenshotBusy());
        QVERIFY(_home->settled());
    });
    QVERIFY(!_controller->screenshotBusy());
    QCOMPARE(_bridge->box.callsOf("adb"), QList<QStringList>{screencap});
    // The file in the platform's own separators.
    const QString shown = QDir::toNativeSeparators(_folder + u'/' + savedName);
    // arg() is applied only where there is a placeholder, since Qt prints a warning when it finds
    // none.
    QCOMPARE(notices, QStringList{notice.contains("%1") ? notice.arg(shown) : notice});
    if (saved.isEmpty()) {
        QCOMPARE(savedFiles(), QStringList());
        return;
    }
    // Whole, and nothing beside it (no temporary file left behind).
    QCOMPARE(savedFiles(), QStringList{savedName});
    QFile file(_folder + u'/' + savedName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The sizes come first so that a truncated file is reported with its numbers; the contents are
    // then compared without printing them.
    QCOMPARE(written.size(), saved.size());
    QVERIFY(written == saved);
}

void TestScreenshot::noticeOpensThePicture()
{
    QList<QUrl> opened;
    setUrlLauncher([&](const QUrl &url) {
        opened << url;
        return true;
    });
    _bridge->box.setScenario(
        {{"adb", QJsonArray{answer(QJsonObject{
                     {"stdoutBase64", QString::fromLatin1(trickyPng().toBase64())}})}}});
    _home->press(&IndexController::screenshotPressed);
    QCOMPARE(_messenger->actionText(), "Open");
    // Saving alone opens nothing; the file is handed to the launcher when the notice's action is
    // triggered.
    QVERIFY(opened.isEmpty());
    _messenger->triggerAction();
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(_folder + "/SM_A525F-20261215-183005.png")});
    QVERIFY(!_messenger->isVisible());
    // Once only.
    _messenger->triggerAction();
    QCOMPARE(opened.size(), 1);
    // The launcher is shared by the whole program and the first one refers to the local list, so
    // it is replaced before that list goes out of scope.
    setUrlLauncher([](const QUrl &) { return false; });
}

// The fixture's time stands still, so both pictures want the same name. The second gets "-2" and
// the first is not overwritten.
void TestScreenshot::secondPictureInTheSameSecond()
{
    _bridge->box.setScenario(
        {{"adb", QJsonArray{answer(QJsonObject{
                     {"stdoutBase64", QString::fromLatin1(trickyPng().toBase64())}})}}});
    _home->press(&IndexController::screenshotPressed);
    _home->press(&IndexController::screenshotPressed);
    // entryList() sorts by name, and "-" comes before ".", so the second picture is listed first.
    QCOMPARE(savedFiles(),
             (QStringList{"SM_A525F-20261215-183005-2.png", "SM_A525F-20261215-183005.png"}));
}

// A phone that is listed but unauthorized and an empty list are refused with different notices, as
// the user can do something about the first on the phone itself.
void TestScreenshot::unusablePhoneIsNotAsked()
{
    listDevices({"R58UNAUTH unauthorized usb:1-1 transport_id:1"});
    QCOMPARE(noticesDuring([&] { _home->press(&IndexController::screenshotPressed); }),
             QStringList{"Phone not ready\nUnlock the phone and allow USB debugging on it, then "
                         "try again"});
    listDevices({});
    QCOMPARE(noticesDuring([&] { _home->press(&IndexController::screenshotPressed); }),
             QStringList{"Information\nNo valid device selected"});
    // A refused press leaves no work behind that could still ask the phone.
    QVERIFY(!_controller->screenshotBusy());
    QVERIFY(_bridge->box.journal().isEmpty());
    QCOMPARE(savedFiles(), QStringList());
}

void TestScreenshot::parseScreenCapture_data()
{
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("detail");
    QTest::newRow("PNG, whatever stderr says")
        << pngSignature + "x" << QByteArray("warning\n") << int(ScreenCapture::Png) << QString();
    // Seven of the eight signature bytes are not enough, and with no readable text the detail
    // falls back to the byte count.
    QTest::newRow("signature cut short")
        << pngSignature.left(7) << QByteArray() << int(ScreenCapture::NotPng)
        << "7 bytes that are not a PNG";
    // When both streams hold text, stderr supplies the reason.
    QTest::newRow("stderr before stdout")
        << QByteArray("Error: no display\n") << QByteArray("error: closed\n")
        << int(ScreenCapture::NotPng) << "error: closed";
    QTest::newRow("a lone CR ends the line")
        << QByteArray("\r\nscreencap: Capturing failed\rsecond line\n") << QByteArray()
        << int(ScreenCapture::NotPng) << "screencap: Capturing failed";
    // CR, LF, space and LF are 4 bytes: something arrived, so the status is NotPng and not Empty,
    // but there is no line to quote.
    QTest::newRow("blank lines only") << QByteArray("\r\n \n") << QByteArray()
                                      << int(ScreenCapture::NotPng) << "4 bytes that are not a PNG";
    QTest::newRow("nothing") << QByteArray() << QByteArray() << int(ScreenCapture::Empty)
                             << QString();
}

void TestScreenshot::parseScreenCapture()
{
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, status);
    QFETCH(QString, detail);
    // The leading "::" is required, because the test slot of the same name hides the free function
    // inside this class.
    const ScreenCapture capture = ::parseScreenCapture(out, err);
    QCOMPARE(int(capture.status), status);
    QCOMPARE(capture.detail, detail);
    // The picture is passed on whole when the status is Png and left empty otherwise, so a caller
    // never gets bytes that failed the check.
    QCOMPARE(capture.png, status == int(ScreenCapture::Png) ? out : QByteArray());
}

QTEST_GUILESS_MAIN(TestScreenshot)
#include "test_screenshot.moc"
