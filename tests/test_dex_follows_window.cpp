/*
 * Runs a cast against scripted adb and scrcpy doubles and checks when "--flex-display" is passed.
 * The version scrcpy reports decides whether the settings page can offer the switch, while sending
 * the argument also needs the switch to be on and the cast to be in Dex mode. A second test
 * follows the stored switch through saving, reloading and a reset. The casts and the settings
 * controller come from one HomeFixture, so a version read for a cast also reaches the settings
 * page.
 */
#include "home_fixture.h"
#include "phone_scenario.h"

#include "modules/settings/settings_controller.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"

#include <QCoroTask>
#include <QtTest>

using namespace PhoneScenario;

// A Dex display that follows the cast window: offered and sent only with scrcpy 4.0 or later.
class TestDexFollowsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sentOnlyToAScrcpyThatKnowsIt_data();
    void sentOnlyToAScrcpyThatKnowsIt();
    void switchIsStoredAndOffByDefault();

private:
    std::unique_ptr<HomeFixture> _home;
};

// A fixed window size stands in for a real window, since the tests run without a GUI.
void TestDexFollowsWindow::init()
{
    _home = std::make_unique<HomeFixture>();
    _home->casts()->windowSize = [] { return QSize(1280, 720); };
}

// Running casts are stopped while the fixture they belong to still exists, and only then is it
// destroyed.
void TestDexFollowsWindow::cleanup()
{
    _home->stopRunningCasts();
    _home.reset();
}

void TestDexFollowsWindow::sentOnlyToAScrcpyThatKnowsIt_data()
{
    QTest::addColumn<QString>("version"); // empty: scrcpy answers no version
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("note");

    const int dex = int(CastMode::Dex);
    const QString warning = "Some apps show a black window with it";
    QTest::newRow("4.1, on") << "4.1" << true << dex << true << true << warning;
    // The lowest version that qualifies, so the limit itself is included.
    QTest::newRow("4.0, on") << "4.0" << true << dex << true << true << warning;
    QTest::newRow("4.1, off") << "4.1" << false << dex << false << true << warning;
    // The mode affects only what is sent. The switch stays on offer, because that depends on the
    // version alone.
    QTest::newRow("4.1, on, screen cast")
        << "4.1" << true << int(CastMode::ScreenCast) << false << true << warning;
    QTest::newRow("4.1, on, control only")
        << "4.1" << true << int(CastMode::ControlOnly) << false << true << warning;
    QTest::newRow("3.3.4, on: never sent")
        << "3.3.4" << true << dex << false << false << "Needs scrcpy 4.0 or later; found 3.3.4";
    QTest::newRow("unreadable version, on: never sent")
        << "" << true << dex << false << false
        << "Needs scrcpy 4.0 or later; its version could not be read";
}

void TestDexFollowsWindow::sentOnlyToAScrcpyThatKnowsIt()
{
    QFETCH(QString, version);
    QFETCH(bool, switchedOn);
    QFETCH(int, mode);
    QFETCH(bool, sent);
    QFETCH(bool, offered);
    QFETCH(QString, note);

    const QJsonObject versionAnswer =
        version.isEmpty() ? QJsonObject{{"args", QJsonArray{"--version"}}, {"stdout", "?\n"}}
                          : versionRule(version);
    // The second scrcpy rule has no "args" and would answer any call, so the version rule stands
    // before it.
    _home->bridge.box.setScenario(
        {{"adb", phoneRules()},
         {"scrcpy", QJsonArray{versionAnswer, QJsonObject{{"stdout", "INFO: cast\n"}}}}});
    _home->settings->setDexFlexDisplay(switchedOn);
    // Created before the cast, because the version answer that changes the note arrives while the
    // cast is starting.
    QSignalSpy noteChanged(_home->settings, &SettingsController::flexDisplayNoteChanged);

    const CastOutcome outcome = QCoro::waitFor(_home->casts()->cast(phone, CastMode(mode)));
    QCOMPARE(outcome, CastOutcome::Started);
    // The cast may be recorded a little after cast() reports Started, so the count is polled.
    QTRY_COMPARE(_home->bridge.box.scrcpyCasts().size(), 1);
    const QStringList args = _home->bridge.box.scrcpyCasts().first();
    QCOMPARE(args.contains("--flex-display"), sent);
    if (sent) {
        // After every other argument.
        QCOMPARE(args.last(), "--flex-display");
        // The argument adds to the new display and does not replace it, so exactly one
        // "--new-display=" must remain.
        QVERIFY(args.filter("--new-display=").size() == 1);
    }

    // The settings page knows it from the same answer, and was told when it came.
    QVERIFY(noteChanged.size() >= 1);
    QCOMPARE(_home->settings->flexDisplayAvailable(), offered);
    QCOMPARE(_home->settings->flexDisplayNote(), note);
    // The stored switch is kept as it is, even where it cannot be offered.
    QCOMPARE(_home->settings->dexFlexDisplay(), switchedOn);
}

void TestDexFollowsWindow::switchIsStoredAndOffByDefault()
{
    QVERIFY(!_home->settings->dexFlexDisplay());
    // Not known before scrcpy has been asked.
    QVERIFY(!_home->settings->flexDisplayAvailable());
    QCOMPARE(_home->settings->flexDisplayNote(),
             "Needs scrcpy 4.0 or later; its version is not known yet");

    // Counts real changes only. Setting the switch gives the first signal, loading the same value
    // again gives none, and the reset from true to false gives the second.
    QSignalSpy changed(_home->settings, &SettingsController::dexFlexDisplayChanged);
    _home->settings->setDexFlexDisplay(true);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(_home->bridge.store->read("dexFlexDisplay"), QJsonValue(true));
    _home->settings->loadSettings();
    QVERIFY(_home->settings->dexFlexDisplay());
    // A reset gives the default back.
    _home->bridge.store->erase();
    // Erasing the store does not touch the value already loaded, so the default is checked after
    // loading again.
    _home->settings->loadSettings();
    QVERIFY(!_home->settings->dexFlexDisplay());
    QCOMPARE(changed.size(), 2);
}

QTEST_GUILESS_MAIN(TestDexFollowsWindow)
#include "test_dex_follows_window.moc"
