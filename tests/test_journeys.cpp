/*
 * Plays complete user journeys in the running application and compares the exact argument lists
 * that the doubles of adb and scrcpy recorded. scenario() describes four devices to the doubles,
 * startApp() loads that script and brings the application up to the home page, and select() and
 * press() act on it by object name. Results are read from the sandbox's journal, the settings
 * store, the current route or the latest notice. Within a test the sandbox outlives the
 * application, so a second startApp() continues with the settings of the first run.
 */
#include "app_harness.h"
#include "double_sandbox.h"
#include "utils/platform.h"

#include "message/message.h"
#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"
#include "router/router.h"
#include "storage/key_value_store.h"
#include "utils/app_messenger.h"
#include "utils/service_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

// Whole journeys through the real pages, controllers and start-up, with the tool double as the
// phones, adb and scrcpy. Each ends in what adb and scrcpy were asked, or in what the user saw.
namespace {

const char *const a15 = "R5CX15"; // USB, Android 15, companion app installed and running
const char *const a14 = "P14";    // USB, Android 14, no companion app
const char *const wifi = "192.168.1.57:5555"; // over Wi-Fi, Android 14, app installed and running
const char *const pkg = "com.tessvane.master";

QJsonObject rule(const QStringList &args, const QString &out, int exit = 0)
{
    return DoubleSandbox::rule(args, out, exit);
}

// Builds the answers of one phone, narrow rules first and catch-alls last. `app` decides both
// whether the package is found and whether its processes are in the process list. An empty `ip`
// leaves the address rule out, so that question gets the general answer without an address.
QJsonArray phoneRules(const QString &serial, int sdk, bool app, const QString &ip)
{
    // The commands below must be split into words just as the application passes them: "wm size"
    // is one argument, while "ip addr show wlan0" is four.
    const QStringList sh{"-s", serial, "shell"};
    QJsonArray rules{
        rule(sh + QStringList{"getprop ro.build.version.sdk"}, QString::number(sdk) + "\n"),
        rule(sh + QStringList{"wm size"}, "Physical size: 1080x2400\n"),
        rule(sh + QStringList{"wm density"}, "Physical density: 420\n"),
        rule(sh + QStringList{"ps"},
             app ? QStringLiteral(
                       "u0_a1 1 2 S com.tessvane.master\nu0_a1 3 2 S com.tessvane.core:i\n")
                 : QStringLiteral("root 1 0 S init\n")),
    };
    if (!ip.isEmpty())
        rules.append(rule(sh + QStringList{"ip", "addr", "show", "wlan0"},
                          "    inet " + ip + "/24 brd x\n"));
    // With the app installed, the first package check succeeds and the others are not needed.
    // Without it, this catch-all makes every shell question not answered above fail with exit code
    // 1, so each of the install checks comes back empty.
    if (app)
        rules.append(rule(sh + QStringList{"pm", "path", "--user", "0", pkg},
                          "package:/data/app/~~q/com.tessvane.master-1/base.apk\n"));
    else
        rules.append(
            QJsonObject{{"prefix", QJsonArray::fromStringList(sh)}, {"stdout", ""}, {"exit", 1}});
    // For a phone with the app, the remaining shell calls, such as the activation scripts, succeed
    // without output.
    rules.append(QJsonObject{{"prefix", QJsonArray::fromStringList(sh)}, {"stdout", ""}});
    // tcpip is not a shell command, so the shell catch-all does not cover it.
    rules.append(QJsonObject{{"prefix", QJsonArray{"-s", serial, "tcpip"}},
                             {"stdout", "restarting in TCP mode port: 5555\n"}});
    return rules;
}

// With `devices` false only the listing is empty; the rules of the phones stay in but are not
// asked for.
QJsonObject scenario(bool devices = true)
{
    QJsonArray adb;
    // The order here fixes the row indexes used by the tests: R5CX15 is 0, P14 is 1, the Wi-Fi
    // phone is 2 and LOCKED is 3. LOCKED gets no phone rules, as an unauthorized device cannot be
    // asked anything.
    adb.append(rule(
        {"devices", "-l"},
        devices ? QStringLiteral("List of devices attached\n"
                                 "R5CX15                 device usb:1-4 product:e3q model:SM_S928B "
                                 "device:e3q transport_id:1\n"
                                 "P14                    device usb:1-5 product:panther "
                                 "model:Pixel_7 device:panther transport_id:2\n"
                                 "192.168.1.57:5555      device product:op model:CPH2581 device:op "
                                 "transport_id:3\n"
                                 "LOCKED                 unauthorized usb:1-2 transport_id:4\n\n")
                : QStringLiteral("List of devices attached\n\n")));
    // The double takes one flat list. Every rule of a phone carries its serial, so the three sets
    // cannot answer for each other.
    for (const QJsonArray &rules :
         {phoneRules(a15, 35, true, "192.168.1.31"), phoneRules(a14, 34, false, "192.168.1.32"),
          phoneRules(wifi, 34, true, QString())}) {
        for (const QJsonValue &r : rules)
            adb.append(r);
    }
    // The answers are given in turn: the first connect is refused and the second succeeds, which
    // leads the Wi-Fi journey through the tcpip step in between.
    adb.append(QJsonObject{
        {"args", QJsonArray{"connect", "192.168.1.31:5555"}},
        {"responses",
         QJsonArray{QJsonObject{{"stdout",
                                 "failed to connect to '192.168.1.31:5555': Connection refused\n"},
                                {"exit", 1}},
                    QJsonObject{{"stdout", "connected to 192.168.1.31:5555\n"}}}}});
    adb.append(rule({"disconnect", wifi}, "disconnected 192.168.1.57:5555\n"));
    adb.append(rule({"kill-server"}, ""));
    // Two video encoders, so the settings dialog has two entries, h264 at index 0 and h265 at
    // index 1. The lines end in \r\n, and the \r must not get into the stored encoder name.
    const QString encoders = QStringLiteral(
        "scrcpy 3.1 <https://github.com/Genymobile/scrcpy>\r\n"
        "[server] INFO: List of video encoders:\r\n"
        "    --video-codec=h264 --video-encoder=c2.qti.avc.encoder            (hw) [vendor]\r\n"
        "    --video-codec=h265 --video-encoder=c2.qti.hevc.encoder           (hw) [vendor]\r\n"
        "[server] INFO: List of audio encoders:\r\n"
        "    --audio-codec=opus --audio-encoder=c2.android.opus.encoder       (sw)\r\n");
    // The encoder question comes first because it may also begin with -s. A cast prints one line
    // and ends at once, so the tests judge casts by their arguments and not by a running process.
    QJsonArray scrcpy{
        QJsonObject{{"argsContain", QJsonArray{"--list-encoders"}}, {"stdout", encoders}},
        QJsonObject{{"prefix", QJsonArray{"-s"}}, {"stdout", "INFO: Renderer: opengl\n"}},
    };
    // The sweep at close finds no adb of its own.
    return {{"adb", adb},
            {"scrcpy", scrcpy},
            {DoubleSandbox::sweepTools().lister, QJsonArray{QJsonObject{{"stdout", ""}}}}};
}

// Puts together the complete list expected for a cast. The lists are compared whole, so a missing,
// extra or moved option fails the test.
QStringList cast(const char *serial, const QStringList &list)
{
    return QStringList{"-s", serial} + list;
}

// The options that close every cast in these tests; whatever a test changes comes before them.
const QStringList tail{"--stay-awake", "--disable-screensaver", "--shortcut-mod=ralt"};

} // namespace

class TestJourneys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startWithoutDevicesPollsEveryThreeSeconds();
    void castsOnAndroid15();
    void androidWithoutTheAppLeadsToTheTutorial();
    void castOverASlowLinkWaitsOneRoundTrip();
    void activateAndDeactivate();
    void settingsSurviveARestartAndReachTheNextCast();
    void languageSwitchesAndBack();
    void encoderChoiceReachesTheNextCastOfThatDeviceOnly();
    void ownCastSettingsReachThatPhonesCastsOnly();
    void wifiConnectFromAUsbRowAndDisconnectFromAWifiRow();
    void closingTheWindowOnTheWifiScreenStopsAdb();

private:
    void startApp(bool devices = true);
    void select(const char *serial);
    void press(const QString &objectName);
    QList<QStringList> casts() const;
    QString notice() const { return _app->context().messenger()->text(); }

    // Declared before the application so that it is destroyed after it. Settings saved in one run
    // are still there for the next one in the same test.
    std::unique_ptr<DoubleSandbox> _box;
    std::unique_ptr<AppHarness> _app;
};

void TestJourneys::init()
{
    _box = std::make_unique<DoubleSandbox>(QStringLiteral(TOOL_DOUBLE_PATH));
    _box->installForApp();
}

void TestJourneys::cleanup()
{
    _app.reset();
    _box.reset();
}

// May be called again after `_app` has been reset. The checks return from this helper only, so a
// failed start is recorded but does not end the calling test.
void TestJourneys::startApp(bool devices)
{
    _box->setScenario(scenario(devices));
    _app = std::make_unique<AppHarness>(*_box);
    QVERIFY(_app->start());
    QVERIFY(_app->waitForRoute("/index"));
    // R5CX15 is first in the listing, so its row shows that the first poll has arrived. Without
    // devices there is no row to wait for.
    if (devices)
        QTRY_VERIFY(_app->findByName(QStringLiteral("deviceRow_") + QLatin1String(a15)));
}

// Clicks the row and returns at once; tests that depend on the new selection wait for the index
// themselves.
void TestJourneys::select(const char *serial)
{
    _app->click(_app->findByName(QStringLiteral("deviceRow_") + QLatin1String(serial)));
}

// Looks the item up once, without waiting, so it has to be on screen already. Callers wait first
// when a page or dialog has just been opened.
void TestJourneys::press(const QString &objectName)
{
    QQuickItem *item = _app->findByName(objectName);
    QVERIFY2(item, qPrintable(objectName));
    _app->click(item);
}

// Leaves out the encoder and version questions, which are scrcpy calls too but start no cast. The
// encoder question is matched by one word, since it has other arguments beside it; the version
// question is compared whole.
QList<QStringList> TestJourneys::casts() const
{
    QList<QStringList> result;
    for (const QStringList &call : _box->callsOf("scrcpy")) {
        if (!call.contains("--list-encoders") && call != QStringList{"--version"})
            result << call;
    }
    return result;
}

void TestJourneys::startWithoutDevicesPollsEveryThreeSeconds()
{
    startApp(false);
    QVERIFY(_app->findByName("emptyState"));
    QVERIFY(_app->findByText(trKey("No devices connected")));
    // Three listings three seconds apart need at least six seconds, more than the default wait of
    // five.
    QTRY_VERIFY_WITH_TIMEOUT(_box->callsOf("adb").size() >= 3, 10000);
    QList<qint64> times;
    for (const QJsonObject &call : _box->journal()) {
        // Start times in milliseconds, for listings only, so that the total can be compared with
        // all adb calls at the end.
        if (call.value("args").toArray() == QJsonArray{"devices", "-l"})
            times << call.value("t").toInteger();
    }
    QVERIFY(times.size() >= 3);
    // Two processes may start with different delays, so 200 ms of the 3000 are given away before a
    // gap counts as too short.
    for (int i = 1; i < times.size(); ++i)
        QVERIFY2(times.at(i) - times.at(i - 1) >= 2800,
                 qPrintable(QString::number(times.at(i) - times.at(i - 1))));
    // Nothing else was asked of adb.
    QCOMPARE(_box->callsOf("adb").size(), times.size());
}

void TestJourneys::castsOnAndroid15()
{
    startApp();
    // Nothing has been clicked: the first device is selected by itself, and the casts below go to
    // it.
    QCOMPARE(_app->context().registry()->find<IndexController>()->selectedIndex(), 0);

    press("screenCastButton");
    QTRY_COMPARE(casts().size(), 1);
    // These are the arguments with an empty settings store, and the other cast tests differ from
    // this list only in what they change.
    QCOMPARE(casts().last(), cast(a15, QStringList{"--max-size", "1920", "-b", "16M", "--max-fps",
                                                   "60", "--mouse-bind=++++", "-M", "-K", "-G"} +
                                           tail));
    QCOMPARE(notice(),
             trKey("Mouse") + "\n" + trKey("Please [Win] key on your keyboard release your mouse"));
    // scrcpy runs in its own folder, pointed at the adb beside it.
    const QJsonObject run = _box->journal().last();
    const QString scrcpyFolder = _box->root() + u'/' + DoubleSandbox::scrcpyFolderRelativePath();
    QCOMPARE(run.value("cwd").toString(), scrcpyFolder);
    // Start-up hangs the tools off the working directory in the platform's spelling, and the
    // adb beside scrcpy is joined with the platform's separator.
    const QString composedFolder =
        QDir::toNativeSeparators(_box->root()) + u'/' + DoubleSandbox::scrcpyFolderRelativePath();
    QCOMPARE(run.value("env").toObject().value("ADB").toString(),
             composedFolder + nativePathSeparator(hostPlatform()) +
                 executableName(hostPlatform(), QStringLiteral("adb")));

    // Dex: a virtual display sized from the 1200 x 680 window.
    press("dexButton");
    QTRY_COMPARE(casts().size(), 2);
    // The width is 1920 and the height keeps the window's shape: 1920 × 680 / 1200 = 1088. The
    // app's package is started on that display.
    QCOMPARE(casts().last(),
             cast(a15, QStringList{"--max-size", "1920", "-b", "16M", "--max-fps", "60",
                                   "--start-app=com.tessvane.master", "--new-display=1920x1088/363",
                                   "--mouse-bind=++++", "-M", "-K", "-G"} +
                           tail));

    press("controlOnlyButton");
    QTRY_COMPARE(casts().size(), 3);
    // Control without video drops the size, bitrate and frame rate options and keeps the window on
    // top instead.
    QCOMPARE(casts().last(), cast(a15, QStringList{"--no-video", "--mouse-bind=++++", "-M", "-K",
                                                   "-G", "--always-on-top"} +
                                           tail));

    // Dex on Android 14 is refused with a notice.
    select(a14);
    QTRY_COMPARE(_app->context().registry()->find<IndexController>()->selectedIndex(), 1);
    press("dexButton");
    // The phone reports SDK 34, while R5CX15, which was allowed above, reports 35.
    QTRY_COMPARE(notice(), trKey("Information") + "\n" + trKey("Require Android 15 or Above"));
    // The press has ended without a cast.
    QTRY_VERIFY(!_app->context().registry()->find<IndexController>()->property("dexBusy").toBool());
    // Still the three casts from before, so the refusal started nothing.
    QCOMPARE(casts().size(), 3);
}

void TestJourneys::androidWithoutTheAppLeadsToTheTutorial()
{
    startApp();
    select(a14);
    press("screenCastButton");
    // A missing companion app ends the press on the tutorial page instead of in a cast.
    QTRY_COMPARE(_app->context().router()->currentRoute(), QStringLiteral("/tutorial"));
    QCOMPARE(notice(), trKey("Pelmora App not found") + "\n" +
                           trKey("Please install the Pelmora App to your phone"));
    QVERIFY(casts().isEmpty());
    // All five checks were tried, in order.
    QStringList checks;
    for (const QStringList &call : _box->callsOf("adb")) {
        // A call reads "-s P14 shell pm …", so the serial is word 1 and the command is word 3. The
        // size test comes first because at() must not go past the end.
        if (call.size() > 3 && call.at(1) == a14 &&
            (call.at(3) == "pm" || call.at(3) == "cmd" || call.at(3) == "dumpsys"))
            checks << call.mid(3).join(' ');
    }
    QCOMPARE(checks, (QStringList{"pm path --user 0 com.tessvane.master",
                                  "pm list packages --user 0 com.tessvane.master",
                                  "cmd package list packages --user 0 com.tessvane.master",
                                  "pm list packages com.tessvane.master",
                                  "dumpsys package com.tessvane.master"}));
    // The process list asked alongside is ignored: once the press has ended, nothing was
    // launched or activated.
    QTRY_VERIFY(
        !_app->context().registry()->find<IndexController>()->property("screenCastBusy").toBool());
    for (const QStringList &call : _box->callsOf("adb")) {
        // value() gives an empty string for a call too short to have a second word, where at()
        // would not be allowed.
        if (call.value(1) != a14)
            continue;
        QVERIFY(!call.contains("am"));
        QVERIFY(
            !call.contains("sh /sdcard/Android/data/com.tessvane.master/files/exe/activate.sh"));
    }
}

void TestJourneys::castOverASlowLinkWaitsOneRoundTrip()
{
    startApp();
    // From now on every call to the Wi-Fi phone takes a slow round trip; generous, so that a
    // loaded machine starting the children late cannot blur one round trip into two.
    const int delay = 1500;
    // Takes the normal script apart and puts it back with a delay on the Wi-Fi phone's rules. The
    // serial is the second word both in "-s <serial>" and in "disconnect <serial>". The listing
    // does not name it, so polls stay fast.
    QJsonObject slow = scenario();
    QJsonArray rules;
    for (const QJsonValue &value : slow.value("adb").toArray()) {
        QJsonObject rule = value.toObject();
        const QJsonArray words =
            rule.contains("args") ? rule.value("args").toArray() : rule.value("prefix").toArray();
        if (words.size() > 1 && words.at(1).toString() == QLatin1String(wifi))
            rule.insert("delayMs", delay);
        rules.append(rule);
    }
    slow.insert("adb", rules);
    _box->setScenario(slow);
    select(wifi);
    QTRY_COMPARE(_app->context().registry()->find<IndexController>()->selectedIndex(), 2);
    // Cleared after the selection has settled, so that checks made before the press are not
    // counted.
    _box->clearJournal();

    press("screenCastButton");
    QTRY_COMPARE_WITH_TIMEOUT(casts().size(), 1, 10000);
    // -1 stands for "not seen yet". If scrcpy never ran, the last check below fails because -1 is
    // not in the expected span.
    qint64 first = -1;
    qint64 lastCheck = -1;
    qint64 scrcpyAt = -1;
    int processLists = 0;
    for (const QJsonObject &call : _box->journal()) {
        QStringList args;
        for (const QJsonValue &arg : call.value("args").toArray())
            args << arg.toString();
        const qint64 t = call.value("t").toInteger();
        // A version question has no -s in front, so it cannot be taken for the cast.
        if (call.value("tool") == "scrcpy" && args.value(0) == "-s")
            scrcpyAt = t;
        if (call.value("tool") != "adb" || args.value(1) != QLatin1String(wifi))
            continue;
        // "path" marks the question whether the app is installed, and "ps" the one whether it is
        // running. The earliest and latest start of the two show if they overlapped.
        if (args.contains("path") || args.contains("ps")) {
            first = first < 0 ? t : std::min(first, t);
            lastCheck = std::max(lastCheck, t);
        }
        processLists += args.contains("ps") ? 1 : 0;
    }
    QCOMPARE(processLists, 1);
    // Both checks were out before either answered, and scrcpy started within the second round
    // trip: asked one after another they would have taken three.
    QVERIFY2(lastCheck < first + delay,
             qPrintable(QStringLiteral("checks asked over %1 ms").arg(lastCheck - first)));
    // Taking the first check as 0, scrcpy has to start from 1500 up to 2999 ms: not before the
    // checks could answer, and not after another full delay.
    QVERIFY2(scrcpyAt >= first + delay && scrcpyAt < first + 2 * delay,
             qPrintable(QStringLiteral("scrcpy at %1 ms").arg(scrcpyAt - first)));
}

void TestJourneys::activateAndDeactivate()
{
    startApp();
    press("activateButton");
    // Compared straight after the press, without waiting: the notice does not depend on the script
    // finishing.
    QCOMPARE(notice(), trKey("Activating") + "\n" + trKey("It may take 30s"));
    press("deactivateButton");
    QCOMPARE(notice(), trKey("Deactivating") + "\n" + trKey("Please wait"));
    // The script call is one argument after "shell", just as the application hands it over.
    const QStringList activate{"-s", a15, "shell",
                               "sh /sdcard/Android/data/com.tessvane.master/files/exe/activate.sh"};
    const QStringList deactivate{
        "-s", a15, "shell", "sh /sdcard/Android/data/com.tessvane.master/files/exe/deactivate.sh"};
    // Looks for both calls anywhere in the list, since polls and checks are mixed in and the two
    // scripts may start in either order.
    QTRY_VERIFY(_box->callsOf("adb").contains(activate) &&
                _box->callsOf("adb").contains(deactivate));

    // The unauthorized device can be selected by nothing, but the buttons act on the
    // selection, whatever it rests on.
    QVERIFY(!AppHarness::findIn(_app->findByName("deviceRow_LOCKED"), "wifiButton"));
}

void TestJourneys::settingsSurviveARestartAndReachTheNextCast()
{
    startApp();
    press("settingsButton");
    QTRY_COMPARE(_app->context().router()->currentRoute(), QStringLiteral("/settings"));
    QTRY_VERIFY(_app->findByName("fullScreenSwitch"));
    press("fullScreenSwitch");
    // The store is awaited before leaving the page, so the change is known to be saved before the
    // restart.
    QTRY_COMPARE(_app->context().store()->read("fullScreen").toBool(), true);
    press("settingsBackButton");
    QTRY_COMPARE(_app->context().router()->currentRoute(), QStringLiteral("/index"));
    QTRY_COMPARE(notice(), trKey("Information") + "\n" +
                               trKey("Restart the application for changes to take effect"));

    // A new run reads it back, and the cast asks for full screen.
    _app.reset();
    // The first application was destroyed before this call. Without that, the new harness would be
    // built while the old one was still running in the same sandbox.
    startApp();
    QVERIFY(_app->context().registry()->find<SettingsController>()->fullScreen());
    press("screenCastButton");
    QTRY_COMPARE(casts().size(), 1);
    // The only difference from a default cast is --fullscreen, placed before the closing options.
    QCOMPARE(casts().last(),
             cast(a15, QStringList{"--max-size", "1920", "-b", "16M", "--max-fps", "60",
                                   "--mouse-bind=++++", "-M", "-K", "-G", "--fullscreen"} +
                           tail));
}

void TestJourneys::languageSwitchesAndBack()
{
    startApp();
    press("settingsButton");
    QTRY_VERIFY(_app->findByName("languageDropdownCombo"));
    QQuickItem *combo = _app->findByName("languageDropdownCombo");
    // Raises the signal that picking an entry would raise, with the entry's index, so the
    // drop-down list need not be opened.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 1)); // 中文（繁體）
    QTRY_COMPARE(_app->context().store()->read("language").toString(), QStringLiteral("zh_TW"));
    QTRY_COMPARE(_app->findByName("settingsTitle")->property("text").toString(),
                 _app->context().message()->translate("Settings", AppLocale{"zh", "TW"}));
    // The comparison above would also hold if the translation fell back to the English text; this
    // rules that out.
    QVERIFY(_app->findByName("settingsTitle")->property("text").toString() !=
            QStringLiteral("Settings"));
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 0)); // English
    // The title is looked up anew on each try, and must return to English without a restart.
    QTRY_COMPARE(_app->findByName("settingsTitle")->property("text").toString(),
                 QStringLiteral("Settings"));
    QCOMPARE(_app->context().store()->read("language").toString(), QStringLiteral("en_US"));
}

void TestJourneys::encoderChoiceReachesTheNextCastOfThatDeviceOnly()
{
    startApp();
    // Every usable row has a button of this name, so it is searched for inside the row of R5CX15.
    _app->click(AppHarness::findIn(
        _app->findByName(QStringLiteral("deviceRow_") + QLatin1String(a15)), "castSettingsButton"));
    QTRY_VERIFY(_app->findByName("castSettingsOk"));
    // The entries come from a scrcpy run and arrive after the dialog opens. The first half of the
    // condition guards the property read against an item that is not there yet.
    QTRY_VERIFY(_app->findByName("videoEncoderDropdownCombo") &&
                _app->findByName("videoEncoderDropdownCombo")->property("count").toInt() == 2);
    QMetaObject::invokeMethod(_app->findByName("videoEncoderDropdownCombo"), "activated",
                              Q_ARG(int, 1));
    // The key is the serial followed by _videoEncoder, here R5CX15_videoEncoder, which is what
    // keeps the choice to one phone.
    QTRY_COMPARE(
        _app->context().store()->read(QString::fromLatin1(a15) + "_videoEncoder").toString(),
        QStringLiteral("h265 : c2.qti.hevc.encoder"));
    QVERIFY(!_app->context().store()->has(QString::fromLatin1(a14) + "_videoEncoder"));
    press("castSettingsOk");
    QTRY_VERIFY(!_app->findByName("castSettingsOk"));

    press("screenCastButton");
    QTRY_COMPARE(casts().size(), 1);
    // The stored text "h265 : c2.qti.hevc.encoder" is split at the colon into the codec and
    // encoder options, placed after the frame rate.
    QCOMPARE(casts().last(),
             cast(a15, QStringList{"--max-size", "1920", "-b", "16M", "--max-fps", "60",
                                   "--video-codec", "h265", "--video-encoder",
                                   "c2.qti.hevc.encoder", "--mouse-bind=++++", "-M", "-K", "-G"} +
                           tail));
}

void TestJourneys::ownCastSettingsReachThatPhonesCastsOnly()
{
    startApp();
    _app->click(AppHarness::findIn(
        _app->findByName(QStringLiteral("deviceRow_") + QLatin1String(a15)), "castSettingsButton"));
    QTRY_VERIFY(_app->findByName("ownCastSettingsSwitch"));
    // The phone's own values show once its switch is on.
    QVERIFY(!_app->findByName("ownBitrateSlider"));
    press("ownCastSettingsSwitch");
    QTRY_VERIFY(_app->findByName("ownBitrateSlider"));
    // It starts from the page's values.
    QQuickItem *slider = _app->findByName("ownBitrateSlider");
    QVERIFY(slider);
    QCOMPARE(slider->property("value").toDouble(), 16.0);
    // Setting the value from code does not emit moved(), which a slider sends for user input only,
    // so the signal is raised by hand.
    slider->setProperty("value", 8.0);
    QMetaObject::invokeMethod(slider, "moved");
    // "Bitrate (M)" has 11 characters and ": 8 " has 4, which makes the 15 compared. The space
    // after the 8 keeps a value such as 80 from passing.
    QTRY_COMPARE(_app->findByName("ownBitrateTitle")->property("text").toString().left(15),
                 trKey("Bitrate (M)") + ": 8 ");
    press("castSettingsOk");
    QTRY_VERIFY(!_app->findByName("castSettingsOk"));
    // The page's own value is untouched.
    QCOMPARE(_app->context().store()->readNumber("bitrate", 16), 16.0);

    press("screenCastButton");
    QTRY_COMPARE(casts().size(), 1);
    QCOMPARE(casts().last(), cast(a15, QStringList{"--max-size", "1920", "-b", "8M", "--max-fps",
                                                   "60", "--mouse-bind=++++", "-M", "-K", "-G"} +
                                           tail));
    // Another phone keeps the page's.
    select(wifi);
    press("screenCastButton");
    QTRY_COMPARE(casts().size(), 2);
    // With an empty list cast() gives just "-s" and the serial, so this checks which phone the
    // second cast went to.
    QVERIFY(casts().last().mid(0, 2) == cast(wifi, {}));
    // Joined with spaces, the option and its value can be found as whole words, without fixing the
    // rest of the list.
    QVERIFY2(casts().last().join(u' ').contains(QStringLiteral(" -b 16M ")),
             qPrintable(casts().last().join(u' ')));
}

void TestJourneys::wifiConnectFromAUsbRowAndDisconnectFromAWifiRow()
{
    startApp();
    // The address is looked up after the listing has arrived. It has to be known before the Wi-Fi
    // screen opens, because the address field is filled from it.
    QTRY_COMPARE(_app->context().registry()->find<IndexController>()->deviceIp(a15),
                 QStringLiteral("192.168.1.31"));
    _app->click(AppHarness::findIn(
        _app->findByName(QStringLiteral("deviceRow_") + QLatin1String(a15)), "wifiButton"));
    QTRY_COMPARE(_app->context().router()->currentRoute(), QStringLiteral("/wifi_connect"));
    QTRY_VERIFY(_app->findByName("ipField"));
    QCOMPARE(_app->findByName("ipField")->property("text").toString(),
             QStringLiteral("192.168.1.31"));
    QCOMPARE(_app->findByName("portField")->property("text").toString(), QStringLiteral("5555"));
    press("wifiConnect");
    // The first connect fails, so the device is switched to network mode and connected again.
    QTRY_COMPARE(_app->context().router()->currentRoute(), QStringLiteral("/index"));
    // Keeps the connect and tcpip calls only, in the order they started, and leaves out the polls
    // running alongside.
    QList<QStringList> wifiCalls;
    for (const QStringList &call : _box->callsOf("adb")) {
        if (call.first() == "connect" || call.contains("tcpip"))
            wifiCalls << call;
    }
    QCOMPARE(wifiCalls, (QList<QStringList>{{"connect", "192.168.1.31:5555"},
                                            {"-s", a15, "tcpip", "5555"},
                                            {"connect", "192.168.1.31:5555"}}));

    QTRY_VERIFY(_app->findByName(QStringLiteral("deviceRow_") + QLatin1String(wifi)));
    // The button has the same name as in a USB row, but here it opens the disconnect dialog.
    _app->click(AppHarness::findIn(
        _app->findByName(QStringLiteral("deviceRow_") + QLatin1String(wifi)), "wifiButton"));
    QTRY_VERIFY(_app->findByName("disconnectButton"));
    press("disconnectButton");
    // The call is awaited first and the dialog's closing after it, so the test does not assume
    // which of the two happens first.
    QTRY_VERIFY(_box->callsOf("adb").contains(QStringList{"disconnect", wifi}));
    QTRY_VERIFY(!_app->findByName("disconnectButton"));
    QVERIFY(_app->logLines().join('\n').contains(
        QStringLiteral(": Disconnecting device: CPH2581: 192.168.1.57:5555")));
}

void TestJourneys::closingTheWindowOnTheWifiScreenStopsAdb()
{
    startApp();
    _app->click(AppHarness::findIn(
        _app->findByName(QStringLiteral("deviceRow_") + QLatin1String(a15)), "wifiButton"));
    QTRY_VERIFY(_app->findByName("ipField"));
    // Closes the window while the Wi-Fi screen is still open, without going back to the home page
    // first.
    _app->window()->close();
    QTRY_VERIFY(!_app->window()->isVisible());
    // kill-server goes out before its success is logged, so the two are awaited in that order, and
    // the sweep's calls are read only after both.
    QTRY_VERIFY(_box->callsOf("adb").contains(QStringList{"kill-server"}));
    QTRY_VERIFY(_app->logLines().join('\n').contains(
        QStringLiteral("ADB server terminated successfully.")));
    // Windows lists the adb processes (Linux reads its own from /proc).
    const Command list = adbProcessListCommand(hostPlatform());
    // An empty program means that this platform lists processes without a tool, so no call is
    // expected. Otherwise exactly one call with the given arguments is.
    QCOMPARE(_box->callsOf(DoubleSandbox::sweepTools().lister),
             list.program.isEmpty() ? QList<QStringList>() : QList<QStringList>{list.arguments});
    // Whatever the sweep ends is one of the program's own adb children that was still running
    // then (a poll of the screen left open can be): never anything else.
    QSet<QString> adbPids;
    // The process numbers are kept as text because the kill tool received them as arguments.
    for (const QJsonObject &entry : _box->journal()) {
        if (entry.value(QStringLiteral("tool")).toString() == QLatin1String("adb"))
            adbPids.insert(QString::number(entry.value(QStringLiteral("pid")).toInteger()));
    }
    // The process number is the last argument of a kill call. The loop does nothing when no child
    // was left to end, and on Windows any such call fails the test.
    for (const QStringList &kill : _box->callsOf(DoubleSandbox::sweepTools().killer)) {
        QVERIFY2(hostPlatform() != Platform::Windows, qPrintable(kill.join(' ')));
        QVERIFY2(!kill.isEmpty() && adbPids.contains(kill.last()), qPrintable(kill.join(' ')));
    }
}

QTEST_MAIN(TestJourneys)
#include "test_journeys.moc"
