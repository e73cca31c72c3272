/*
 * Runs the whole application against a scripted adb and drives its Wi-Fi connect screen with
 * clicks and key presses. Each test fills a DoubleSandbox with rules, hands it to an AppHarness,
 * waits in startApp until the cable phone's address is known, and then opens the screen through
 * the router. Outcomes are read from the adb calls the sandbox recorded, the log lines, the
 * notices and the router's current route. The scenario must be applied before the application
 * starts, and the _app pointer set by startApp must be in place before the accessors are used.
 * Answers that matter for timing carry a delay, so that the state in between can be observed.
 */
#include "adb_calls.h"
#include "app_harness.h"
#include "double_sandbox.h"

#include "adb/connect_info.h"
#include "adb/device_monitor.h"
#include "adb/mdns_watcher.h"
#include "adb/remembered_phones.h"
#include "modules/wifi_connect/network_phone_model.h"
#include "modules/wifi_connect/tutorial_video.h"
#include "modules/wifi_connect/wifi_connect_controller.h"
#include "router/router.h"
#include "utils/app_messenger.h"
#include "utils/platform.h"
#include "utils/service_registry.h"

#include <QJsonArray>
#include <QMediaPlayer>
#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// The QML module comes from a statically linked plugin; this reference makes the linker keep it,
// so that "import Pelmora" resolves at run time.
Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace {
// The same serial is spelled out in the "devices -l" answers below. Both must stay equal, or the
// rules keyed on "-s" no longer match the listed phone and startApp waits in vain for its address.
const QString usbSerial = QStringLiteral("R58M123ABC");

// One phone by cable whose Wi-Fi address is known; "connect" answers after a short while.
// extraRules come first, so they win over the ones here.
void phoneByCable(DoubleSandbox &box, const QJsonArray &connectAnswers = {},
                  const QJsonArray &extraRules = {})
{
    // Both tools are put in the sandbox first; the scenario only says what they answer.
    box.installAdb();
    box.installScrcpy();
    // Rules with "prefix" answer any call that begins with those words, so one "connect" rule
    // serves every address and one "tcpip" rule every port. "responses" holds several answers to
    // be given in turn, one per call.
    QJsonArray adb{
        DoubleSandbox::rule(
            {"devices", "-l"},
            "List of devices attached\n"
            "R58M123ABC device usb:1-1 product:a52 model:SM_A525F device:a52q transport_id:1\n\n"),
        DoubleSandbox::rule({"-s", usbSerial, "shell", "ip", "addr", "show", "wlan0"},
                            "    inet 192.168.1.20/24 brd 192.168.1.255 scope global wlan0\n"),
        QJsonObject{{"prefix", QJsonArray{"connect"}},
                    {"responses",
                     connectAnswers.isEmpty()
                         ? QJsonArray{QJsonObject{{"stdout", "connected to x\n"}, {"delayMs", 300}}}
                         : connectAnswers}},
        QJsonObject{{"prefix", QJsonArray{"-s", usbSerial, "tcpip"}},
                    {"stdout", "restarting in TCP mode\n"}},
        DoubleSandbox::rule({"mdns", "services"}, "List of discovered mdns services\n"),
    };
    // Prepending one by one reverses the extra rules among themselves: for {a, b} the list begins
    // b, a, and then the rules above. This matters only if two extra rules match the same call.
    for (const QJsonValue &rule : extraRules)
        adb.prepend(rule);
    // The scenario has to be complete before it is applied, and the callers create their
    // AppHarness after this function returns.
    box.setScenario({{"adb", adb}});
    box.applyToCurrentProcess();
}

// Compares the end of the line after ": ", so whatever the logger puts in front does not matter.
// The text must be the whole rest of the line: a line that goes on after the port does not match.
bool hasLogLine(const AppHarness &app, const QString &text)
{
    // Held in a local so that both iterators below belong to the same list.
    const QStringList lines = app.logLines();
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) {
        return line.endsWith(QStringLiteral(": ") + text);
    });
}

// Answers any "pair" call, whatever its address and code. The 200 ms delay leaves time to see the
// screen busy; exit code and error text let a row play an adb without the command.
QJsonObject pairRule(const QString &out, int exitCode = 0, const QString &err = {})
{
    return {{"prefix", QJsonArray{"pair"}},
            {"stdout", out},
            {"stderr", err},
            {"exit", exitCode},
            {"delayMs", 200}};
}

// Picks the calls that change a connection, in the order they were made. A word must equal a whole
// argument, wherever it stands: "-s R58M123ABC tcpip 5556" is found by its third argument, while
// "pair", "mdns" and "devices" calls are left out.
QList<QStringList> connectionCalls(const DoubleSandbox &box)
{
    QList<QStringList> calls;
    for (const QStringList &call : box.callsOf("adb")) {
        if (call.contains(u"connect") || call.contains(u"tcpip"))
            calls << call;
    }
    return calls;
}
} // namespace

// The Wi-Fi connect screen: its fields, the connection attempt, the two layouts and the
// tutorial videos.
class TestWifiConnect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test and each data row. The harness is a local of the test and is gone by
    // then, so the pointer must not be carried into the next one.
    void cleanup() { _app = nullptr; }
    void openedForACableDevice();
    void connectTrimsTheFieldsThenCloses();
    void connectForACableDeviceFallsBackToTcpip();
    void nothingHappensWithAnEmptyField_data();
    void nothingHappensWithAnEmptyField();
    void closingWhileConnectingClosesNothingElse();
    void layoutAtTheBreakpoint_data();
    void layoutAtTheBreakpoint();
    void methodsSwitchTheVideo();
    void looksInEachLanguage_data();
    void looksInEachLanguage();
    void failedConnectKeepsTheScreen_data();
    void failedConnectKeepsTheScreen();
    void pairWithCode_data();
    void pairWithCode();
    void pairingNeedsAddressAndCode_data();
    void pairingNeedsAddressAndCode();
    void qrCodeIsShownAndDropped();
    void qrPairingWithoutMdnsOffersTheCode();
    void networkPhonesAreOffered_data();
    void networkPhonesAreOffered();
    void closingStopsAskingTheNetwork();
    void pairingFitsTheWindow_data();
    void pairingFitsTheWindow();
    void closingWhileTheVideoStarts();

private:
    bool startApp(AppHarness &app, const QByteArray &store = "{}");
    // Opens the screen the way the home page does, from QML; with the selected device or none.
    bool openScreen(AppHarness &app, bool withDevice);
    // Looked up afresh at each call, because the controller is registered only while the screen
    // exists. Null before startApp and after the screen has closed; the tests wait for that null
    // to know the screen is gone.
    WifiConnectController *controller() const
    {
        return _app ? _app->context().registry()->find<WifiConnectController>() : nullptr;
    }
    // Like player() and video() below, it dereferences the controller unchecked, so it may be
    // called only while the screen is open.
    MdnsWatcher *watcher() const { return controller()->findChild<MdnsWatcher *>(); }
    QMediaPlayer *player() const { return controller()->player(); }
    TutorialVideo *video() const { return controller()->findChild<TutorialVideo *>(); }
    // Needs startApp to have run, but not the screen, so it also serves on the home page.
    Router *router() const { return _app->context().router(); }
    AppMessenger *messenger() const { return _app->context().messenger(); }
    // The application under test, for the helpers above.
    AppHarness *_app = nullptr;
    void type(AppHarness &app, const QString &field, const QString &text);
    void reveal(AppHarness &app, QQuickItem *item);
    void press(AppHarness &app, const QString &name);
    // Opens the pairing dialog with its opener on the left pane ("openPairCode", "openPairQr").
    void openPairing(AppHarness &app, const QString &opener);
};

// Brings the application to the home page with the given settings and waits up to 5 s for the
// cable phone's address. Without that wait a test could open the screen before there is an address
// to fill in.
bool TestWifiConnect::startApp(AppHarness &app, const QByteArray &store)
{
    // Set before the start, so that the accessors work as soon as this function returns.
    _app = &app;
    // Written before start(), because the tests that pass a language expect it from the first page
    // on.
    app.writeStore(store);
    if (!app.start() || !app.waitForRoute(QStringLiteral("/index")))
        return false;
    DeviceMonitor *monitor = app.context().registry()->find<DeviceMonitor>();
    // The address comes from a second adb call, "ip addr show wlan0", which follows the device
    // list; reaching the home page alone does not mean that it has been answered.
    return QTest::qWaitFor([&] { return !monitor->deviceIp(usbSerial).isEmpty(); }, 5000);
}

// Returns true only when the screen is ready for clicks. With a device it uses the first one
// listed, so it returns false when the list is empty.
bool TestWifiConnect::openScreen(AppHarness &app, bool withDevice)
{
    // The listed device goes through QML as the home page's row hands it over.
    QVariantMap properties;
    // Without a device the map stays empty, the QML property stays undefined, and the route is
    // opened with no arguments at all.
    if (withDevice) {
        const QList<ConnectInfo> devices =
            app.context().registry()->find<DeviceMonitor>()->devices();
        if (devices.isEmpty())
            return false;
        properties.insert(QStringLiteral("device"), QVariant::fromValue(devices.first()));
    }
    // Created on the application's own engine, so that Services in the snippet is the running
    // application's and not a second set.
    QQmlComponent opener(&app.engine());
    // Component.onCompleted does the opening, so the device must be there before completion.
    // createWithInitialProperties sets it in time; setting it on the finished object would always
    // take the branch without a device.
    opener.setData("import QtQml; import Pelmora; QtObject { property var device; "
                   "Component.onCompleted: device === undefined"
                   " ? Services.router.toNamed('/wifi_connect')"
                   " : Services.router.toNamed('/wifi_connect', {device: device}) }",
                   QUrl());
    // The object has done its work once created and is deleted on return. Null means the snippet
    // did not compile or could not be created, and the error text then goes to the test's output.
    std::unique_ptr<QObject> run(opener.createWithInitialProperties(properties));
    if (!run) {
        qWarning() << opener.errorString();
        return false;
    }
    // Ready once the page has slid into place.
    QQuickItem *stack = app.findByName(QStringLiteral("pageStack"));
    // The route changes before the slide ends. While the stack is busy the controls are still
    // moving, and a click aimed at their position could miss them.
    return app.waitForRoute(QStringLiteral("/wifi_connect")) &&
           QTest::qWaitFor(
               [&] {
                   return app.findByName(QStringLiteral("WifiConnectPage")) &&
                          !stack->property("busy").toBool();
               },
               3000);
}

// Scrolls the left pane so that the item lies inside it. Does nothing for an item outside the
// pane, such as a field of the pairing dialog, so press() and type() can be used for both.
void TestWifiConnect::reveal(AppHarness &app, QQuickItem *item)
{
    // The left pane scrolls: bring the control into view the way a user would, before a click.
    QQuickItem *pane = app.findByName(QStringLiteral("wifiLeftPane"));
    // The pane's contentItem is the flickable; the flickable's own contentItem, taken below, is
    // the part that moves.
    auto *flick = pane ? pane->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!flick || !item || !flick->isAncestorOf(item))
        return;
    QQuickItem *content = flick->property("contentItem").value<QQuickItem *>();
    // Measured in the moving content, so the result does not depend on how far the pane is
    // scrolled already.
    const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
    // The farthest the pane can scroll; negative when the content is shorter than the pane.
    const qreal room = flick->property("contentHeight").toReal() - flick->height();
    // Leaves 24 pixels above the item, within the scroll range. With content 900 high in a pane of
    // 600, room is 300: an item at 500 asks for 476 and gets 300, one at 10 asks for -14 and gets
    // 0. The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow.
    flick->setProperty("contentY", std::clamp(top - 24, 0.0, std::max(0.0, room)));
    // The item's place in the window has changed; the click that follows needs the new layout.
    app.settle();
}

// Finds a control by its object name, scrolls it into view if it is in the left pane, and clicks
// it.
void TestWifiConnect::press(AppHarness &app, const QString &name)
{
    QQuickItem *item = app.findByName(name);
    // The name is the failure message, since many tests share this helper.
    QVERIFY2(item, qPrintable(name));
    reveal(app, item);
    app.click(item);
}

// Clicks the opener and returns when the dialog stands still, so that its controls can be clicked
// or measured.
void TestWifiConnect::openPairing(AppHarness &app, const QString &opener)
{
    press(app, opener);
    // A popup is not a visual item, so it is looked up as a plain QObject from the window.
    QObject *dialog = app.window()->findChild<QObject *>(QStringLiteral("pairingDialog"));
    QVERIFY(dialog);
    // "opened" becomes true only after the enter transition, whereas "visible" is already true
    // while it runs.
    QTRY_VERIFY(dialog->property("opened").toBool());
    app.settle();
}

// Enters text as a user does, by focus and key presses, so the field's own handlers and bindings
// run. Keys are sent as Latin-1, which covers the addresses, ports and codes used here but no
// Chinese text.
void TestWifiConnect::type(AppHarness &app, const QString &field, const QString &text)
{
    QQuickItem *item = app.findByName(field);
    QVERIFY(item);
    reveal(app, item);
    app.click(item);
    // Keys go to the item with focus; sent earlier, they would land in another field.
    QTRY_VERIFY(item->hasActiveFocus());
    // Clears what the field holds. Otherwise "5556" would be added to a port field that already
    // reads 5555.
    QTest::keyClick(app.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(app.window(), Qt::Key_Backspace);
    // With an empty text no key follows, and the field is left empty.
    for (const QChar c : text)
        QTest::keyClick(app.window(), c.toLatin1());
}

void TestWifiConnect::openedForACableDevice()
{
    // The sandbox is declared before the harness in every test: locals are destroyed in reverse
    // order, so it outlives the application that uses it.
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, true));
    QVERIFY(controller()->device());
    QCOMPARE(controller()->device()->serial, usbSerial);
    QCOMPARE(app.findByName("ipField")->property("text").toString(),
             QStringLiteral("192.168.1.20"));
    QCOMPARE(app.findByName("portField")->property("text").toString(), QStringLiteral("5555"));
    QTRY_VERIFY(player()->source().toString().endsWith("wifi_connect_tutorial_1_en.mp4"));
    // Opening runs nothing on the phone: by its first question to the network the screen has
    // done what it does when it opens.
    QTRY_VERIFY(adbCallsStartingWith(box, "mdns").size() >= 1);
    // Only "connect" and "tcpip" calls count here; the questions about devices and addresses are
    // expected.
    QVERIFY(connectionCalls(box).isEmpty());

    app.click(app.findByName("wifiCancel"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    // The route changes first and the controller is destroyed a little later, hence the wait.
    QTRY_VERIFY(!controller());
}

void TestWifiConnect::connectTrimsTheFieldsThenCloses()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, false));
    QVERIFY(!controller()->device());
    QCOMPARE(app.findByName("ipField")->property("text").toString(), QString());
    type(app, "ipField", QStringLiteral("  192.168.1.5 "));
    QCOMPARE(controller()->ipAddress(), QStringLiteral("  192.168.1.5 "));

    app.click(app.findByName("wifiConnect"));
    // The call is seen while its 300 ms answer is still pending, which is what makes the route
    // check below meaningful.
    QTRY_COMPARE(connectionCalls(box), (QList<QStringList>{{"connect", "192.168.1.5:5555"}}));
    // The screen stays while adb answers, then closes by itself.
    QCOMPARE(router()->currentRoute(), QStringLiteral("/wifi_connect"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QVERIFY(hasLogLine(app, QStringLiteral("Connecting to 192.168.1.5:5555")));
    QCOMPARE(connectionCalls(box).size(), 1); // without a device: never tcpip
}

// For a phone on the cable a refused connect is not the end: the phone is told over USB to listen
// on the port, then the connect is tried again. The two scripted answers are used in that order,
// first the refusal, then the success.
void TestWifiConnect::connectForACableDeviceFallsBackToTcpip()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(
        box,
        QJsonArray{QJsonObject{{"stdout",
                                "failed to connect to '192.168.1.20:5555': Connection refused\n"}},
                   QJsonObject{{"stdout", "connected to 192.168.1.20:5555\n"}}});
    AppHarness app(box);
    QVERIFY(startApp(app, R"({"language": "zh_CN"})"));
    QVERIFY(openScreen(app, true));
    // A port other than the one filled in shows that the tcpip call takes its port from the field.
    type(app, "portField", QStringLiteral("5556"));
    app.click(app.findByName("wifiConnect"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    // Compared once, without waiting: the screen closes only after the second connect, so the
    // sequence is complete by now.
    QCOMPARE(connectionCalls(box), (QList<QStringList>{{"connect", "192.168.1.20:5556"},
                                                       {"-s", usbSerial, "tcpip", "5556"},
                                                       {"connect", "192.168.1.20:5556"}}));
    // The log line starts in the user's language.
    QVERIFY(hasLogLine(app, QStringLiteral("正在连接 192.168.1.20:5556")));
}

// The rows with spaces stand beside the empty ones because a field is judged after trimming: "   "
// counts as empty.
void TestWifiConnect::nothingHappensWithAnEmptyField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("port emptied") << "portField" << QString();
    QTest::newRow("port blank") << "portField"
                                << "   ";
    QTest::newRow("address emptied") << "ipField" << QString();
    QTest::newRow("address blank") << "ipField"
                                   << " ";
}

// That nothing happens cannot be waited for. So the field is filled again and a second press made;
// by the time that one has connected, a call or log line caused by the first would be on record
// too.
void TestWifiConnect::nothingHappensWithAnEmptyField()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, true));
    const int linesBefore = app.logLines().size();
    const QString kept = app.findByName(field)->property("text").toString();
    type(app, field, text);
    app.click(app.findByName("wifiConnect"));
    // The field filled again, a second press connects: whatever the first press would have
    // started comes before that attempt, which is then the only one.
    const int linesBetween = app.logLines().size();
    QCOMPARE(router()->currentRoute(), QStringLiteral("/wifi_connect"));
    type(app, field, kept);
    app.click(app.findByName("wifiConnect"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QCOMPARE(connectionCalls(box), (QList<QStringList>{{"connect", "192.168.1.20:5555"}}));
    const QStringList lines = app.logLines();
    // Only the lines written around the first press. With 40 lines before it and 42 before the
    // second, mid(40, 2) yields the lines at 40 and 41. The log only grows, so positions taken
    // earlier still hold.
    for (const QString &line : lines.mid(linesBefore, linesBetween - linesBefore))
        QVERIFY2(!line.contains(QStringLiteral("Connecting to")), qPrintable(line));
    // Over the whole log there is one attempt, the second press.
    QCOMPARE(lines.filter(QStringLiteral("Connecting to")).size(), 1);
}

// The attempt outlives the screen that began it. When adb answers, the finished attempt must not
// go back once more, because the page on top is then the home page.
void TestWifiConnect::closingWhileConnectingClosesNothingElse()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    // The answer takes 800 ms, enough to press Back while the attempt is still under way.
    phoneByCable(box, QJsonArray{QJsonObject{{"stdout", "connected to 192.168.1.20:5555\n"},
                                             {"delayMs", 800}}});
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, true));
    app.click(app.findByName("wifiConnect"));
    // Back is pressed only once adb has been called; earlier, the test would close a screen that
    // is not connecting.
    QTRY_COMPARE(connectionCalls(box).size(), 1);
    app.click(app.findByName("wifiBack"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QTRY_VERIFY(!controller());
    // The attempt ends on the home page (the phone is remembered as it connects), which stays.
    RememberedPhones *phones = app.context().registry()->find<RememberedPhones>();
    QTRY_VERIFY_WITH_TIMEOUT(phones->find(QStringLiteral("192.168.1.20:5555")).has_value(), 10000);
    // Gives a late closing the chance to show itself before the stack is compared.
    app.settle();
    // Compares the whole stack, so both a lost home page and a screen left behind would be
    // noticed.
    QCOMPARE(router()->stack(), (QStringList{"/index"}));
}

void TestWifiConnect::layoutAtTheBreakpoint_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("720: stacked") << 720 << false;
    QTest::newRow("721: side by side") << 721 << true;
    QTest::newRow("1200: side by side") << 1200 << true;
}

// Checks the arrangement on both sides of the breakpoint, where one pixel decides: 720 is still
// stacked, 721 is side by side.
void TestWifiConnect::layoutAtTheBreakpoint()
{
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, false));
    QQuickItem *page = app.findByName("WifiConnectPage");
    // The page is narrowed, not the window, whose smallest size is wider than the breakpoint.
    page->setWidth(width);
    QQuickItem *body = app.findByName("wifiBody");
    QQuickItem *left = app.findByName("wifiLeftPane");
    QQuickItem *right = app.findByName("wifiRightPane");
    // The body takes the new width in a later layout pass; the comparisons after it rely on that
    // pass being done.
    QTRY_COMPARE(body->width(), qreal(width));
    QCOMPARE(page->property("sideBySide").toBool(), sideBySide);
    if (sideBySide) {
        QCOMPARE(right->y(), 0.0);
        QCOMPARE(left->height(), body->height());
        QCOMPARE(right->height(), body->height());
        // Five to six, with the line between.
        QVERIFY(qAbs(left->width() / right->width() - 5.0 / 6.0) < 0.01);
        // At 1200 the line of one pixel leaves 1199, and five to six of that is 545 and 654. At
        // 721 the shares of 720 are not whole numbers, hence the tolerance in the ratio above.
        QCOMPARE(left->width() + 1 + right->width(), qreal(width));
    } else {
        QCOMPARE(right->x(), 0.0);
        QCOMPARE(left->width(), qreal(width));
        QCOMPARE(right->width(), qreal(width));
        // Stacked, the right pane starts one pixel below the left one, for the line, and has a
        // fixed height.
        QCOMPARE(right->y(), left->height() + 1);
        QCOMPARE(right->height(), 480.0);
    }
}

// Follows the video from the first method to the second and on to the closing of the screen.
// Traditional Chinese is used in the store, and the expected files end in "_zh".
void TestWifiConnect::methodsSwitchTheVideo()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app, R"({"language": "zh_TW"})"));
    QVERIFY(openScreen(app, false));
    // A QPointer turns null when the player is destroyed, which is how the end of the test sees
    // that it is gone.
    QPointer<QMediaPlayer> player = this->player();
    QCOMPARE(player->source(), QUrl("qrc:/Pelmora/assets/raw/wifi_connect_tutorial_1_zh.mp4"));
    QCOMPARE(player->loops(), int(QMediaPlayer::Infinite));
    // Under Wine 8 the player plays nothing (its Media Foundation has no H.264): there the
    // choice of video is checked, and whether it plays is not.
    const bool plays = hostPlatform() != Platform::Windows;
    if (plays) {
        QTRY_COMPARE(player->playbackState(), QMediaPlayer::PlayingState);
        QVERIFY(video()->isKeepingDisplayAwake());
    }
    QQuickItem *description = app.findByName("methodDescription");
    const QString first = description->property("text").toString();

    // Set up after the first video was chosen, so it counts only the changes made by the taps.
    QSignalSpy sourceChanged(player.data(), &QMediaPlayer::sourceChanged);
    app.click(app.findByName("method2Tab"));
    QCOMPARE(controller()->selectedMethod(), 2);
    QCOMPARE(player->source(), QUrl("qrc:/Pelmora/assets/raw/wifi_connect_tutorial_2_zh.mp4"));
    // Exactly one change: the source goes straight from one video to the other, with no empty
    // source in between.
    QCOMPARE(sourceChanged.count(), 1);
    QVERIFY(description->property("text").toString() != first);
    if (plays)
        QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    // A tap on the tab already selected does not restart the video.
    app.click(app.findByName("method2Tab"));
    QCOMPARE(sourceChanged.count(), 1);

    // Closing the screen stops the video and lets the display sleep again.
    app.click(app.findByName("wifiBack"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QTRY_VERIFY(!player);
    // Skipped only at the end, because QSKIP leaves the function: placed earlier it would also
    // drop the checks that hold without playback.
    if (!plays)
        QSKIP("MediaPlayer plays nothing under Wine 8: whether the video plays and keeps the "
              "display awake is not checked");
}

void TestWifiConnect::looksInEachLanguage_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QString>("connectText");
    QTest::newRow("English") << QByteArray("{}") << "Connect";
    QTest::newRow("Chinese") << QByteArray(R"({"language": "zh_CN"})") << QStringLiteral("连接");
}

// The language is read from the store at start; the label of the Connect button shows which
// translation is in use.
void TestWifiConnect::looksInEachLanguage()
{
    QFETCH(QByteArray, store);
    QFETCH(QString, connectText);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app, store));
    QVERIFY(openScreen(app, true));
    QCOMPARE(app.findByName("wifiConnect")->property("text").toString(), connectText);
}

// The first line of the notice is translated, and adb's own message follows as it came, less the
// line break at its end.
void TestWifiConnect::failedConnectKeepsTheScreen_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QString>("notice");
    QTest::newRow("English") << QByteArray("{}")
                             << "Connection failed\nfailed to connect to '192.168.1.5:5555': "
                                "Connection refused";
    QTest::newRow("simplified Chinese")
        << QByteArray(R"({"language": "zh_CN"})")
        << QStringLiteral("连接失败\nfailed to connect to '192.168.1.5:5555': Connection refused");
    QTest::newRow("traditional Chinese")
        << QByteArray(R"({"language": "zh_TW"})")
        << QStringLiteral("連線失敗\nfailed to connect to '192.168.1.5:5555': Connection refused");
}

// Opened without a device, so there is no cable to fall back on: one refusal ends the attempt. The
// screen then stays open with the typed address, ready for another try.
void TestWifiConnect::failedConnectKeepsTheScreen()
{
    QFETCH(QByteArray, store);
    QFETCH(QString, notice);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box,
                 QJsonArray{QJsonObject{
                     {"stdout", "failed to connect to '192.168.1.5:5555': Connection refused\n"}}});
    AppHarness app(box);
    QVERIFY(startApp(app, store));
    QVERIFY(openScreen(app, false));
    // Attached before the press, since a spy records only what is emitted after it was made.
    QSignalSpy notices(messenger(), &AppMessenger::noticeShown);
    type(app, "ipField", QStringLiteral("192.168.1.5"));
    press(app, "wifiConnect");
    QTRY_COMPARE(notices.count(), 1);
    // The outer first() is the first emission, the inner one its first argument, the text of the
    // notice.
    QCOMPARE(notices.first().first().toString(), notice);
    QCOMPARE(router()->currentRoute(), QStringLiteral("/wifi_connect"));
    QCOMPARE(controller()->ipAddress(), QStringLiteral("192.168.1.5"));
}

// Each row gives adb's answer to "pair", the notice expected for it, and whether the form should
// move on to connecting.
void TestWifiConnect::pairWithCode_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("paired");
    QTest::newRow("paired")
        << QByteArray("{}")
        << pairRule("Successfully paired to 192.168.1.50:37123 [guid=adb-R58M123ABC-Xyz12a]\n")
        << "Paired\nPaired with 192.168.1.50. Now enter the port shown under \u201cIP address & "
           "port\u201d on the phone\u2019s Wireless debugging screen and press Connect."
        << true;
    QTest::newRow("paired, Chinese")
        << QByteArray(R"({"language": "zh_CN"})")
        << pairRule("Successfully paired to 192.168.1.50:37123 [guid=adb-R58M123ABC-Xyz12a]\n")
        << QStringLiteral("已配对\n已与 192.168.1.50 配对。请在手机“无线调试”页面的“IP "
                          "地址和端口”下找到端口，填入后点击“连接”。")
        << true;
    // The exit code is 0 here, as pairRule gives by default, so failure has to be told from the
    // text of the output. The notice drops the leading "Failed: " and shows the rest.
    QTest::newRow("wrong code") << QByteArray("{}")
                                << pairRule("Failed: Wrong password or connection was dropped.\n")
                                << "Pairing failed\nWrong password or connection was dropped."
                                << false;
    // An adb without the command reports on the error channel with exit code 1. It gets a notice
    // of its own, not the general one about a failed pairing.
    QTest::newRow("adb 29")
        << QByteArray(R"({"language": "zh_TW"})") << pairRule("", 1, "adb: unknown command pair\n")
        << QStringLiteral("此 adb 無法配對\n此 adb 的版本低於 30，沒有 pair 指令。請安裝 Android "
                          "SDK Platform-Tools 30 或更新版本（developer.android.com/tools/releases/"
                          "platform-tools）並使用其中的 adb。")
        << false;
}

// Pairing and connecting are separate steps with separate ports: 37123 serves the pairing alone.
// So a success leaves the port field empty for the next number, and no connect call is made at any
// time in this test.
void TestWifiConnect::pairWithCode()
{
    QFETCH(QByteArray, store);
    QFETCH(QJsonObject, answer);
    QFETCH(QString, notice);
    QFETCH(bool, paired);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    // Only the "pair" answer is added; the empty second argument keeps the default answer to
    // "connect".
    phoneByCable(box, {}, QJsonArray{answer});
    AppHarness app(box);
    QVERIFY(startApp(app, store));
    QVERIFY(openScreen(app, true));
    QSignalSpy notices(messenger(), &AppMessenger::noticeShown);
    openPairing(app, "openPairCode");
    // The spaces around the address must not reach adb, as the recorded call shows further down.
    type(app, "pairAddressField", QStringLiteral(" 192.168.1.50:37123 "));
    type(app, "pairCodeField", QStringLiteral("482913"));
    QCOMPARE(controller()->pairCode(), QStringLiteral("482913"));
    press(app, "pairButton");
    // The button waits for adb's answer.
    QTRY_VERIFY(controller()->pairingBusy());
    // Holds only during the 200 ms before adb answers, so it directly follows the wait for the
    // busy state.
    QVERIFY(!app.findByName("pairButton")->isEnabled());
    QTRY_COMPARE(notices.count(), 1);
    QCOMPARE(notices.first().first().toString(), notice);
    QTRY_VERIFY(!controller()->pairingBusy());
    // Exactly one call, with the address trimmed and the code as the last argument.
    QCOMPARE(adbCallsStartingWith(box, "pair"),
             (QList<QStringList>{{"pair", "192.168.1.50:37123", "482913"}}));
    QCOMPARE(router()->currentRoute(), QStringLiteral("/wifi_connect"));
    QQuickItem *ipField = app.findByName("ipField");
    QQuickItem *portField = app.findByName("portField");
    if (paired) {
        // Ready for the connect port the phone shows: address kept, port empty and focused.
        QCOMPARE(ipField->property("text").toString(), QStringLiteral("192.168.1.50"));
        QCOMPARE(portField->property("text").toString(), QString());
        QTRY_VERIFY(portField->hasActiveFocus());
        QCOMPARE(controller()->pairCode(), QString());
    } else {
        // After a failure the fields still hold what the screen took from the cable phone, and the
        // code stays for correction.
        QCOMPARE(ipField->property("text").toString(), QStringLiteral("192.168.1.20"));
        QCOMPARE(portField->property("text").toString(), QStringLiteral("5555"));
        QCOMPARE(controller()->pairCode(), QStringLiteral("482913"));
    }
    // The code never reaches the log in clear.
    const QStringList log = app.logLines();
    // The command is logged with stars in place of the code, and the masked line is checked first:
    // without it, the search below could pass simply because nothing was logged.
    QVERIFY(hasLogLine(app, QStringLiteral("ADB [pair] start: pair 192.168.1.50:37123 ******")));
    // Goes through every line from the start of the application, so adb's output and the notices
    // are covered as well.
    for (const QString &line : log)
        QVERIFY2(!line.contains(QStringLiteral("482913")), qPrintable(line));
    QVERIFY(connectionCalls(box).isEmpty());
}

void TestWifiConnect::pairingNeedsAddressAndCode_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("code");
    QTest::newRow("no port") << "192.168.1.50"
                             << "482913";
    QTest::newRow("no code") << "192.168.1.50:37123" << QString();
    QTest::newRow("nothing") << QString() << QString();
}

// Incomplete input is answered by the screen itself, with one notice for all three rows, and adb
// is not called.
void TestWifiConnect::pairingNeedsAddressAndCode()
{
    QFETCH(QString, address);
    QFETCH(QString, code);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    // The double would accept any pairing, so the refusal can come only from the screen's own
    // check.
    phoneByCable(box, {}, QJsonArray{pairRule("Successfully paired to x\n")});
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, false));
    QSignalSpy notices(messenger(), &AppMessenger::noticeShown);
    openPairing(app, "openPairCode");
    type(app, "pairAddressField", address);
    type(app, "pairCodeField", code);
    press(app, "pairButton");
    QTRY_COMPARE(notices.count(), 1);
    QCOMPARE(
        notices.first().first().toString(),
        QStringLiteral("Pairing failed\nEnter the IP address & port and the Wi\u2011Fi pairing "
                       "code that your phone shows under \u201cPair device with pairing "
                       "code\u201d."));
    QVERIFY(adbCallsStartingWith(box, "pair").isEmpty());
}

// Follows the code through its life: none until the QR tab is chosen, a new one at each opening,
// none again after the tab or the dialog is left. The interval of the network questions changes
// along with it.
void TestWifiConnect::qrCodeIsShownAndDropped()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    // An answer with a version means that this adb can find phones on the network, which QR
    // pairing depends on.
    phoneByCable(box, {},
                 QJsonArray{DoubleSandbox::rule(
                     {"mdns", "check"}, "mdns daemon version [Openscreen discovery 0.0.0]\n")});
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, false));
    // The starting state: the code form is selected and no QR text exists yet.
    QCOMPARE(controller()->pairingMethod(), int(WifiConnectController::PairWithCode));
    QCOMPARE(controller()->qrText(), QString());
    openPairing(app, "openPairQr");
    QCOMPARE(controller()->pairingMethod(), int(WifiConnectController::PairWithQr));
    QQuickItem *code = app.findByName("pairingQr");
    QVERIFY(code);
    const QString text = code->property("text").toString();
    // The text holds a service name after "S:" and a password after "P:", for example
    // WIFI:T:ADB;S:pelmora-ab12cd34ef;P:Abc123Def456;;. Neither alphabet contains the ";" and ":"
    // that separate the fields, so nothing needs escaping.
    QVERIFY2(QRegularExpression("^WIFI:T:ADB;S:pelmora-[a-z0-9]{10};P:[A-Za-z0-9]{12};;$")
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
    // 21 modules a side is the smallest QR code there is; fewer would mean that nothing was
    // encoded.
    QVERIFY(code->property("modules").toInt() >= 21);
    QCOMPARE(app.findByName("qrInstruction")->property("text").toString(),
             QStringLiteral("On your phone: Developer options \u2192 Wireless debugging \u2192 "
                            "Pair device with QR code"));
    // Reached only after adb has answered "mdns check", hence the wait.
    QTRY_COMPARE(controller()->qrStatus(), WifiConnectController::QrStatus::Waiting);
    // While a code waits to be scanned the watcher runs at the pairing interval; leaving the tab
    // puts it back to the idle one.
    QTRY_COMPARE(watcher()->intervalMs(), controller()->qrLimits.pollMs);
    // Each opening of the tab is a new code.
    press(app, "pairCodeTab");
    QCOMPARE(controller()->qrText(), QString());
    QCOMPARE(controller()->qrStatus(), WifiConnectController::QrStatus::Hidden);
    QCOMPARE(watcher()->intervalMs(), controller()->idlePollMs);
    press(app, "pairQrTab");
    const QString second = controller()->qrText();
    QVERIFY(!second.isEmpty());
    QVERIFY(second != text);
    // Closing the dialog drops a code nobody scanned; the next opening shows a new one.
    press(app, "pairingClose");
    // The dialog takes a moment to close. The interval below is compared only after the status
    // shows that the code was dropped.
    QTRY_COMPARE(controller()->qrStatus(), WifiConnectController::QrStatus::Hidden);
    QCOMPARE(watcher()->intervalMs(), controller()->idlePollMs);
    openPairing(app, "openPairQr");
    QVERIFY(!controller()->qrText().isEmpty());
    QVERIFY(controller()->qrText() != second);
}

// With an adb that lacks the "mdns" command the dialog still opens, then gives one notice and
// changes to the code form by itself.
void TestWifiConnect::qrPairingWithoutMdnsOffersTheCode()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    // Both commands fail. The extra "mdns services" rule stands before the default one of
    // phoneByCable, which would otherwise report an empty but valid list.
    phoneByCable(
        box, {},
        QJsonArray{
            DoubleSandbox::rule({"mdns", "check"}, "", 1, "adb: unknown command mdns\n"),
            DoubleSandbox::rule({"mdns", "services"}, "", 1, "adb: unknown command mdns\n")});
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, false));
    QSignalSpy notices(messenger(), &AppMessenger::noticeShown);
    openPairing(app, "openPairQr");
    // One notice, although more than one adb call fails.
    QTRY_COMPARE(notices.count(), 1);
    QCOMPARE(notices.first().first().toString(),
             QStringLiteral("QR pairing unavailable\nThis adb cannot find phones on the network "
                            "(mDNS). Pair with a code instead: on your phone choose \u201cPair "
                            "device with pairing code\u201d."));
    QCOMPARE(controller()->pairingMethod(), int(WifiConnectController::PairWithCode));
    QTRY_VERIFY(app.findByName("pairCodeField"));
    QCOMPARE(controller()->qrStatus(), WifiConnectController::QrStatus::Hidden);
}

void TestWifiConnect::networkPhonesAreOffered_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("connects") << "connected to 192.168.1.64:40321\n" << true;
    QTest::newRow("refused") << "failed to connect to '192.168.1.64:40321': Connection refused\n"
                             << false;
}

// Follows a phone found on the network from the list to the connection. One press connects to the
// announced address and port, with nothing typed.
void TestWifiConnect::networkPhonesAreOffered()
{
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(
        box, {},
        QJsonArray{
            DoubleSandbox::rule(
                {"devices", "-l"},
                "List of devices attached\n"
                "R58M123ABC device usb:1-1 product:a52 model:SM_A525F device:a52q transport_id:1\n"
                "192.168.1.9:38001 device product:panther model:Pixel_7 device:panther "
                "transport_id:2\n\n"),
            DoubleSandbox::rule(
                {"mdns", "services"},
                "List of discovered mdns services\n"
                "adb-2B041JEGR07Q-vT3kQp\t_adb-tls-connect._tcp.\t192.168.1.64:40321\n"
                "adb-28131FDH-AbCdEf\t_adb-tls-connect._tcp.\t192.168.1.9:38001\n"
                "pelmora-other00000\t_adb-tls-pairing._tcp.\t192.168.1.70:37000\n"),
            QJsonObject{{"args", QJsonArray{"connect", "192.168.1.64:40321"}},
                        {"stdout", answer},
                        {"delayMs", 200}}});
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, false));
    // Only the phone adb does not list yet, and only connect services.
    NetworkPhoneModel *phones = controller()->networkPhones();
    QTRY_COMPARE(phones->rowCount(), 1);
    QCOMPARE(phones->phones().first().address(), QStringLiteral("192.168.1.64:40321"));
    QTRY_VERIFY(app.findByName("networkPhones"));
    QSignalSpy notices(messenger(), &AppMessenger::noticeShown);
    // The button's object name carries the address, which tells the rows of the list apart.
    press(app, "networkConnect:192.168.1.64:40321");
    QTRY_COMPARE(connectionCalls(box), (QList<QStringList>{{"connect", "192.168.1.64:40321"}}));
    if (closes) {
        QVERIFY(app.waitForRoute(QStringLiteral("/index")));
        QCOMPARE(notices.count(), 0);
    } else {
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(),
                 QStringLiteral("Connection failed\nfailed to connect to '192.168.1.64:40321': "
                                "Connection refused"));
        QCOMPARE(router()->currentRoute(), QStringLiteral("/wifi_connect"));
        // Cleared after the refusal, so that the row no longer counts as connecting; this may come
        // slightly after the notice.
        QTRY_COMPARE(controller()->connectingAddress(), QString());
    }
    QVERIFY(hasLogLine(app, QStringLiteral("Connecting to 192.168.1.64:40321")));
}

void TestWifiConnect::closingStopsAskingTheNetwork()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box, {},
                 QJsonArray{DoubleSandbox::rule(
                     {"mdns", "check"}, "mdns daemon version [Openscreen discovery 0.0.0]\n")});
    AppHarness app(box);
    QVERIFY(startApp(app));
    // Counts only the exact call "mdns services"; the single "mdns check" made for the QR code is
    // left out.
    const auto asked = [&] {
        int count = 0;
        for (const QStringList &call : box.callsOf("adb"))
            count += call == QStringList{"mdns", "services"} ? 1 : 0;
        return count;
    };
    // Not asked before the screen opens.
    QCOMPARE(asked(), 0);
    QVERIFY(openScreen(app, false));
    openPairing(app, "openPairQr");
    QTRY_VERIFY(asked() >= 3); // about once a second while the code is shown
    // The screen closes under the open dialog, as it does when the QR pairing connects.
    QPointer<MdnsWatcher> screenWatcher = watcher();
    // Both pointers turn null on destruction. They must be taken now, while the controller that
    // owns the two objects can still be asked for them.
    QPointer<QrPairing> session = controller()->findChild<QrPairing *>();
    QVERIFY(screenWatcher && session);
    // Taken directly before closing, as the base for the last comparison.
    const int atClose = asked();
    router()->back();
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QTRY_VERIFY(!controller());
    // What asks the network goes with the screen: at most the round under way still answers.
    QTRY_VERIFY(!screenWatcher && !session);
    // The registry outlives the screen, so a watcher kept there would go on asking after the
    // screen has closed.
    QVERIFY(app.context().registry()->findChild<MdnsWatcher *>() == nullptr);
    QVERIFY(asked() <= atClose + 1);
}

void TestWifiConnect::pairingFitsTheWindow_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<int>("pageWidth"); // 0: the window's own
    QTest::newRow("English") << QByteArray("{}") << 0;
    QTest::newRow("Simplified Chinese") << QByteArray(R"({"language": "zh_CN"})") << 0;
    QTest::newRow("Traditional Chinese") << QByteArray(R"({"language": "zh_TW"})") << 0;
    // 720 is the widest page that is still stacked.
    QTest::newRow("English, stacked") << QByteArray("{}") << 720;
    QTest::newRow("Simplified Chinese, stacked") << QByteArray(R"({"language": "zh_CN"})") << 720;
}

// At the window's own (and smallest) size, the pairing openers, the whole code form with its
// button and the whole QR code with its status show without any scrolling, every time.
void TestWifiConnect::pairingFitsTheWindow()
{
    QFETCH(QByteArray, store);
    QFETCH(int, pageWidth);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box, {},
                 QJsonArray{DoubleSandbox::rule(
                     {"mdns", "check"}, "mdns daemon version [Openscreen discovery 0.0.0]\n")});
    AppHarness app(box);
    QVERIFY(startApp(app, store));
    QQuickWindow *window = app.window();
    // The measurements below are meant for this size; if the window's size changes, the test fails
    // here and not at some single control.
    QCOMPARE(window->size(), QSize(1200, 680));
    const QRectF windowRect(0, 0, window->width(), window->height());
    // Items have different parents, so their rectangles are compared in the coordinates of the
    // scene.
    const auto sceneRect = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    // True only if the whole item lies inside the area. A missing, hidden or zero-sized item
    // counts as not shown.
    const auto shows = [&](QQuickItem *item, const QRectF &area) {
        return item && item->isVisible() && item->width() > 0 && item->height() > 0 &&
               area.contains(sceneRect(item));
    };

    // Two openings of the screen, two rounds in each and two openers make eight dialogs per row,
    // so a layout that is right only the first time is caught.
    for (int opening = 1; opening <= 2; ++opening) {
        QVERIFY(openScreen(app, false));
        if (pageWidth)
            app.findByName("WifiConnectPage")->setWidth(pageWidth);
        app.settle();
        for (int round = 1; round <= 2; ++round) {
            for (const char *opener : {"openPairCode", "openPairQr"}) {
                const QString context = QStringLiteral("screen opening %1, round %2, %3")
                                            .arg(opening)
                                            .arg(round)
                                            .arg(QLatin1String(opener));
                // The opener is in view of the left pane as it opens, unscrolled.
                QQuickItem *pane = app.findByName("wifiLeftPane");
                QQuickItem *openerItem = app.findByName(QLatin1String(opener));
                // The pane may reach beyond the window; only the part inside both counts as
                // visible.
                QVERIFY2(shows(openerItem, sceneRect(pane).intersected(windowRect)),
                         qPrintable(context));
                // The second time, the code runs out: the renew button joins the status.
                const bool expires = round == 2;
                // Set before the dialog opens, so that the code about to be shown has 300 ms to
                // run.
                if (expires)
                    controller()->qrLimits.scanWindowMs = 300;
                // Clicked directly, not through press(), which would scroll the opener into view
                // and hide the very thing being checked.
                app.click(openerItem);
                QObject *dialog = window->findChild<QObject *>(QStringLiteral("pairingDialog"));
                QVERIFY(dialog);
                QTRY_VERIFY2(dialog->property("opened").toBool(), qPrintable(context));
                app.settle();
                QStringList whole;
                if (QLatin1String(opener) == QLatin1String("openPairCode")) {
                    whole = {"pairAddressField", "pairCodeField", "pairButton"};
                } else {
                    // In the second round the wait covers the 300 ms in which the code runs out.
                    QTRY_COMPARE(controller()->qrStatus(),
                                 expires ? WifiConnectController::QrStatus::Expired
                                         : WifiConnectController::QrStatus::Waiting);
                    // The change of status can alter the dialog's size; it is measured only after
                    // the new layout.
                    app.settle();
                    whole = {"qrInstruction", "pairingQr", "qrStatus"};
                    if (expires)
                        whole << "qrRenew";
                }
                whole << "pairingClose";
                // As laid out now: the dialog grows with the renew button.
                const QRectF dialogRect(
                    dialog->property("x").toReal(), dialog->property("y").toReal(),
                    dialog->property("width").toReal(), dialog->property("height").toReal());
                QVERIFY2(windowRect.contains(dialogRect), qPrintable(context));
                for (const QString &name : whole)
                    QVERIFY2(shows(app.findByName(name), dialogRect),
                             qPrintable(context + u' ' + name));
                app.click(app.findByName("pairingClose"));
                // Waits for "visible", which stays true during the exit transition: until then the
                // dialog still lies over the next opener.
                QTRY_VERIFY2(!dialog->property("visible").toBool(), qPrintable(context));
            }
        }
        app.click(app.findByName("wifiBack"));
        QVERIFY(app.waitForRoute(QStringLiteral("/index")));
        // The next opening must get a controller of its own, not find the old one still
        // registered.
        QTRY_VERIFY(!controller());
    }
}

// The screen opened and closed again and again while its video is still being set up (the
// media back end builds its pipeline on threads of its own), at every stage from none to past
// the first frames, counted in what the player reports: the program stays up, and every screen
// takes its player with it. Raise PELMORA_VIDEO_CYCLES for a long run.
void TestWifiConnect::closingWhileTheVideoStarts()
{
    // Zero when the variable is unset or not a number; zero and negative values both lead to the
    // 30 cycles below.
    const int asked = qEnvironmentVariableIntValue("PELMORA_VIDEO_CYCLES");
    const int cycles = asked > 0 ? asked : 30;
    // Reports of the player (status, state, position, buffering) to wait for before closing.
    const int reportsBeforeClosing[] = {0, 0, 1, 2, 3, 4, 5, 6, 8, 10, 13, 20, 30, 50, 80};
    // No test data is needed for the video itself; the sandbox only supplies the phone that
    // startApp waits for.
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QElapsedTimer clock;
    clock.start();
    for (int cycle = 0; cycle < cycles; ++cycle) {
        // The 15 stages repeat in turn, so the default 30 cycles pass through each twice. Cycle
        // 17, for example, takes the entry at 2 and waits for 1 report.
        const int wanted = reportsBeforeClosing[cycle % std::size(reportsBeforeClosing)];
        // Goes straight through the router. openScreen() would wait for the slide to end, and the
        // early stages would be over by then.
        router()->toNamed(QStringLiteral("/wifi_connect"));
        // Read at once: the controller has to exist when toNamed() returns.
        QPointer<WifiConnectController> screen = controller();
        QVERIFY2(screen, qPrintable(QStringLiteral("cycle %1").arg(cycle)));
        QPointer<QMediaPlayer> player = screen->player();
        int reports = 0;
        const auto count = [&reports] { ++reports; };
        // The context object of the four connections. It is declared after the count it protects,
        // so it is destroyed first at the end of the cycle, and no later report can write to a
        // variable that is gone.
        QObject counter;
        connect(player, &QMediaPlayer::mediaStatusChanged, &counter, count);
        connect(player, &QMediaPlayer::playbackStateChanged, &counter, count);
        connect(player, &QMediaPlayer::positionChanged, &counter, count);
        connect(player, &QMediaPlayer::bufferProgressChanged, &counter, count);
        // A player that cannot decode the video (Wine) stops reporting early: closed then.
        (void)QTest::qWaitFor(
            [&] {
                // With 0 wanted this holds at the first look and the screen is closed without
                // waiting. The result is not checked: after 5 s the screen is closed at whatever
                // stage it has reached.
                return reports >= wanted || !player ||
                       player->mediaStatus() == QMediaPlayer::InvalidMedia;
            },
            5000);
        // Built after the wait, so a failure message tells how far the player had really come.
        const QString context = QStringLiteral("cycle %1, closed after %2 of %3 reports")
                                    .arg(cycle)
                                    .arg(reports)
                                    .arg(wanted);
        router()->back();
        QVERIFY2(app.waitForRoute(QStringLiteral("/index")), qPrintable(context));
        // Both must be gone before the next cycle, or several players would pile up and the stages
        // would no longer be separate.
        QTRY_VERIFY2(!screen, qPrintable(context));
        QTRY_VERIFY2(!player, qPrintable(context));
    }
    qInfo("%d openings and closings in %lld ms", cycles, qint64(clock.elapsed()));
    // Still usable afterwards.
    QVERIFY(openScreen(app, false));
    // The skip comes after the cycles, which are run on every platform; only the check of playback
    // is left out.
    if (hostPlatform() == Platform::Windows)
        QSKIP("MediaPlayer plays nothing under Wine 8: only the openings and closings are checked");
    QTRY_COMPARE(player()->playbackState(), QMediaPlayer::PlayingState);
}

// Supplies main(). The class is declared in a .cpp file, so the moc output has to be included
// after it, as below.
QTEST_MAIN(TestWifiConnect)
#include "test_wifi_connect.moc"
