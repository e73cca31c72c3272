/*
 * Presses the buttons of the home screen's controller and checks what follows: notices, busy
 * marks, stored settings and the commands that reach the adb and scrcpy doubles. The fixture holds
 * the controller with its services. A test lists a phone, sets the answers for the press itself,
 * presses, and then reads the notices and the journal. Presses start coroutines that finish in the
 * event loop, so later effects are polled for, while refusals are checked at once. The tests of
 * resumed casts and recordings emit the cast service's signals themselves and look only at what
 * the controller makes of them.
 */
#include "home_fixture.h"
#include "phone_scenario.h"

#include "adb/adb_manager.h"
#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "utils/app_messenger.h"
#include "utils/url_launcher.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

using namespace PhoneScenario;

namespace {
// Notices are compared as one string, with the title before the line break and the message after
// it.
const QString noDevice = QStringLiteral("Information\nNo valid device selected");
// One row as "adb devices -l" prints it. Its serial has to agree with the serial constant used in
// the checks, and its model is the name shown in notices.
const QString usbRow =
    QStringLiteral("R58M123ABC device product:a52 model:SM_A525F transport_id:1");
} // namespace

// The home screen's action pane: which phone a press acts on, its busy marks and notices, the
// companion app's scripts, the forwarding switch, the trouble-shooting page, and the notices that
// the casts' results and ends become, as the controller wires them. What a cast does is the cast
// flow's and the cast service's (test_cast_flow, test_cast_sessions); the notices' texts for every
// outcome are test_cast_notices'.
class TestHomeActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pressesWithoutAUsablePhoneOnlyNotify_data();
    void pressesWithoutAUsablePhoneOnlyNotify();
    void dexButtonChecksTheLevel_data();
    void dexButtonChecksTheLevel();
    void dexButtonCastsTheDeviceItChecked();
    void castPressShowsWorkAndDoesNotBlockASecond();
    void wedgedAdbEndsTheCastPress();
    void runningCastIsShownAndASecondInItsModeRefused();
    void castResumedOrNotIsTold();
    void scriptsShowTheirNoticeFirst();
    void forwardingSwitchStoresAndAppliesToTheNextCast();
    void troubleShootingPage();
    void unwritableRecordingFolderIsRefusedAtThePress();
    void recordingEndsWithANotice();

private:
    // Lists these rows (the first is selected) for a phone with the app running.
    void listDevices(const QStringList &rows);
    QList<QStringList> casts() const { return _box->scrcpyCasts(); }
    // With no cast yet the index is -1, for which value() returns an empty list, where at() would
    // assert.
    QStringList lastScrcpyArgs() const { return casts().value(casts().size() - 1); }

    // Owns everything the two raw pointers below refer to; they are set in init() and valid until
    // cleanup().
    std::unique_ptr<HomeFixture> _home;
    DoubleSandbox *_box = nullptr;
    IndexController *_controller = nullptr;
};

void TestHomeActions::init()
{
    _home = std::make_unique<HomeFixture>();
    _box = &_home->box;
    _controller = _home->controller;
    // Gives the casts a fixed window size, since a run without a GUI has no screen to measure.
    _home->casts()->windowSize = [] { return QSize(1280, 720); };
    _box->setScenario(
        {{"adb", phoneRules()}, {"scrcpy", QJsonArray{QJsonObject{{"stdout", "INFO: scrcpy\n"}}}}});
}

void TestHomeActions::cleanup()
{
    // Casts still running, such as those of a scrcpy that hangs, are stopped while the fixture
    // that tracks them still exists.
    _home->stopRunningCasts();
    _home.reset();
}

void TestHomeActions::listDevices(const QStringList &rows)
{
    QJsonArray rules = phoneRules();
    // Put first so that this list answers the device query ahead of the general phone rules.
    rules.prepend(devicesRule({out(listing(rows))}));
    // Replaces the whole scenario. A test that needs other answers must set them after calling
    // listDevices(), or they are lost here.
    _box->setScenario({{"adb", rules}, {"scrcpy", QJsonArray{QJsonObject{{"stdout", ""}}}}});
    // Runs the event loop until the coroutine is done, so the list is filled and its first row
    // selected when this returns.
    QCoro::waitFor(_controller->fetchDevices());
}

void TestHomeActions::pressesWithoutAUsablePhoneOnlyNotify_data()
{
    QTest::addColumn<QStringList>("rows"); // none: nothing was ever listed
    QTest::addColumn<QString>("notice");
    QTest::newRow("no device") << QStringList() << noDevice;
    // The first row is selected by default and may be a phone that has not allowed debugging.
    QTest::newRow("unauthorized")
        << QStringList{"R58UNAUTH unauthorized usb:1-1 transport_id:1"}
        << "Phone not ready\nUnlock the phone and allow USB debugging on it, then try again";
}

void TestHomeActions::pressesWithoutAUsablePhoneOnlyNotify()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, notice);
    // No rows means that no list was ever fetched, which is not the same as fetching an empty one.
    if (!rows.isEmpty()) {
        listDevices(rows);
        QCOMPARE(_controller->selectedIndex(), 0);
        // Listing has itself called adb. Clearing here makes the empty journal at the end speak
        // for the presses alone.
        _box->clearJournal();
    }
    // Every button says what to do and runs nothing.
    const QList<std::function<void()>> presses{
        [&] { _controller->screenCastPressed(); },  [&] { _controller->dexPressed(); },
        [&] { _controller->controlOnlyPressed(); }, [&] { _controller->activatePressed(); },
        [&] { _controller->deactivatePressed(); },
    };
    for (const auto &press : presses)
        QCOMPARE(_home->noticesDuring(press), QStringList{notice});
    // A refused press starts no work that could run anything later.
    QVERIFY(!_controller->screenCastBusy() && !_controller->dexBusy() &&
            !_controller->controlOnlyBusy());
    QVERIFY(_box->journal().isEmpty());
}

void TestHomeActions::dexButtonChecksTheLevel_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("casts");
    // The two levels on either side of the limit: 34 is refused, 35 casts.
    QTest::newRow("34") << "34\n" << false;
    QTest::newRow("35") << "35\n" << true;
}

void TestHomeActions::dexButtonChecksTheLevel()
{
    QFETCH(QString, level);
    QFETCH(bool, casts);
    // The fetched variable must bear its column's name and so hides the member function casts(),
    // which is why the calls below go through this->.
    const bool expectCast = casts;
    listDevices({usbRow});
    // Set after listing, because listDevices() would put the default level back.
    _box->setScenario(
        {{"adb", phoneRules({}, level)}, {"scrcpy", QJsonArray{QJsonObject{{"stdout", ""}}}}});
    const QStringList notices =
        _home->noticesDuring([&] { _home->press(&IndexController::dexPressed); });
    if (!expectCast) {
        QCOMPARE(notices, QStringList{"Information\nRequire Android 15 or Above"});
        // The press has ended without a cast: nothing more is started.
        QVERIFY(!_controller->dexBusy());
        QVERIFY(this->casts().isEmpty());
        return;
    }
    QTRY_COMPARE(this->casts().size(), 1);
    QVERIFY(lastScrcpyArgs().contains("--start-app=com.tessvane.master"));
}

void TestHomeActions::dexButtonCastsTheDeviceItChecked()
{
    listDevices({"AAA device model:first transport_id:1"});
    // The level answer is slow; a poll replaces the list meanwhile.
    _box->setScenario(
        {{"adb",
          phoneRules({QJsonObject{{"args", QJsonArray{"devices", "-l"}},
                                  {"stdout", listing({"BBB device model:second transport_id:2"})}},
                      when({"getprop ro.build.version.sdk"}, out("35\n", 800))})},
         {"scrcpy", QJsonArray{QJsonObject{{"stdout", ""}}}}});
    // Called directly, without waiting, so that the list can change while the level is still being
    // asked.
    _controller->dexPressed();
    QCoro::waitFor(_controller->fetchDevices());
    QCOMPARE(_controller->devices().constFirst().serial, "BBB");
    // Still busy after the new list has arrived: the answer, 800 ms late, is open, so the press
    // really does span the change from AAA to BBB.
    QVERIFY(_controller->dexBusy());
    QVERIFY(_home->settled());
    QTRY_COMPARE(casts().size(), 1);
    // AAA is no longer in the list, yet it is the phone that is cast, since the press keeps the
    // serial it began with.
    QCOMPARE(lastScrcpyArgs().mid(0, 2), (QStringList{"-s", "AAA"}));
    // The level was asked of the device selected at the press, and that device is cast.
    bool askedFirst = false;
    for (const QStringList &call : _box->callsOf("adb"))
        askedFirst =
            askedFirst || (call.contains("AAA") && call.contains("getprop ro.build.version.sdk"));
    QVERIFY(askedFirst);
}

void TestHomeActions::castPressShowsWorkAndDoesNotBlockASecond()
{
    listDevices({"R58M123ABC device model:SM_A525F transport_id:1"});
    // The package check takes 500 ms, which leaves time for the second press while the first is
    // still at work.
    _box->setScenario(
        {{"adb", phoneRules({when({"pm", "path"}, out("package:/data/app/base.apk\n", 500))})},
         {"scrcpy", QJsonArray{QJsonObject{{"stdout", ""}}}}});
    QSignalSpy busy(_controller, &IndexController::busyChanged);
    _controller->screenCastPressed();
    QVERIFY(_controller->screenCastBusy());
    QVERIFY(!_controller->dexBusy());
    _controller->screenCastPressed();
    QVERIFY(_controller->screenCastBusy());
    QTRY_COMPARE(casts().size(), 2);
    QTRY_VERIFY(!_controller->screenCastBusy());
    // Four signals for two presses, a start and an end each. The mark itself stays on until the
    // last of them is done.
    QCOMPARE(busy.size(), 4);
}

void TestHomeActions::wedgedAdbEndsTheCastPress()
{
    // Must come before the hanging scenario, in which the device query would get no answer either.
    listDevices({usbRow});
    // A rule without any condition answers every adb call, here by never returning.
    _box->setScenario({{"adb", QJsonArray{QJsonObject{{"hang", true}}}},
                       {"scrcpy", QJsonArray{QJsonObject{{"stdout", "scrcpy 3.1\n"}}}}});
    // Shortens the limit so that the test is quick; the same 150 ms show up in the log as
    // 0:00:00.150000.
    _home->bridge.adb->timeoutMs = 150;
    _home->noticeSpy->clear();
    _controller->screenCastPressed();
    QVERIFY(_controller->screenCastBusy());
    // The first package check times out: the press ends there with a notice, and the busy mark
    // goes.
    QVERIFY(_home->settled());
    QVERIFY(!_controller->screenCastBusy());
    QVERIFY(_home->logLines().contains(
        "ADB [pm path --user 0] failed: ADB [pm path --user 0] timed out after 0:00:00.150000"));
    // No answer is not the same as a missing package: the press gives up at the first timeout,
    // without going through the other checks and reporting the app as not found.
    QVERIFY(!_home->logLines().contains("Package not found after all checks: com.tessvane.master"));
    QCOMPARE(_home->noticeSpy->size(), 1);
    QVERIFY(_home->noticeSpy->constFirst().at(0).toString().startsWith("Phone not answering\n"));
    QVERIFY(casts().isEmpty());
}

void TestHomeActions::scriptsShowTheirNoticeFirst()
{
    listDevices({"R58M123ABC device model:SM_A525F transport_id:1"});
    _box->clearJournal();
    // The notice is compared before any script call is looked for, since the user is to see it
    // without waiting for the phone.
    QCOMPARE(_home->noticesDuring([&] { _controller->activatePressed(); }),
             QStringList{"Activating\nIt may take 30s"});
    QCOMPARE(_home->noticesDuring([&] { _controller->deactivatePressed(); }),
             QStringList{"Deactivating\nPlease wait"});
    const QStringList shell{"-s", serial, "shell"};
    QTRY_COMPARE(_box->callsOf("adb").size(), 2);
    // The shell gets its command as a single argument, "sh" and path together. The two scripts are
    // started by separate presses, so contains() leaves their order open.
    QVERIFY(_box->callsOf("adb").contains(
        shell + QStringList{"sh /sdcard/Android/data/com.tessvane.master/files/exe/activate.sh"}));
    QVERIFY(_box->callsOf("adb").contains(
        shell +
        QStringList{"sh /sdcard/Android/data/com.tessvane.master/files/exe/deactivate.sh"}));
}

void TestHomeActions::forwardingSwitchStoresAndAppliesToTheNextCast()
{
    listDevices({"R58M123ABC device model:SM_A525F transport_id:1"});
    const QStringList notices =
        _home->noticesDuring([&] { _home->settings->onConnectKeyboardToggled(false); });
    QCOMPARE(notices,
             QStringList{"Information\nRestart the application for changes to take effect"});
    QVERIFY(!_home->settings->connectKeyboard());
    // Every setting is written, not only the one that changed.
    QCOMPARE(_home->bridge.store->read("connectKeyboard"), QJsonValue(false));
    QCOMPARE(_home->bridge.store->read("connectMouse"), QJsonValue(true));
    QVERIFY(_home->bridge.store->has("resolution"));

    // The changed setting takes part in the next cast without a restart of the controller.
    _home->press(&IndexController::screenCastPressed);
    QTRY_COMPARE(casts().size(), 1);
    // In scrcpy -K forwards the keyboard and -G the gamepad. Only the keyboard was switched off,
    // so only its option is missing.
    QVERIFY(!lastScrcpyArgs().contains("-K"));
    QVERIFY(lastScrcpyArgs().contains("-G"));

    _home->settings->onConnectMouseToggled(false);
    _home->settings->onConnectGamepadToggled(false);
    QCOMPARE(_home->bridge.store->read("connectMouse"), QJsonValue(false));
    QCOMPARE(_home->bridge.store->read("connectGamepad"), QJsonValue(false));
}

// The address can be asked for without a controller, and the language code is the only part of it
// that varies.
void TestHomeActions::troubleShootingPage()
{
    QCOMPARE(IndexController::troubleShootingAddress("zh"),
             "https://support.pelmora.example/l/trouble_shooting_zh/");
    QCOMPARE(IndexController::troubleShootingAddress("en"),
             "https://support.pelmora.example/l/trouble_shooting_en/");

    // The launcher set below holds these two by reference and stays installed after the test, so
    // the last line replaces it before they go out of scope.
    QList<QUrl> opened;
    bool canOpen = true;
    setUrlLauncher([&](const QUrl &url) {
        opened << url;
        return canOpen;
    });
    // The region plays no part: zh with TW opens the same page as plain zh.
    _home->settings->setLanguage({"zh", "TW"});
    _controller->openTroubleShooting();
    _home->settings->setLanguage({"en", "US"});
    _controller->openTroubleShooting();
    QCOMPARE(opened, (QList<QUrl>{QUrl("https://support.pelmora.example/l/trouble_shooting_zh/"),
                                  QUrl("https://support.pelmora.example/l/trouble_shooting_en/")}));
    QVERIFY(!_home->logLines().contains("Could not launch the link"));

    // Changes the answer of the launcher already installed, so the same press now meets a system
    // that cannot open the link, which is logged.
    canOpen = false;
    _controller->openTroubleShooting();
    QVERIFY(_home->logLines().contains("Could not launch the link"));
    setUrlLauncher([](const QUrl &) { return false; });
}

void TestHomeActions::unwritableRecordingFolderIsRefusedAtThePress()
{
    listDevices({usbRow});
    // A folder inside a file cannot be made, whoever runs the test (root included).
    const QString blocker = _home->bridge.documents() + "/blocker";
    // The file only has to exist; it may be empty.
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = blocker + "/Pelmora";
    _home->writeStore({{"recordCasts", true}, {"recordingFolder", folder}});
    // Drops the calls made while listing, so the empty journal below covers just the two refused
    // presses.
    _box->clearJournal();
    // Folders are shown in the platform's own spelling.
    const QString refused =
        "Recording not possible\nRecordings cannot be saved in " + QDir::toNativeSeparators(folder);
    QCOMPARE(_home->noticesDuring([&] { _home->press(&IndexController::screenCastPressed); }),
             QStringList{refused});
    // The DeX button checks the folder before it asks for the Android level, otherwise the journal
    // would hold an adb call.
    QCOMPARE(_home->noticesDuring([&] { _home->press(&IndexController::dexPressed); }),
             QStringList{refused});
    // Nothing ran, on the phone or otherwise, and nothing is left to run.
    QVERIFY(_box->journal().isEmpty());
    QVERIFY(!_controller->screenCastBusy() && !_controller->dexBusy());

    // Control only records nothing, so the folder does not matter.
    _home->press(&IndexController::controlOnlyPressed);
    QTRY_COMPARE(casts().size(), 1);
    QCOMPARE(lastScrcpyArgs(), QStringList({"-s", serial}) + controlDefaults);
}

void TestHomeActions::runningCastIsShownAndASecondInItsModeRefused()
{
    listDevices({usbRow});
    // The version query gets its own answer first; each other scrcpy call hangs and so counts as a
    // running cast until it is stopped.
    _box->setScenario({{"adb", phoneRules()},
                       {"scrcpy", QJsonArray{versionRule(), QJsonObject{{"hang", true}}}}});
    QSignalSpy casting(_controller, &IndexController::castsChanged);
    _home->press(&IndexController::screenCastPressed);
    // The map gives the number of casts per serial: 1 now, 2 once control only has joined, and no
    // entry when all have ended.
    QTRY_COMPARE(_controller->castingSerials().value(serial).toInt(), 1);
    QVERIFY(_home->casts()->isCasting(serial, CastMode::ScreenCast));
    QVERIFY(!_home->casts()->isCasting(serial, CastMode::ControlOnly));

    // The same mode again brings nothing new up; another mode is another cast.
    QCOMPARE(_home->noticesDuring([&] { _home->press(&IndexController::screenCastPressed); }),
             QStringList{"Already casting\nSM_A525F is already casting in this mode"});
    QVERIFY(!_controller->screenCastBusy());
    _home->press(&IndexController::controlOnlyPressed);
    QTRY_COMPARE(_controller->castingSerials().value(serial).toInt(), 2);

    // One call ends the casts of this phone in both modes.
    _controller->stopCasts(serial);
    QTRY_VERIFY(_controller->castingSerials().isEmpty());
    QVERIFY(_home->bridge.scrcpy->runningCasts().isEmpty());
    // Two starts and two ends make at least four changes; further signals would do no harm.
    QVERIFY(casting.size() >= 4);
}

void TestHomeActions::castResumedOrNotIsTold()
{
    CastSessions *casts = _home->casts();
    QSignalSpy resumed(_controller, &IndexController::castResumed);
    // Emitted by hand, so no connection has to be lost. The address identifies the phone, and the
    // second argument is the name the notice shows.
    QCOMPARE(
        _home->noticesDuring([&] { Q_EMIT casts->castResumed("192.168.1.57:5555", "CPH2581"); }),
        QStringList{"Cast resumed\nCPH2581 is casting again"});
    // The controller also passes the event on as its own signal, with the serial as first
    // argument.
    QCOMPARE(resumed.size(), 1);
    QCOMPARE(resumed.first().at(0).toString(), "192.168.1.57:5555");
    QCOMPARE(_home->noticesDuring(
                 [&] { Q_EMIT casts->resumeFailed(CastOutcome::PhoneSilent, "CPH2581"); }),
             QStringList{"Phone not answering\nCPH2581 does not answer. Check its cable or Wi-Fi, "
                         "then try again"});
}

void TestHomeActions::recordingEndsWithANotice()
{
    // The files themselves are the cast service's (test_cast_sessions); here its word on them.
    CastSessions *casts = _home->casts();
    // Only a path: no recording is made, as neither the notice nor its button reads the file.
    const QString file = _home->recordingFolder() + "/SM_A525F-20261215-183005.mp4";
    QList<QUrl> opened;
    setUrlLauncher([&](const QUrl &url) {
        opened << url;
        return true;
    });
    AppMessenger *messenger = _home->messenger.get();
    QCOMPARE(_home->noticesDuring([&] {
        Q_EMIT casts->recordingNotSaved(file, "ERROR: Could not open output file");
    }),
             QStringList{"Recording not saved\nERROR: Could not open output file"});
    // A failed recording offers no button, since there is nothing to open.
    QVERIFY(messenger->actionText().isEmpty());
    QCOMPARE(_home->noticesDuring([&] { Q_EMIT casts->recordingSaved(file); }),
             QStringList{"Recording saved\nSaved to " + QDir::toNativeSeparators(file)});
    // The notice's button opens the folder.
    QCOMPARE(messenger->actionText(), "Open folder");
    messenger->triggerAction();
    // The folder is opened, not the recording itself.
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(_home->recordingFolder())});
    // Replaces the launcher that refers to the local list before that list goes out of scope.
    setUrlLauncher([](const QUrl &) { return false; });
}

QTEST_GUILESS_MAIN(TestHomeActions)
#include "test_home_actions.moc"
