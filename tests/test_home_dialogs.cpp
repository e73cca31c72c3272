/*
 * Runs the real application against doubles of adb and scrcpy and checks three dialogs through
 * real clicks, displayed text, the key-value store and the recorded tool calls. A test sets up a
 * DoubleSandbox with twoPhones, starts an AppHarness on it with a chosen store, then opens a
 * dialog through openDialog or by clicking in a device row. The sandbox comes first because the
 * application starts the tools from it, and it outlives the harness. The delays given to twoPhones
 * decide what can be seen while a tool is still working, so the waits and the plain checks depend
 * on them.
 */
#include "app_harness.h"
#include "double_sandbox.h"

#include "adb/connect_info.h"
#include "modules/index/encoder_choices.h"
#include "modules/index/index_controller.h"
#include "modules/index/phone_cast_choices.h"
#include "storage/key_value_store.h"
#include "utils/service_registry.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Names the statically linked plugin so that the linker keeps it; the dialogs are loaded by
// openDialog from qrc:/Pelmora/.
Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace {
// The colon is what tells the two serials apart in device(): a serial without one counts as the
// cable phone. Both values also appear as literal text in the adb listing and in the store keys,
// so a change here must be made there too.
const QString usbSerial = QStringLiteral("R58M123ABC");
const QString wifiSerial = QStringLiteral("192.168.1.20:5555");

// Two video and two audio encoders, with CRLF line ends and section headings as noise to be
// skipped. A line becomes one choice made of codec and encoder: --video-codec=h265 with
// --video-encoder=c2.qti.hevc.encoder is offered as "h265 : c2.qti.hevc.encoder".
const QString encoderListing = QStringLiteral(
    "[server] INFO: List of video encoders:\r\n"
    "    --video-codec=h264 --video-encoder=c2.qti.avc.encoder         (hw) [vendor]\r\n"
    "    --video-codec=h265 --video-encoder=c2.qti.hevc.encoder        (hw) [vendor]\r\n"
    "[server] INFO: List of audio encoders:\r\n"
    "    --audio-codec=opus --audio-encoder=c2.android.opus.encoder    (sw)\r\n"
    "    --audio-codec=aac --audio-encoder=c2.android.aac.encoder      (sw)\r\n");

// Two phones: one by cable, one over Wi-Fi. scrcpy lists the cable phone's encoders a little
// late, so the dialog is seen before and after; adb answers a disconnect a little late too.
void twoPhones(DoubleSandbox &box, int listingDelayMs = 600, int disconnectDelayMs = 300)
{
    box.installAdb();
    box.installScrcpy();
    // Only the cable phone has a rule for --list-encoders. The same question for the Wi-Fi phone
    // falls to the last scrcpy rule and gets empty output, which the tests use as a phone that
    // offers no encoders. The adb rule with the "-s" prefix likewise answers per-device commands
    // with nothing.
    box.setScenario({
        {"adb",
         QJsonArray{
             DoubleSandbox::rule(
                 {"devices", "-l"},
                 "List of devices attached\n"
                 "R58M123ABC device usb:1-1 product:a52 model:SM_A525F device:a52q transport_id:1\n"
                 "192.168.1.20:5555 device product:p7 model:Pixel_7 device:panther "
                 "transport_id:2\n\n"),
             QJsonObject{{"args", QJsonArray{"disconnect", wifiSerial}},
                         {"stdout", "disconnected 192.168.1.20:5555\n"},
                         {"delayMs", disconnectDelayMs}},
             QJsonObject{{"prefix", QJsonArray{"-s"}}, {"stdout", ""}},
         }},
        {"scrcpy",
         QJsonArray{
             QJsonObject{{"args", QJsonArray{"-s", usbSerial, "--list-encoders"}},
                         {"stdout", encoderListing},
                         {"delayMs", listingDelayMs}},
             QJsonObject{{"stdout", ""}},
         }},
    });
    // Has to happen before the application starts, since the doubles are found through this
    // process's own surroundings; every test therefore calls twoPhones before it builds its
    // AppHarness.
    box.applyToCurrentProcess();
}

ConnectInfo device(const QString &serial, const QString &model)
{
    return ConnectInfo{serial, true, model, !serial.contains(u':')};
}

} // namespace

// The home page's three dialogs in the running application: the shortcut sheet, the per-device
// encoder choice and the Wi-Fi disconnect question.
// scrcpy's calls less the version question asked in the background at start-up.
class TestHomeDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for
    // the slot of the same name. A test with such a table runs once per row, each time with a
    // fresh sandbox and application.
    void shortcutSheet_data();
    void shortcutSheet();
    void castSettingsShowsTheStoredChoiceOnceListed();
    void castSettingsChooseAndClear();
    void castSettingsWithoutEncodersCannotOpen();
    void choicesStayWithTheirDevice();
    void disconnectAsksThenDisconnects_data();
    void disconnectAsksThenDisconnects();
    void lateDisconnectLeavesTheNextQuestionOpen();
    void disconnectEndingAfterTheWindowIsGone();
    void disconnectCancelAndOutside();
    void openedFromTheHomePage();

private:
    // Gives back false instead of asserting, because a QVERIFY inside a helper would only leave
    // the helper; the caller's own QVERIFY ends the test.
    bool startApp(AppHarness &app, const QByteArray &store = "{}");
    // Returns null when the dialog cannot be created or does not finish opening in time. The
    // window owns the dialog, so the pointer is valid only as long as the harness lives.
    QObject *openDialog(AppHarness &app, const QString &file, const ConnectInfo &info);
};

bool TestHomeDialogs::startApp(AppHarness &app, const QByteArray &store)
{
    // The store is written before start() so that the language and the saved encoder choices are
    // already there when the application comes up.
    app.writeStore(store);
    if (!app.start() || !app.waitForRoute(QStringLiteral("/index")))
        return false;
    // Let the splash's hand-over transition end.
    QQuickItem *stack = app.findByName(QStringLiteral("pageStack"));
    // A missing stack gives false at once; otherwise the wait lasts up to three seconds. Clicks
    // sent during the transition could land on a page that is still moving.
    return stack && QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, 3000);
}

QObject *TestHomeDialogs::openDialog(AppHarness &app, const QString &file, const ConnectInfo &info)
{
    // The component is local and goes at the end of this function, while the dialog made from it
    // lives on under the window.
    QQmlComponent component(&app.engine(), QUrl(QStringLiteral("qrc:/Pelmora/") + file));
    // Creation is split in two so that the initial properties can be set in between:
    // setInitialProperties works only after beginCreate and before completeCreate, and required
    // properties must have their values by then.
    QObject *dialog = component.beginCreate(app.engine().rootContext());
    if (!dialog) {
        qWarning() << component.errorString();
        return nullptr;
    }
    // This is ownership only: the dialog is destroyed with the window. Where it is shown is
    // decided by the separate "parent" property below, which takes the window's content item.
    dialog->setParent(app.window());
    // As the home page builds them: its controller's parts set at creation.
    IndexController *home = app.context().registry()->find<IndexController>();
    QVariantMap properties{
        {QStringLiteral("parent"), QVariant::fromValue(app.window()->contentItem())},
        {QStringLiteral("device"), QVariant::fromValue(info)}};
    // The disconnect dialog takes the whole controller, the other two take its encoder and phone
    // choices. A name the dialog does not declare would be reported as an error, so the sets are
    // kept apart.
    if (file == QStringLiteral("DisconnectDialog.qml")) {
        properties.insert(QStringLiteral("controller"), QVariant::fromValue(home));
    } else {
        properties.insert(QStringLiteral("encoders"), QVariant::fromValue(home->encoders()));
        properties.insert(QStringLiteral("phoneChoices"),
                          QVariant::fromValue(home->phoneCastChoices()));
    }
    component.setInitialProperties(dialog, properties);
    component.completeCreate();
    QMetaObject::invokeMethod(dialog, "open");
    // "opened" turns true only after the enter transition, later than "visible", so a caller gets
    // a dialog that is in its final place and can be clicked.
    if (!QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 3000))
        return nullptr;
    return dialog;
}

void TestHomeDialogs::shortcutSheet_data()
{
    // The columns must match the QFETCH names and types in shortcutSheet, and each row streams its
    // values in this order.
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QString>("firstTitle");
    QTest::addColumn<QString>("firstAction");
    QTest::addColumn<QString>("fullscreenAction");
    QTest::addColumn<QString>("rotateAction");
    QTest::addColumn<QString>("lastAction");

    QTest::newRow("English") << QByteArray(R"({"language": "en_US"})") << "Release mouse: "
                             << "Win or Right ALT"
                             << "Right ALT + F" << QStringLiteral("Right ALT + \u2190/\u2192")
                             << "Install APK";
    // Not everything is translated: in "Win or 右Alt" only the name of the key changes, and the
    // title keeps a full-width colon. The arrows are the same in both rows.
    QTest::newRow("Chinese") << QByteArray(R"({"language": "zh_CN"})")
                             << QStringLiteral("释放鼠标：") << QStringLiteral("Win or 右Alt")
                             << QStringLiteral("右Alt + F")
                             << QStringLiteral("右Alt + \u2190/\u2192")
                             << QStringLiteral("安装 APK");
}

void TestHomeDialogs::shortcutSheet()
{
    QFETCH(QByteArray, store);
    QFETCH(QString, firstTitle);
    QFETCH(QString, firstAction);
    QFETCH(QString, fullscreenAction);
    QFETCH(QString, rotateAction);
    QFETCH(QString, lastAction);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    twoPhones(box);
    AppHarness app(box);
    QVERIFY(startApp(app, store));
    QObject *sheet =
        openDialog(app, QStringLiteral("ShortcutSheet.qml"), device(usbSerial, "SM_A525F"));
    QVERIFY(sheet);

    const QVariantList entries = sheet->property("entries").toList();
    // A fixed size guards the fixed positions read below, 0 to 15; a shortcut added or moved in
    // the sheet means new numbers here.
    QCOMPARE(entries.size(), 16);
    // The entries hold their titles in English in both languages, so this text does not come from
    // the row. The actions, in contrast, are already in the chosen language. The translated title
    // is looked for on screen further down.
    QCOMPARE(entries.at(0).toMap().value("title").toString(), QStringLiteral("Release mouse: "));
    QCOMPARE(entries.at(15).toMap().value("title").toString(),
             QStringLiteral("Drag & drop APK file: "));
    QCOMPARE(entries.at(0).toMap().value("action").toString(), firstAction);
    QCOMPARE(entries.at(2).toMap().value("action").toString(), fullscreenAction);
    QCOMPARE(entries.at(3).toMap().value("action").toString(), rotateAction);
    // Only the last character is compared, so the key name before the arrow may differ with the
    // language and the check needs no column of its own.
    QCOMPARE(entries.at(10).toMap().value("action").toString().right(1), QStringLiteral("\u2191"));
    QCOMPARE(entries.at(11).toMap().value("action").toString().right(1), QStringLiteral("\u2193"));
    QCOMPARE(entries.at(15).toMap().value("action").toString(), lastAction);
    // Shown: the translated title beside its action.
    QVERIFY(app.findByText(firstTitle));
    QVERIFY(app.findByText(firstAction));
    QQuickItem *ok = app.findByName(QStringLiteral("shortcutOk"));
    QVERIFY(ok);
    QCOMPARE(ok->property("text").toString(), QStringLiteral("Ok"));

    app.click(ok);
    QTRY_VERIFY(!sheet->property("visible").toBool());
}

void TestHomeDialogs::castSettingsShowsTheStoredChoiceOnceListed()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    // The listing is held back for 1200 ms, twice the usual delay, to leave time for the checks of
    // the hint and the disabled box before the encoders arrive.
    twoPhones(box, 1200);
    AppHarness app(box);
    // The key is the serial followed by "_videoEncoder", and the value must be spelled exactly as
    // the list will offer it, otherwise the hint stays even after the listing.
    QVERIFY(startApp(app, R"({"R58M123ABC_videoEncoder": "h265 : c2.qti.hevc.encoder"})"));
    QObject *dialog =
        openDialog(app, QStringLiteral("CastSettingsDialog.qml"), device(usbSerial, "SM_A525F"));
    QVERIFY(dialog);
    // The listing is under way; the stored choice waits for it behind the hint.
    QTRY_COMPARE(box.scrcpyCasts(), (QList<QStringList>{{"-s", usbSerial, "--list-encoders"}}));
    QQuickItem *video = app.findByName(QStringLiteral("videoEncoderDropdownCombo"));
    QQuickItem *audio = app.findByName(QStringLiteral("audioEncoderDropdownCombo"));
    QVERIFY(video && audio);
    // Plain comparisons, not waiting ones: they describe the state before the listing ends, and a
    // wait could run past it.
    QCOMPARE(video->property("displayText").toString(), QStringLiteral("Select Video Encoder"));
    QCOMPARE(audio->property("displayText").toString(), QStringLiteral("Select Audio Codec"));
    QVERIFY(!video->isEnabled());

    // The default wait of five seconds is well above the 1200 ms delay. The box turns from hint to
    // stored choice without a click.
    QTRY_COMPARE(video->property("displayText").toString(),
                 QStringLiteral("h265 : c2.qti.hevc.encoder"));
    QVERIFY(video->isEnabled());
    QCOMPARE(video->property("count").toInt(), 2);
    // No audio choice is stored, so the hint stays although two audio encoders are now listed:
    // nothing is picked on the user's behalf.
    QCOMPARE(audio->property("displayText").toString(), QStringLiteral("Select Audio Codec"));

    app.click(app.findByName(QStringLiteral("castSettingsOk")));
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

void TestHomeDialogs::castSettingsChooseAndClear()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    // With no delay the listing comes back as soon as possible, as this test is about choosing and
    // not about the wait.
    twoPhones(box, 0);
    AppHarness app(box);
    QVERIFY(startApp(app, R"({"language": "zh_CN"})"));
    QObject *dialog =
        openDialog(app, QStringLiteral("CastSettingsDialog.qml"), device(usbSerial, "SM_A525F"));
    QVERIFY(dialog);
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("投屏设置"));
    QQuickItem *audio = app.findByName(QStringLiteral("audioEncoderDropdownCombo"));
    QVERIFY(audio);
    QTRY_VERIFY(audio->isEnabled());
    QCOMPARE(audio->property("displayText").toString(), QStringLiteral("选择音频编解码器"));

    app.click(audio);
    // The popup is a QObject and not an item, so it is reached through the box's property instead
    // of a lookup by item name.
    QObject *popup = audio->property("popup").value<QObject *>();
    QTRY_VERIFY(popup->property("opened").toBool());
    QQuickItem *aac = app.findByText(QStringLiteral("aac : c2.android.aac.encoder"));
    QVERIFY(aac);
    app.click(aac);
    QTRY_VERIFY(!popup->property("visible").toBool());
    KeyValueStore *store = app.context().store();
    // The choice is in the store as soon as the popup has closed, before the dialog is confirmed:
    // the OK button has no part in saving it.
    QCOMPARE(store->read("R58M123ABC_audioEncoder").toString(),
             QStringLiteral("aac : c2.android.aac.encoder"));
    QCOMPARE(audio->property("displayText").toString(),
             QStringLiteral("aac : c2.android.aac.encoder"));

    app.click(app.findByName(QStringLiteral("clearAudioEncoder")));
    QTRY_COMPARE(audio->property("displayText").toString(), QStringLiteral("选择音频编解码器"));
    // Clearing keeps the key and sets its value to null. read() alone could not show the
    // difference between a null value and a missing key, hence the look at the snapshot.
    QVERIFY(store->snapshot().contains("R58M123ABC_audioEncoder"));
    QVERIFY(store->snapshot().value("R58M123ABC_audioEncoder").isNull());
    QVERIFY(dialog->property("visible").toBool()); // choosing and clearing do not close it
}

void TestHomeDialogs::castSettingsWithoutEncodersCannotOpen()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    twoPhones(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    // The Wi-Fi phone's listing prints nothing.
    QObject *dialog =
        openDialog(app, QStringLiteral("CastSettingsDialog.qml"), device(wifiSerial, "Pixel_7"));
    QVERIFY(dialog);
    IndexController *controller = app.context().registry()->find<IndexController>();
    // Waits for the map to hold an entry for this phone, which marks the listing as finished.
    // Without it, the disabled box below could simply be one whose encoders have not arrived yet.
    QTRY_VERIFY(controller->encoders()->deviceEncodersMap().contains(wifiSerial));
    QQuickItem *video = app.findByName(QStringLiteral("videoEncoderDropdownCombo"));
    QVERIFY(!video->isEnabled());
    // A click is delivered at once, and a popup opens within it when it opens at all.
    app.click(video);
    QVERIFY(!video->property("popup").value<QObject *>()->property("visible").toBool());
    QCOMPARE(video->property("displayText").toString(), QStringLiteral("Select Video Encoder"));

    // A click outside closes the dialog.
    QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

void TestHomeDialogs::choicesStayWithTheirDevice()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    twoPhones(box, 0);
    AppHarness app(box);
    // The Wi-Fi phone starts with a stored encoder that no listing here offers. It serves twice:
    // it must survive a choice made for the cable phone, and later it must not be shown as if it
    // could be chosen.
    QVERIFY(startApp(app, R"({"192.168.1.20:5555_videoEncoder": "h264 : other.encoder"})"));
    QObject *first =
        openDialog(app, QStringLiteral("CastSettingsDialog.qml"), device(usbSerial, "SM_A525F"));
    QVERIFY(first);
    QQuickItem *video = app.findByName(QStringLiteral("videoEncoderDropdownCombo"));
    QTRY_VERIFY(video->isEnabled());
    app.click(video);
    QTRY_VERIFY(app.findByText(QStringLiteral("h264 : c2.qti.avc.encoder")));
    app.click(app.findByText(QStringLiteral("h264 : c2.qti.avc.encoder")));
    KeyValueStore *store = app.context().store();
    QTRY_COMPARE(store->read("R58M123ABC_videoEncoder").toString(),
                 QStringLiteral("h264 : c2.qti.avc.encoder"));
    // Both keys end in "_videoEncoder" and differ only in the serial, so a write under the wrong
    // serial would show up here.
    QCOMPARE(store->read("192.168.1.20:5555_videoEncoder").toString(),
             QStringLiteral("h264 : other.encoder"));
    app.click(app.findByName(QStringLiteral("castSettingsOk")));
    // Both dialogs are built from the same QML file and hold items with the same object names, so
    // the first is out of view before the second is opened and searched.
    QTRY_VERIFY(!first->property("visible").toBool());

    // The second phone's dialog shows its own choice; it does not offer it, so the hint shows.
    QObject *second =
        openDialog(app, QStringLiteral("CastSettingsDialog.qml"), device(wifiSerial, "Pixel_7"));
    QVERIFY(second);
    IndexController *controller = app.context().registry()->find<IndexController>();
    // The controller keeps the stored value as it is, even though the box shows the hint: an
    // encoder that is not offered is hidden, not erased.
    QCOMPARE(controller->encoders()->videoEncoder(),
             std::optional<QString>("h264 : other.encoder"));
    QQuickItem *secondVideo = app.findByName(QStringLiteral("videoEncoderDropdownCombo"));
    QCOMPARE(secondVideo->property("displayText").toString(),
             QStringLiteral("Select Video Encoder"));
}

void TestHomeDialogs::disconnectAsksThenDisconnects_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question");
    QTest::newRow("English") << QByteArray("{}") << "Pixel_7"
                             << "Disconnect WiFi"
                             << "Are you sure you want to disconnect WiFi for device Pixel_7?";
    // "unknown" is passed through as an ordinary model name; the question has no special wording
    // for it.
    QTest::newRow("English, unknown model")
        << QByteArray("{}") << "unknown"
        << "Disconnect WiFi"
        << "Are you sure you want to disconnect WiFi for device unknown?";
    // In this language the model stands at the end of the sentence, so the dialog has to fill it
    // into a translated pattern and cannot append it to a fixed beginning.
    QTest::newRow("Chinese") << QByteArray(R"({"language": "zh_TW"})") << "Pixel_7"
                             << QStringLiteral("中斷 WiFi 連線")
                             << QStringLiteral("確定要中斷以下裝置的 WiFi 連線 Pixel_7?");
}

void TestHomeDialogs::disconnectAsksThenDisconnects()
{
    QFETCH(QByteArray, store);
    QFETCH(QString, model);
    QFETCH(QString, title);
    QFETCH(QString, question);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    twoPhones(box);
    AppHarness app(box);
    QVERIFY(startApp(app, store));
    QObject *dialog =
        openDialog(app, QStringLiteral("DisconnectDialog.qml"), device(wifiSerial, model));
    QVERIFY(dialog);
    QCOMPARE(dialog->property("title").toString(), title);
    QQuickItem *text = app.findByName(QStringLiteral("disconnectQuestion"));
    QVERIFY(text);
    QCOMPARE(text->property("text").toString(), question);
    // "Disconnect" comes before "Cancel".
    QQuickItem *disconnect = app.findByName(QStringLiteral("disconnectButton"));
    QQuickItem *cancel = app.findByName(QStringLiteral("disconnectCancel"));
    QVERIFY(disconnect->mapToScene({}).x() < cancel->mapToScene({}).x());

    app.click(disconnect);
    // It stays open while adb disconnects, then closes.
    QTRY_COMPARE(box.callsOf("adb").count(QStringList{"disconnect", wifiSerial}), 1);
    // Checked directly after the call is seen, within the 300 ms that adb takes to answer; a
    // longer pause before this line would let the dialog close first.
    QVERIFY(dialog->property("visible").toBool());
    QTRY_VERIFY(!dialog->property("visible").toBool());
    // The message may be the last log line or an earlier one. Joined lines have a newline between
    // them but none after the last, so the last line is tested by its ending and the others by the
    // text plus newline. The newline also makes sure that the line ends with the serial.
    QVERIFY(app.logLines().last().endsWith(QStringLiteral(": Disconnecting device: ") + model +
                                           QStringLiteral(": ") + wifiSerial) ||
            app.logLines().join(u'\n').contains(QStringLiteral(": Disconnecting device: ") + model +
                                                QStringLiteral(": ") + wifiSerial + u'\n'));
}

// The window goes, and its QML engine with it, while adb is still disconnecting: adb's late
// answer has nobody left to call back, rather than calling into the engine that is gone.
void TestHomeDialogs::disconnectEndingAfterTheWindowIsGone()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    // The 600 is the usual listing delay, given only to reach the third argument. The 1500 ms for
    // disconnect leave time to tear down the application while adb is still running.
    twoPhones(box, 600, 1500);
    // Held by pointer so that the application can be destroyed in the middle of the test while the
    // sandbox stays and goes on recording calls.
    auto app = std::make_unique<AppHarness>(box);
    QVERIFY(startApp(*app, "{}"));
    QObject *dialog =
        openDialog(*app, QStringLiteral("DisconnectDialog.qml"), device(wifiSerial, "Pixel_7"));
    QVERIFY(dialog);
    app->click(app->findByName(QStringLiteral("disconnectButton")));
    QTRY_COMPARE(box.callsOf("adb").count(QStringList{"disconnect", wifiSerial}), 1);
    // Proves that the call is still running at this point; if it had ended already, the reset
    // below would test nothing.
    QVERIFY(!box.callsEnded("adb", {"disconnect", wifiSerial}));
    app.reset();
    // No result is compared after this: the test passes if the process gets through the late end
    // of adb without crashing.
    QTRY_VERIFY_WITH_TIMEOUT(box.callsEnded("adb", {"disconnect", wifiSerial}), 10000);
    // Whatever the end set off has run by now.
    QCoreApplication::processEvents();
}

void TestHomeDialogs::disconnectCancelAndOutside()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    twoPhones(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QObject *dialog =
        openDialog(app, QStringLiteral("DisconnectDialog.qml"), device(wifiSerial, "Pixel_7"));
    QVERIFY(dialog);
    app.click(app.findByName(QStringLiteral("disconnectCancel")));
    QTRY_VERIFY(!dialog->property("visible").toBool());

    // Closed by a click outside while the disconnection still runs: it is not closed twice and
    // the disconnection still finishes.
    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(dialog->property("opened").toBool());
    // The spy is made after the reopening, so the close caused by Cancel is not counted. The
    // signal is given in its string form because the dialog is known here only as a QObject.
    QSignalSpy closed(dialog, SIGNAL(closed()));
    app.click(app.findByName(QStringLiteral("disconnectButton")));
    QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTRY_COMPARE(closed.count(), 1);
    QTRY_COMPARE(box.callsOf("adb").count(QStringList{"disconnect", wifiSerial}), 1);
    QTRY_VERIFY_WITH_TIMEOUT(box.callsEnded("adb", {"disconnect", wifiSerial}), 10000);
    // Gives the handling of adb's answer time to run before counting again; a second close would
    // come only from there, so counting right away could miss it.
    app.settle();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!dialog->property("visible").toBool());
}

namespace {
// Searches depth first below one item and returns the first match. It is needed because the
// buttons have the same object name in both device rows, so a search of the whole window could not
// say whose button it found.
QQuickItem *childNamed(QQuickItem *item, const QString &name)
{
    // A hidden item ends the search for its whole subtree. A null item gives null, so a failed
    // lookup can be passed in as it is.
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = childNamed(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

void TestHomeDialogs::openedFromTheHomePage()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    twoPhones(box, 0);
    AppHarness app(box);
    QVERIFY(startApp(app, R"({"192.168.1.20:5555_audioEncoder": "aac : c2.android.aac.encoder"})"));
    QTRY_VERIFY(app.findByName(QStringLiteral("deviceRow_") + usbSerial));
    QQuickItem *usbRow = app.findByName(QStringLiteral("deviceRow_") + usbSerial);
    QQuickItem *wifiRow = app.findByName(QStringLiteral("deviceRow_") + wifiSerial);
    // Only the first row is waited for: both phones come from the same adb listing, so the second
    // is expected to be there with it.
    QVERIFY(usbRow && wifiRow);
    IndexController *controller = app.context().registry()->find<IndexController>();

    // The one dialog of the page, told its device each time: every opening lists that device.
    app.click(childNamed(usbRow, QStringLiteral("castSettingsButton")));
    QTRY_VERIFY(controller->encoders()->deviceEncodersMap().contains(usbSerial));
    // Dialogs are popups, not items: found among the window's objects.
    QObject *dialog = app.window()->findChild<QObject *>(QStringLiteral("castSettingsDialog"));
    QVERIFY(dialog);
    QTRY_COMPARE(
        app.findByName(QStringLiteral("videoEncoderDropdownCombo"))->property("count").toInt(), 2);
    app.click(app.findByName(QStringLiteral("castSettingsOk")));
    QTRY_VERIFY(!dialog->property("visible").toBool());

    app.click(childNamed(wifiRow, QStringLiteral("castSettingsButton")));
    QTRY_VERIFY(controller->encoders()->deviceEncodersMap().contains(wifiSerial));
    QCOMPARE(controller->encoders()->audioEncoder(),
             std::optional<QString>("aac : c2.android.aac.encoder"));
    // The whole list is compared, so one listing per opening, in this order and with no other
    // scrcpy call, is what passes.
    QCOMPARE(box.scrcpyCasts(), (QList<QStringList>{{"-s", usbSerial, "--list-encoders"},
                                                    {"-s", wifiSerial, "--list-encoders"}}));
    // Nothing listed for this phone: both boxes closed, with their hints.
    QQuickItem *video = app.findByName(QStringLiteral("videoEncoderDropdownCombo"));
    // Has to wait, since the same box held the cable phone's two encoders a moment ago and must
    // drop to zero.
    QTRY_COMPARE(video->property("count").toInt(), 0);
    QVERIFY(!video->isEnabled());
    QTest::keyClick(app.window(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());

    app.click(childNamed(wifiRow, QStringLiteral("wifiButton")));
    // Looked up a single time, so the dialog must exist when the click returns; the wait on the
    // next line covers only its opening.
    QObject *disconnect = app.window()->findChild<QObject *>(QStringLiteral("disconnectDialog"));
    QTRY_VERIFY(disconnect && disconnect->property("opened").toBool());
    QCOMPARE(app.findByName(QStringLiteral("disconnectQuestion"))->property("text").toString(),
             QStringLiteral("Are you sure you want to disconnect WiFi for device Pixel_7?"));
    app.click(app.findByName(QStringLiteral("disconnectButton")));
    QTRY_VERIFY(!disconnect->property("visible").toBool());
    // Needs no wait: the dialog closes itself only after adb has answered, so the call is already
    // on record.
    QCOMPARE(box.callsOf("adb").count(QStringList{"disconnect", wifiSerial}), 1);
}

void TestHomeDialogs::lateDisconnectLeavesTheNextQuestionOpen()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    twoPhones(box);
    AppHarness app(box);
    QVERIFY(startApp(app, "{}"));
    QObject *dialog =
        openDialog(app, QStringLiteral("DisconnectDialog.qml"), device(wifiSerial, "Pixel_7"));
    QVERIFY(dialog);
    app.click(app.findByName(QStringLiteral("disconnectButton")));
    QTRY_COMPARE(box.callsOf("adb").count(QStringList{"disconnect", wifiSerial}), 1);
    // Put away while adb is still at work, then opened for another phone.
    QMetaObject::invokeMethod(dialog, "close");
    QTRY_VERIFY(!dialog->property("visible").toBool());
    // The dialog object is reused with another device, as on the home page. This address is not in
    // the adb listing, which does not matter: the dialog works from the ConnectInfo it is given.
    dialog->setProperty("device", QVariant::fromValue(device("192.168.1.30:5555", "Tab")));
    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(dialog->property("opened").toBool());
    // The first disconnect ends (adb answers after 300 ms); the second question stays.
    QTRY_VERIFY_WITH_TIMEOUT(box.callsEnded("adb", {"disconnect", wifiSerial}), 10000);
    // Lets the end of the first disconnect be handled completely; only then does a dialog that is
    // still visible show that the late answer left it alone.
    app.settle();
    QVERIFY(dialog->property("visible").toBool());
    QCOMPARE(app.findByName(QStringLiteral("disconnectQuestion"))->property("text").toString(),
             QStringLiteral("Are you sure you want to disconnect WiFi for device Tab?"));
}

// Supplies main() with an application object and runs the slots in the order they are declared.
// The moc include below it is needed because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_MAIN(TestHomeDialogs)
#include "test_home_dialogs.moc"
