/*
 * Drives the home page inside the running application, with tool doubles answering as adb and
 * scrcpy, and checks rows, buttons, dialogs, routes, notices and tool calls. Each test starts
 * through startWith(), which scripts the doubles, starts the application and waits until the first
 * listing has reached the page. The lookup helpers need the application it creates, so none may be
 * called before it. init() gives every test a fresh sandbox, and cleanup() takes things down in
 * the reverse order of creation. Items are found by object name, and buttons that repeat in each
 * row are searched for below their own row.
 */
#include "app_harness.h"
#include "double_sandbox.h"

#include "adb/remembered_phones.h"
#include "app/pelmora_app.h"
#include "message/message.h"
#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"
#include "modules/wifi_connect/wifi_connect_controller.h"
#include "router/router.h"
#include "storage/key_value_store.h"
#include "utils/app_messenger.h"
#include "utils/service_registry.h"
#include "utils/url_launcher.h"

#include <QAccessible>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// A statically linked QML plugin has to be referenced from the program, or the linker may drop it
// and the pages' module would not be found.
Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace {
// A line as adb prints it. The first word is the serial, which names the row: this one becomes
// deviceRow_R58M123ABC.
const QString usbPhone =
    QStringLiteral("R58M123ABC device usb:1-1 product:a52 model:SM_A525F transport_id:1");
// The state is unauthorized rather than device, and there is no model field. The row shows a
// broken link and carries no trailing buttons.
const QString unauthorized = QStringLiteral("R58UNAUTH unauthorized usb:1-2 transport_id:2");
// Here the serial is an address with its port, and no usb: field follows. The Wi-Fi button of such
// a row offers to disconnect instead of to connect.
const QString wifiPhone = QStringLiteral(
    "192.168.1.23:5555 device product:lynx model:Pixel_7a device:lynx transport_id:3");

// Gives an empty string for a null item or one without an accessibility interface, so a missing
// button fails the comparison instead of crashing the test.
QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

// Copies the conditions and adds the output under "stdout". With empty conditions the rule has
// nothing to match on, as for scrcpy in phones().
QJsonObject rule(const QJsonObject &conditions, const QString &out)
{
    QJsonObject result = conditions;
    result.insert("stdout", out);
    return result;
}

// adb that lists `lines` and answers for a phone with the companion app installed and running.
void phones(DoubleSandbox &box, const QStringList &lines, int installCheckMs = 0)
{
    box.installAdb();
    box.installScrcpy();
    // The listing ends in a blank line in both cases: two devices give "header, a, b, blank", and
    // none gives "header, blank".
    const QString listing =
        "List of devices attached\n" + lines.join(u'\n') + (lines.isEmpty() ? "\n" : "\n\n");
    // The broad "-s" rule stands last, as the answer to device calls that the narrower rules above
    // it do not cover. No rule names a serial, so every phone gets the same answers, and
    // installCheckMs delays the package check alone.
    box.setScenario({{"adb", QJsonArray{rule({{"args", QJsonArray{"devices", "-l"}}}, listing),
                                        rule({{"argsContain", QJsonArray{"pm", "path"}},
                                              {"delayMs", installCheckMs}},
                                             "package:/data/app/base.apk\n"),
                                        rule({{"argsContain", QJsonArray{"ps"}}},
                                             "com.tessvane.master\ncom.tessvane.core:i\n"),
                                        rule({{"argsContain", QJsonArray{"ip", "addr"}}},
                                             "inet 192.168.1.23/24 brd 192.168.1.255\n"),
                                        rule({{"prefix", QJsonArray{"-s"}}}, "")}},
                     {"scrcpy", QJsonArray{rule({}, "INFO: scrcpy\n")}}});
    box.applyToCurrentProcess();
}
} // namespace

// The home page driven as a user would: the list, its rows and buttons, the layouts.
// scrcpy's calls less the version question asked in the background at start-up.
class TestHomePage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void emptyState();
    void unauthorizedOnlyDevice();
    void rowsOfThreeDevices();
    void actionPane();
    void castsAndReconnectsBesideTheList();
    void drawsNoOffscreenLayer();
    void layoutFollowsTheWindow_data();
    void layoutFollowsTheWindow();

private:
    bool startWith(const QStringList &devices, const QByteArray &store = {},
                   int installCheckMs = 0);
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const;
    QObject *dialog(const QString &name) const;
    void back();
    QStringList notices() const;

    // Members are destroyed from the bottom up, so even without cleanup() the spy goes before the
    // application it watches, and the application before the sandbox it was built on.
    std::unique_ptr<DoubleSandbox> _box;
    std::unique_ptr<AppHarness> _app;
    std::unique_ptr<QSignalSpy> _notices;
    // Links the page asked to open in the current test, in order, filled by the launcher set in
    // init().
    QList<QUrl> _opened;
};

void TestHomePage::init()
{
    _box = std::make_unique<DoubleSandbox>(QStringLiteral(TOOL_DOUBLE_PATH));
    _opened.clear();
    // Qt Test runs all the functions on one object, so the captured pointer stays good from test
    // to test, but the list has to be emptied by hand. Returning true tells the caller that the
    // link was opened.
    setUrlLauncher([this](const QUrl &url) {
        _opened << url;
        return true;
    });
}

void TestHomePage::cleanup()
{
    // The order matters: the spy listens to a messenger reached through the application, and the
    // application runs its tools from the sandbox.
    _notices.reset();
    _app.reset();
    _box.reset();
}

// Returns false on failure instead of using QVERIFY, which returns without a value and so fits
// void functions only. Callers wrap the call in QVERIFY to stop the test there.
bool TestHomePage::startWith(const QStringList &devices, const QByteArray &store,
                             int installCheckMs)
{
    // The script has to be in place before start(), since the first poll begins with the
    // application. The same goes for stored settings, which are written ahead of start().
    phones(*_box, devices, installCheckMs);
    _app = std::make_unique<AppHarness>(*_box);
    if (!store.isEmpty())
        _app->writeStore(store);
    if (!_app->start() || !_app->waitForRoute("/index"))
        return false;
    // The spy is attached after start-up, so notices shown earlier are not in its list.
    _notices =
        std::make_unique<QSignalSpy>(_app->context().messenger(), &AppMessenger::noticeShown);
    IndexController *controller = _app->context().registry()->find<IndexController>();
    // The first poll has been applied once the list shows what adb said.
    return QTest::qWaitFor(
               [&] { return controller->devices().size() == devices.size() && item("home"); }) &&
           QTest::qWaitFor([&] {
               // The controller can know the devices before the view has built their rows, hence a
               // second wait. The serial is the text before the first space: "R58UNAUTH
               // unauthorized usb:1-2" gives R58UNAUTH. An empty list is let through first, as it
               // has no first entry.
               return devices.isEmpty() || item("deviceRow_" + devices.first().section(u' ', 0, 0));
           });
}

// Without `under` the harness searches the whole application; with it, the search is depth first
// below that item. Names such as wifiButton occur in several rows, so the row must be given to get
// the right one. A null `under` means the whole application again.
QQuickItem *TestHomePage::item(const QString &name, QQuickItem *under) const
{
    if (!under)
        return _app->findByName(name);
    // Search below one item, visible ones only.
    std::function<QQuickItem *(QQuickItem *)> search = [&](QQuickItem *at) -> QQuickItem * {
        // Items under a hidden parent are not visible either, so the whole branch can be skipped.
        if (!at->isVisible())
            return nullptr;
        if (at->objectName() == name)
            return at;
        for (QQuickItem *child : at->childItems()) {
            if (QQuickItem *found = search(child))
                return found;
        }
        return nullptr;
    };
    return search(under);
}

// Popups are plain QObjects outside the visual item tree, so item() cannot reach them. findChild()
// walks object ownership instead, and finds a dialog that is still closed too.
QObject *TestHomePage::dialog(const QString &name) const
{
    QQuickItem *page = _app->findByName("indexPage");
    return page ? page->findChild<QObject *>(name) : nullptr;
}

void TestHomePage::back()
{
    _app->context().router()->back();
    // A failure here marks the test as failed but returns from this helper only; the calling test
    // runs on.
    QVERIFY(_app->waitForRoute("/index"));
}

QStringList TestHomePage::notices() const
{
    QStringList texts;
    // The signal's first argument holds title and text in one string, split by a line break.
    // as_const keeps the loop from detaching the list.
    for (const QList<QVariant> &signal : std::as_const(*_notices))
        texts << signal.at(0).toString();
    return texts;
}

void TestHomePage::emptyState()
{
    QVERIFY(startWith({}));
    QVERIFY(_app->findByText("No devices connected"));
    QVERIFY(!item("deviceList"));

    _app->click(item("emptyTutorialButton"));
    QVERIFY(_app->waitForRoute("/tutorial"));
    back();
    _app->click(item("emptyWirelessButton"));
    QVERIFY(_app->waitForRoute("/wifi_connect"));
    // Opened from the empty page, the Wi-Fi screen has no device to start from, unlike when it is
    // opened from a USB row.
    QVERIFY(!_app->context().registry()->find<WifiConnectController>()->device());
    back();
    // back() waits for the route alone, so the button is looked for until the page shows it.
    QTRY_VERIFY(item("troubleShootingButton"));
    _app->click(item("troubleShootingButton"));
    QCOMPARE(_opened, QList<QUrl>{QUrl("https://support.pelmora.example/l/trouble_shooting_en/")});

    // The row below the list is always there.
    _app->click(item("tutorialButton"));
    QVERIFY(_app->waitForRoute("/tutorial"));
    back();
    _app->click(item("wifiConnectButton"));
    QVERIFY(_app->waitForRoute("/wifi_connect"));
    back();
    QTRY_VERIFY(item("shortcutsButton"));
    _app->click(item("shortcutsButton"));
    QTRY_VERIFY(dialog("shortcutSheet")->property("opened").toBool());
}

void TestHomePage::unauthorizedOnlyDevice()
{
    QVERIFY(startWith({unauthorized}));
    QQuickItem *row = item("deviceRow_R58UNAUTH");
    QVERIFY(row);
    QCOMPARE(item("linkIcon", row)->property("kind").toString(), "linkOff");
    QVERIFY(!item("wifiButton", row));
    QVERIFY(!item("castSettingsButton", row));
    // The selection rests on it, so it is highlighted and the buttons act on it.
    QVERIFY(row->property("selected").toBool());
    // The highlight is read from the background item itself, then compared with the palette entry,
    // which is stored as text and parsed into a colour.
    const QVariant background = row->property("background");
    QCOMPARE(background.value<QQuickItem *>()->property("color").value<QColor>(),
             QColor(_app->context().app()->colors().value("inversePrimary").toString()));
    _app->click(row);
    QCOMPARE(_app->context().registry()->find<IndexController>()->selectedIndex(), 0);

    // Selected but not allowed on the phone: the press says what to do and runs nothing.
    _app->click(item("screenCastButton"));
    QTRY_COMPARE(_app->context().messenger()->text(),
                 trKey("Phone not ready") + u'\n' +
                     trKey("Unlock the phone and allow USB debugging on it, then try again"));
    // Checked after the notice has appeared, so the press has already been refused by then.
    QVERIFY(_box->scrcpyCasts().isEmpty());
}

void TestHomePage::rowsOfThreeDevices()
{
    QVERIFY(startWith({usbPhone, unauthorized, wifiPhone}));
    IndexController *controller = _app->context().registry()->find<IndexController>();
    QQuickItem *usb = item("deviceRow_R58M123ABC");
    QQuickItem *locked = item("deviceRow_R58UNAUTH");
    QQuickItem *wireless = item("deviceRow_192.168.1.23:5555");
    // The pointers are checked together before their positions are read below.
    QVERIFY(usb && locked && wireless);
    // In adb's order.
    QVERIFY(usb->y() < locked->y());
    QVERIFY(locked->y() < wireless->y());

    QCOMPARE(item("linkIcon", usb)->property("kind").toString(), "link");
    QCOMPARE(item("linkIcon", locked)->property("kind").toString(), "linkOff");
    QQuickItem *connectWifi = item("wifiButton", usb);
    QQuickItem *disconnectWifi = item("wifiButton", wireless);
    // Icon-only buttons and rows are named for assistive technology.
    QCOMPARE(accessibleName(connectWifi), "Connect to WiFi");
    QCOMPARE(accessibleName(disconnectWifi), "Disconnect WiFi");
    QCOMPARE(accessibleName(item("castSettingsButton", usb)), "Screen Cast Settings");
    // The visible text is checked apart from the accessible name, since the two are separate
    // properties.
    QCOMPARE(item("castSettingsButton", usb)->property("text").toString(), "Screen Cast Settings");
    QVERIFY(!item("wifiButton", locked));
    QVERIFY(!item("castSettingsButton", locked));
    QCOMPARE(accessibleName(usb), "SM_A525F");
    QCOMPARE(accessibleName(wireless), "Pixel_7a");
    QVERIFY(_app->findByText("Serial: 192.168.1.23:5555"));

    // Only usable rows take the selection; the trailing buttons never do.
    _app->click(locked);
    QCOMPARE(controller->selectedIndex(), 0);
    _app->click(wireless);
    // The index counts every listed device, the locked one included: USB is 0, locked is 1,
    // wireless is 2.
    QCOMPARE(controller->selectedIndex(), 2);
    QVERIFY(wireless->property("selected").toBool());
    QVERIFY(!usb->property("selected").toBool());
    _app->click(item("castSettingsButton", usb));
    QCOMPARE(controller->selectedIndex(), 2);
    QObject *settingsDialog = dialog("castSettingsDialog");
    QTRY_VERIFY(settingsDialog->property("opened").toBool());
    // The selection is still on the wireless phone, so the dialog must have taken its device from
    // the row whose button was pressed.
    QCOMPARE(settingsDialog->property("device").value<ConnectInfo>().serial, "R58M123ABC");
    QMetaObject::invokeMethod(settingsDialog, "close");
    // Waits until the dialog is gone, so that the Tab presses below go to the page.
    QTRY_VERIFY(!settingsDialog->property("visible").toBool());

    // Rows are reachable with Tab and take the selection with Space.
    bool reached = false;
    // How many controls come before the row is left open; the limit of 40 ends the loop if focus
    // never gets there.
    for (int i = 0; i < 40 && !reached; ++i) {
        QTest::keyClick(_app->window(), Qt::Key_Tab);
        reached = usb->hasActiveFocus();
    }
    QVERIFY(reached);
    QTest::keyClick(_app->window(), Qt::Key_Space);
    // The selection was on row 2, so arriving at 0 proves that the key press moved it.
    QTRY_COMPARE(controller->selectedIndex(), 0);

    _app->click(disconnectWifi);
    QObject *disconnect = dialog("disconnectDialog");
    QTRY_VERIFY(disconnect->property("opened").toBool());
    QCOMPARE(disconnect->property("device").value<ConnectInfo>().serial, "192.168.1.23:5555");
    QMetaObject::invokeMethod(disconnect, "close");
    QTRY_VERIFY(!disconnect->property("visible").toBool());

    _app->click(connectWifi);
    QVERIFY(_app->waitForRoute("/wifi_connect"));
    const auto device = _app->context().registry()->find<WifiConnectController>()->device();
    QVERIFY(device);
    QCOMPARE(device->serial, "R58M123ABC");
}

void TestHomePage::actionPane()
{
    QVERIFY(startWith({}));
    const QStringList buttons{"screenCastButton", "dexButton", "controlOnlyButton",
                              "activateButton", "deactivateButton"};
    for (const QString &name : buttons) {
        // Cleared before each press, so comparing the whole list proves that this button raised
        // exactly one notice.
        _notices->clear();
        QVERIFY2(item(name), qPrintable(name));
        _app->click(item(name));
        QTRY_COMPARE(notices(), QStringList{"Information\nNo valid device selected"});
    }
    QVERIFY(_box->scrcpyCasts().isEmpty());

    SettingsController *settings = _app->context().registry()->find<SettingsController>();
    QQuickItem *keyboard = item("connectKeyboardSwitch");
    // The store is empty in this test, so the switch shows the setting's default, which is on.
    QVERIFY(keyboard->property("checked").toBool());
    _notices->clear();
    _app->click(keyboard);
    QTRY_VERIFY(!settings->connectKeyboard());
    QVERIFY(!keyboard->property("checked").toBool());
    QCOMPARE(notices(),
             QStringList{"Information\nRestart the application for changes to take effect"});
    // A key that was never written would not compare equal to false, so this shows that the change
    // was saved.
    QCOMPARE(_app->context().store()->read("connectKeyboard"), QJsonValue(false));

    _app->click(item("settingsButton"));
    QVERIFY(_app->waitForRoute("/settings"));
}

void TestHomePage::castsAndReconnectsBesideTheList()
{
    QVERIFY(startWith({usbPhone, wifiPhone}));
    const QString address = "192.168.1.23:5555";
    const QString both = "List of devices attached\n" + usbPhone + "\n" + wifiPhone + "\n\n";
    const QString usbOnly = "List of devices attached\n" + usbPhone + "\n\n";
    // Replaces the script while the application runs, so that later calls get the new answers.
    // scrcpy hangs except for the version question, which keeps a cast running until it is
    // stopped. Every connect fails, so the dropped phone cannot come back during the test.
    const auto scenario = [&](const QString &listing) {
        _box->setScenario(
            {{"adb", QJsonArray{rule({{"args", QJsonArray{"devices", "-l"}}}, listing),
                                rule({{"prefix", QJsonArray{"connect"}}},
                                     "failed to connect to '" + address + "': No route to host\n"),
                                rule({{"argsContain", QJsonArray{"pm", "path"}}},
                                     "package:/data/app/base.apk\n"),
                                rule({{"argsContain", QJsonArray{"ps"}}},
                                     "com.tessvane.master\ncom.tessvane.core:i\n"),
                                rule({{"prefix", QJsonArray{"-s"}}}, "")}},
             {"scrcpy", QJsonArray{rule({{"args", QJsonArray{"--version"}}}, "scrcpy 3.1\n"),
                                   QJsonObject{{"hang", true}}}}});
    };
    scenario(both);

    // A running cast shows on its row, and the row can end it.
    QQuickItem *wireless = item("deviceRow_" + address);
    _app->click(wireless);
    _app->click(item("screenCastButton"));
    // The row is looked up on every try, so the check does not depend on one row object staying
    // alive between polls.
    QTRY_VERIFY(item("castingLabel", item("deviceRow_" + address)));
    QVERIFY(!item("castingLabel", item("deviceRow_R58M123ABC")));
    QQuickItem *stop = item("stopCastButton", item("deviceRow_" + address));
    QCOMPARE(accessibleName(stop), "Stop casting");
    _app->click(stop);
    QTRY_VERIFY(!item("castingLabel", item("deviceRow_" + address)));

    // The phone drops: the list shows what adb says, the phone being brought back shows below.
    scenario(usbOnly);
    // Longer than the default five seconds, because the drop shows only once a later listing
    // without the phone has been read.
    QTRY_VERIFY_WITH_TIMEOUT(item("reconnecting_" + address), 10000);
    QVERIFY(!item("deviceRow_" + address));
    QQuickItem *strip = item("reconnecting_" + address);
    // adb no longer lists the phone, so its model name must have been kept from before the drop.
    QVERIFY(_app->findByText("Pixel_7a · Reconnecting…"));
    _app->click(item("stopReconnectButton", strip));
    QTRY_VERIFY(!item("reconnecting_" + address));
    IndexController *controller = _app->context().registry()->find<IndexController>();
    // The phone is still remembered after the reconnect is stopped; only its connected mark is
    // off.
    QVERIFY(!_app->context().registry()->find<RememberedPhones>()->find(address)->connected);
}

// The style's raised controls draw their shadow through two offscreen layers each (with a GPU
// or GL driver), a texture of the control and 100 px around it; the home page's own controls
// draw it directly.
void TestHomePage::drawsNoOffscreenLayer()
{
    QVERIFY(startWith({usbPhone, wifiPhone}));
    QTRY_VERIFY(item("deviceRow_R58M123ABC"));
    QStringList layered;
    // Walks the whole item tree with a stack instead of recursion. The visiting order has no
    // effect on the result.
    QList<QQuickItem *> pending{_app->window()->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem *next = pending.takeLast();
        pending += next->childItems();
        const auto *layer = next->property("layer").value<QObject *>();
        // An enabled layer with an effect draws offscreen (Qt 6.8's Material gives every pane's
        // background an effect that stays off while the pane is not raised).
        if (next->isVisible() && layer && layer->property("enabled").toBool() &&
            qvariant_cast<QQmlComponent *>(layer->property("effect"))) {
            // A background item is a child of its control, so the parent is what gets named in the
            // report.
            const QQuickItem *control = next->parentItem() ? next->parentItem() : next;
            layered << QString::fromLatin1(control->metaObject()->className()) + " " +
                           control->objectName();
        }
    }
    // The message lists every layered control, so one run shows them all.
    QVERIFY2(layered.isEmpty(), qPrintable(layered.join(", ")));
}

void TestHomePage::layoutFollowsTheWindow_data()
{
    // The rows sit on both sides of each limit. 600 wide is small although its height is modest,
    // so width alone decides there. At 601 wide, 961 high is large and 962 is not, which fits a
    // height limit of 1.6 times the width: 601 × 1.6 = 961.6.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("large");
    QTest::newRow("600 wide") << QSize(600, 700) << false;
    QTest::newRow("601 x 961") << QSize(601, 961) << true;
    QTest::newRow("601 x 962") << QSize(601, 962) << false;
    QTest::newRow("splash size") << QSize(1200, 680) << true;
}

void TestHomePage::layoutFollowsTheWindow()
{
    QFETCH(QSize, size);
    QFETCH(bool, large);
    QVERIFY(startWith({usbPhone}));
    QQuickWindow *window = _app->window();
    // The window's own minimum size could otherwise stop it from shrinking to the tested sizes.
    window->setMinimumSize(QSize(0, 0));
    window->resize(size);
    // Resizing may take effect later, so the layout's size is awaited before its choice is read.
    QTRY_COMPARE(item("responsiveLayout")->size().toSize(), size);
    QCOMPARE(item("responsiveLayout")->property("large").toBool(), large);
    QTRY_VERIFY(item(large ? "largeScreen" : "smallScreen"));
    QVERIFY(!item(large ? "smallScreen" : "largeScreen"));
    // The content is the same in both.
    QTRY_VERIFY(item("deviceRow_R58M123ABC"));
    QVERIFY(item("screenCastButton"));
}

// A QML window needs a GUI application object, which this macro creates. The moc file is included
// below because the class is declared in a source file.
QTEST_MAIN(TestHomePage)
#include "test_home_page.moc"
