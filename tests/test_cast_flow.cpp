/*
 * Drives the home screen controller's startScreenCast() from stored settings down to the processes
 * it starts, with doubles answering for adb and scrcpy. A test hands the sandbox a scenario, the
 * rules for what the doubles print, how long they take and how they exit, writes settings where
 * they matter, presses cast and waits for the coroutine. What happened is read back from the
 * journal the children write, and from the notices, the route and the log. Children write in their
 * own time, so a started cast is polled for before its arguments are compared.
 */
#include "home_fixture.h"
#include "phone_scenario.h"

#include "adb/adb_manager.h"
#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"
#include "router/router.h"
#include "scrcpy/cast_arguments.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/scrcpy_manager.h"
#include "utils/platform.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

using namespace PhoneScenario;

namespace {
// Title and message joined by a line break, the form in which the fixture hands over notices.
// Comparisons are exact, so this must match the shown text letter for letter.
const QString mouseNotice =
    QStringLiteral("Mouse\nPlease [Win] key on your keyboard release your mouse");

// Turns the args array of one journal record back into a string list, for tests that also need the
// record's time, pid or tool. A record without args gives an empty list.
QStringList argsOf(const QJsonObject &call)
{
    QStringList args;
    for (const QJsonValue &arg : call["args"].toArray())
        args << arg.toString();
    return args;
}

// Kept as int in the test tables and turned into the flags of startScreenCast(): Dex sets the
// second argument, ControlOnly the third, and ScreenCast leaves both false.
enum Mode { ScreenCast, Dex, ControlOnly };
} // namespace

// A cast from the stored settings to scrcpy's start, through the home screen's cast: the
// arguments composed, the Dex display's size and the level it needs, what the phone is asked and
// when, and scrcpy's readiness, folder and environment, with the tool double as phone and scrcpy.
class TestCastFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void argumentList_data();
    void argumentList();
    void dexDisplaySize_data();
    void dexDisplaySize();
    void dexability_data();
    void dexability();
    void missingAppEndsTheCast();
    void pressAsksThePhoneEverythingAtOnce_data();
    void pressAsksThePhoneEverythingAtOnce();
    void silentPhoneEndsThePress_data();
    void silentPhoneEndsThePress();
    void appAndCoreStartedWithoutWaiting();
    void scrcpyGetsItsFolderAndEnvironment();
    void castNeedsAScrcpyThatCanCast_data();
    void castNeedsAScrcpyThatCanCast();
    void castThatStopsAtOnceShowsScrcpysReason();
    void scrcpyOnlyTheInterpreterStartsStillCasts();

private:
    // scrcpy's calls less the version question asked before the first cast.
    QList<QStringList> casts() const { return _box->scrcpyCasts(); }
    // value() checks its bounds: with no cast yet the index is -1 and the result is an empty list,
    // not an out-of-range access.
    QStringList lastScrcpyArgs() const { return casts().value(casts().size() - 1); }

    // The raw pointers below are taken from this fixture in init() and must not be used once
    // cleanup() has dropped it.
    std::unique_ptr<HomeFixture> _home;
    DoubleSandbox *_box = nullptr;
    ADBManager *_adb = nullptr;
    Router *_router = nullptr;
    SettingsController *_settings = nullptr;
    IndexController *_controller = nullptr;
    CastSessions *_casts = nullptr;
    QSignalSpy *_notices = nullptr;
    QString _scrcpyDir;
    QString _recordings; // where recording rows record; not created beforehand
};

// QtTest calls this before each data row, not once per test function, so a row that changes the
// scenario, the window size or the scrcpy path leaves the next row unaffected.
void TestCastFlow::init()
{
    _home = std::make_unique<HomeFixture>();
    _box = &_home->box;
    _adb = _home->bridge.adb;
    _router = _home->router.get();
    _settings = _home->settings;
    _controller = _home->controller;
    _casts = _home->casts();
    _notices = _home->noticeSpy.get();
    _scrcpyDir = QFileInfo(_home->bridge.scrcpy->scrcpyPath).absolutePath();
    // Fixes the window's shape, from which the Dex display takes its own. At 1280x720 a width of
    // 1920 gives a height of 1920 * 720 / 1280 = 1080 and a dpi of 1080 / 3 = 360, the numbers in
    // the tables below.
    _casts->windowSize = [] { return QSize(1280, 720); };
    _recordings = _home->recordingFolder();
    // The baseline for tests that set no scenario of their own. Tests with other needs call
    // setScenario() again before they press cast.
    _box->setScenario(
        {{"adb", phoneRules()}, {"scrcpy", QJsonArray{QJsonObject{{"stdout", "INFO: scrcpy\n"}}}}});
}

void TestCastFlow::cleanup()
{
    _home.reset();
}

// A row pairs the store, the audio source, the mode and the phone's answer to wm size with the
// full argument list that follows -s and the serial. Lists are compared whole, so a row fixes the
// order as well as the presence of arguments. Many rows edit a copy of castDefaults by position:
// index 1 holds the maximum size, 3 the bit rate, 5 the frame rate, and the remaining options
// begin at 6. A change to castDefaults has to keep these positions.
void TestCastFlow::argumentList_data()
{
    QTest::addColumn<QJsonObject>("store");
    QTest::addColumn<QString>("audioSource"); // empty: none chosen
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("wmSize");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("logLine"); // must be in the log when not empty

    const QString def = "Default (Require Android 11 or Above)";
    const QString size = "Physical size: 1080x2400\n";
    const QJsonObject none;
    // Dex keeps the six leading size and rate arguments, adds the app to start and the new
    // display, then goes on with what castDefaults has from index 6.
    const QStringList dexDefaults = QStringList{"--max-size",
                                                "1920",
                                                "-b",
                                                "16M",
                                                "--max-fps",
                                                "60",
                                                "--start-app=com.tessvane.master",
                                                "--new-display=1920x1080/360"} +
                                    castDefaults.mid(6);

    QTest::newRow("cast, defaults")
        << none << def << int(ScreenCast) << size << castDefaults << QString();
    QTest::newRow("control only, defaults")
        << none << def << int(ControlOnly) << size << controlDefaults << QString();
    QTest::newRow("dex, defaults") << none << def << int(Dex) << size << dexDefaults << QString();
    // The empty text becomes nullopt in argumentList(), so this row casts with no choice at all
    // and still gets the same list as the default source.
    QTest::newRow("no audio source chosen")
        << none << QString() << int(ScreenCast) << size << castDefaults << QString();

    QStringList max = castDefaults;
    max[1] = "0";
    QTest::newRow("cast, Max") << QJsonObject{{"resolution", 0}} << def << int(ScreenCast) << size
                               << max << QString();
    QStringList dexMax = dexDefaults;
    dexMax[1] = "0";
    // A resolution of 0 gives no width for the display, so it comes from the phone: 1080x2400
    // gives 2400, the window's shape makes that 2400 * 720 / 1280 = 1350 high, and 1350 / 3 = 450
    // dpi. replaceInStrings() edits in place, hence the temporary copy; the next row needs dexMax
    // unchanged.
    QTest::newRow("dex, Max, width from metrics")
        << QJsonObject{{"resolution", 0}} << def << int(Dex) << size
        << QStringList(dexMax).replaceInStrings("1920x1080/360", "2400x1350/450") << QString();
    // An answer without a size in it does not end the cast. The display falls back to a width of
    // 1920, so 1920x1080/360 stays while --max-size is still 0.
    QTest::newRow("dex, Max, unreadable metrics")
        << QJsonObject{{"resolution", 0}} << def << int(Dex) << "error: closed\n"
        << dexMax << QString();

    QStringList screenOff = dexDefaults;
    // Index 6 is --start-app and 7 is --new-display, so the flag lands between the two.
    screenOff.insert(7, "--turn-screen-off");
    QTest::newRow("dex, screen off")
        << QJsonObject{{"dexScreenOff", true}} << def << int(Dex) << size << screenOff << QString();

    QTest::newRow("orientation empty") << QJsonObject{{"lockOrientation", ""}} << def
                                       << int(ScreenCast) << size << castDefaults << QString();
    QStringList turned = castDefaults;
    turned.insert(6, "--capture-orientation=90");
    QTest::newRow("orientation 90") << QJsonObject{{"lockOrientation", "90"}} << def
                                    << int(ScreenCast) << size << turned << QString();

    // Fractions are cut, not rounded: 12.7 gives 12M where rounding would give 13M, and 59.9 gives
    // 59, not 60.
    QStringList fractions = castDefaults;
    fractions[3] = "12M";
    fractions[5] = "59";
    QTest::newRow("bitrate and fps truncated")
        << QJsonObject{{"bitrate", 12.7}, {"fps", 59.9}} << def << int(ScreenCast) << size
        << fractions << QString();

    QStringList video = turned;
    // Each insert goes in front of --mouse-bind and pushes it one place on. Looking its index up
    // again every time keeps the four arguments in the order written here.
    for (const QString &arg :
         QStringList{"--video-codec", "h264", "--video-encoder", "c2.android.avc.encoder"})
        video.insert(video.indexOf("--mouse-bind=++++"), arg);
    QTest::newRow("video encoder")
        << QJsonObject{{"lockOrientation", "90"},
                       {serial + "_videoEncoder", "h264 : c2.android.avc.encoder"}}
        << def << int(ScreenCast) << size << video << QString();
    // The stored text must split at the colon into exactly two parts, a codec and an encoder name.
    // Here there is one part, in the next row there are three. Both times the encoder is left out,
    // a line is logged and the cast goes ahead with the other arguments.
    QTest::newRow("malformed video encoder")
        << QJsonObject{{serial + "_videoEncoder", "h264"}} << def << int(ScreenCast) << size
        << castDefaults << "The format of the videoEncoder string is incorrect.";
    QTest::newRow("video encoder with two separators")
        << QJsonObject{{serial + "_videoEncoder", "h264 : a : b"}} << def << int(ScreenCast) << size
        << castDefaults << "The format of the videoEncoder string is incorrect.";
    // Encoders are stored under the phone's serial, so an entry with another prefix must leave
    // this phone's arguments untouched.
    QTest::newRow("another device's encoder is not used")
        << QJsonObject{{"OTHER_videoEncoder", "h264 : c2.android.avc.encoder"}} << def
        << int(ScreenCast) << size << castDefaults << QString();

    const QJsonObject audioEncoder{{serial + "_audioEncoder", "opus : c2.android.opus.encoder"}};
    // With sound off an encoder would have nothing to encode, so its arguments are dropped. The
    // flag for the audio source goes in front of the other arguments, as it does in the mic,
    // playback and keep playing rows.
    QTest::newRow("audio closed ignores the audio encoder")
        << audioEncoder << "Close" << int(ScreenCast) << size
        << QStringList{"--no-audio"} + castDefaults << QString();
    // The four audio encoder arguments belong between the tenth and the eleventh default.
    const QStringList withAudio =
        castDefaults.mid(0, 10) +
        QStringList{"--audio-codec", "opus", "--audio-encoder", "c2.android.opus.encoder"} +
        castDefaults.mid(10);
    QTest::newRow("default audio source keeps the audio encoder")
        << audioEncoder << def << int(ScreenCast) << size << withAudio << QString();
    // Having no choice differs from the default source here: the stored encoder stays unused,
    // although both give the same list when no encoder is stored.
    QTest::newRow("no audio source skips the audio encoder")
        << audioEncoder << QString() << int(ScreenCast) << size << castDefaults << QString();
    QTest::newRow("malformed audio encoder")
        << QJsonObject{{serial + "_audioEncoder", "opus"}} << def << int(ScreenCast) << size
        << castDefaults << "The format of the audioEncoder string is incorrect.";
    QTest::newRow("mic") << none << "Mic (Require Android 11 or Above)" << int(ScreenCast) << size
                         << QStringList{"--audio-source=mic"} + castDefaults << QString();
    QTest::newRow("playback") << none << "Playback (Require Android 13 or Above)" << int(ScreenCast)
                              << size << QStringList{"--audio-source=playback"} + castDefaults
                              << QString();
    QTest::newRow("keep playing") << none << "Keep playing in device (Require Android 13 or Above)"
                                  << int(ScreenCast) << size
                                  << QStringList{"--audio-dup"} + castDefaults << QString();

    // Written out in full because several defaults drop out at once. As --mouse-bind is not in the
    // list, argumentList() expects no mouse notice for this row either.
    QTest::newRow("inputs off, full screen, screen may sleep")
        << QJsonObject{{"connectMouse", false},
                       {"connectKeyboard", false},
                       {"connectGamepad", false},
                       {"fullScreen", true},
                       {"keepScreenOn", false}}
        << def << int(ScreenCast) << size
        << QStringList{"--max-size",
                       "1920",
                       "-b",
                       "16M",
                       "--max-fps",
                       "60",
                       "--no-mouse-hover",
                       "--fullscreen",
                       "--disable-screensaver",
                       "--shortcut-mod=ralt"}
        << QString();

    // Recording: the file comes last, every other argument stays where it was.
    const QJsonObject recording{{"recordCasts", true}, {"recordingFolder", "%REC%"}};
    // %REC% is filled in later because QtTest runs a _data function before init(), when the row's
    // recording folder is not known yet. argumentList() puts the folder into both the store and
    // this argument.
    const QString recorded = "--record=%REC%/SM_A525F-20261215-183005.mp4";
    QTest::newRow("cast, recording") << recording << def << int(ScreenCast) << size
                                     << castDefaults + QStringList{recorded} << QString();
    QTest::newRow("dex, recording")
        << recording << def << int(Dex) << size << dexDefaults + QStringList{recorded} << QString();
    // Control only passes --no-video, so there is no picture to record and the recording setting
    // has no effect.
    QTest::newRow("control only records nothing")
        << recording << def << int(ControlOnly) << size << controlDefaults << QString();
    QTest::newRow("recording off")
        << QJsonObject{{"recordCasts", false}, {"recordingFolder", "%REC%"}} << def
        << int(ScreenCast) << size << castDefaults << QString();

    // These values would change a plain cast. In control only the size, rates, orientation, full
    // screen and video encoder leave no argument, and mouse, keyboard and gamepad stay on (-M, -K,
    // -G) although they are stored as false. The audio source and the audio encoder still count.
    QJsonObject everything{{"resolution", 1280},
                           {"bitrate", 8},
                           {"fps", 30},
                           {"lockOrientation", "90"},
                           {"fullScreen", true},
                           {"connectMouse", false},
                           {"connectKeyboard", false},
                           {"connectGamepad", false},
                           {"keepScreenOn", false},
                           {serial + "_videoEncoder", "h264 : c2.android.avc.encoder"},
                           {serial + "_audioEncoder", "opus : c2.android.opus.encoder"}};
    QTest::newRow("control only ignores what it ignores")
        << everything << "Playback (Require Android 13 or Above)" << int(ControlOnly) << size
        << QStringList{"--audio-source=playback",
                       "--no-video",
                       "--mouse-bind=++++",
                       "-M",
                       "-K",
                       "-G",
                       "--always-on-top",
                       "--audio-codec",
                       "opus",
                       "--audio-encoder",
                       "c2.android.opus.encoder",
                       "--disable-screensaver",
                       "--shortcut-mod=ralt"}
        << QString();
}

void TestCastFlow::argumentList()
{
    QFETCH(QJsonObject, store);
    QFETCH(QString, audioSource);
    QFETCH(int, mode);
    QFETCH(QString, wmSize);
    QFETCH(QStringList, expected);
    QFETCH(QString, logLine);
    for (auto it = store.begin(); it != store.end(); ++it) {
        // store is this row's own copy. Assigning through the iterator changes a value but no key,
        // so the iteration stays valid.
        if (it.value() == "%REC%")
            it.value() = _recordings;
    }
    // This replaces inside the strings, because here the placeholder is followed by the file name,
    // whereas in the store it is the whole value.
    expected.replaceInStrings("%REC%", _recordings);
    // scrcpy is handed the file in the platform's own spelling.
    for (QString &argument : expected) {
        // The whole argument can be converted because the --record= prefix holds no separator. On
        // Windows the slashes of the path become backslashes; elsewhere nothing changes.
        if (argument.startsWith("--record="))
            argument = QDir::toNativeSeparators(argument);
    }

    // Store, audio source and scenario are set before the press, because the arguments are
    // composed from them during startScreenCast(); a later change would miss this cast.
    _home->writeStore(store);
    _settings->setAudioSource(audioSource.isEmpty() ? std::nullopt
                                                    : std::optional<QString>(audioSource));
    // The phone reports level 35, which isDexable() accepts, and answers wm size with the row's
    // own text.
    _box->setScenario({{"adb", phoneRules({}, "35\n", wmSize)},
                       {"scrcpy", QJsonArray{QJsonObject{{"stdout", "INFO: scrcpy\n"}}}}});
    // waitFor() runs a local event loop until the coroutine ends, so signals from the child
    // processes are delivered in the meantime.
    const QStringList notices = _home->noticesDuring([&] {
        QCoro::waitFor(_controller->startScreenCast(phone, mode == Dex, mode == ControlOnly));
    });

    // The coroutine can end before the scrcpy child has written its journal line, so the count is
    // polled. One press must give exactly one cast.
    QTRY_COMPARE(casts().size(), 1);
    QCOMPARE(lastScrcpyArgs(), QStringList({"-s", serial}) + expected);
    // The mouse notice comes with mouse forwarding, never in control-only mode.
    QCOMPARE(notices.contains(mouseNotice),
             expected.contains("--mouse-bind=++++") && mode != ControlOnly);
    const QStringList lines = _home->logLines();
    QVERIFY(lines.contains("Starting screen cast for: SM_A525F"));
    if (!logLine.isEmpty())
        QVERIFY(lines.contains(logLine));
}

// The height follows the window's shape, width * window height / window width, and the dpi is a
// third of the display's shorter side; both are rounded. For a 1000x700 window and a width of 1280
// that is 1280 * 700 / 1000 = 896, and 896 / 3 = 298.67 gives 299.
void TestCastFlow::dexDisplaySize_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("dpi");
    QTest::newRow("1280x720 window") << QSize(1280, 720) << 1920 << 1080 << 360;
    QTest::newRow("1000x700 window") << QSize(1000, 700) << 1280 << 896 << 299;
    QTest::newRow("1600x900 window") << QSize(1600, 900) << 2400 << 1350 << 450;
    // 2 * 3 / 4 = 1.5 becomes 2, and 2 / 3 = 0.67 becomes 1. Cutting the fractions would give a
    // height of 1 and a dpi of 0.
    QTest::newRow("half rounds away from zero") << QSize(4, 3) << 2 << 2 << 1;
    // Here the width is the shorter side, so the dpi is 900 / 3 = 300; the height would have given
    // 533.
    QTest::newRow("portrait window") << QSize(720, 1280) << 900 << 1600 << 300;
    // A width of 0 cannot be divided by, so the shape falls back to 16:9, and 1920 * 9 / 16 =
    // 1080.
    QTest::newRow("window without width") << QSize(0, 680) << 1920 << 1080 << 360;
    // A default QSize is -1 by -1. Taken as it stands its ratio would be 1 and the display a
    // square of 1280x1280; the 16:9 fallback gives 720 instead.
    QTest::newRow("window not shown") << QSize() << 1280 << 720 << 240;
}

// Checks the numbers by two routes: the helpers called directly, and a cast with the width as
// stored resolution. A correct helper that is fed other values during the cast would fail the
// second.
void TestCastFlow::dexDisplaySize()
{
    QFETCH(QSize, window);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, dpi);
    _casts->windowSize = [window] { return window; };
    QCOMPARE(_controller->_computeHeight(width), height);
    QCOMPARE(IndexController::_computeDpi(width, height), dpi);

    _home->writeStore({{"resolution", width}});
    QCoro::waitFor(_controller->startScreenCast(phone, true));
    QTRY_COMPARE(casts().size(), 1);
    QVERIFY(lastScrcpyArgs().contains(
        QStringLiteral("--new-display=%1x%2/%3").arg(width).arg(height).arg(dpi)));
}

// Dex needs level 35. An answer without a number counts as level 0, so a phone that cannot be read
// is treated as not able.
void TestCastFlow::dexability_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("dexable");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("Android 14") << "34\n" << false << "isDexable: 34 false";
    QTest::newRow("Android 15") << "35\n" << true << "isDexable: 35 true";
    QTest::newRow("unreadable") << "" << false << "isDexable: 0 false";
}

void TestCastFlow::dexability()
{
    QFETCH(QString, level);
    QFETCH(bool, dexable);
    QFETCH(QString, logLine);
    _box->setScenario({{"adb", phoneRules({}, level)}});
    QCOMPARE(QCoro::waitFor(_controller->isDexable(phone)), dexable);
    // This takes the last line of the log, so isDexable() must log its verdict after anything else
    // it logs.
    QCOMPARE(_home->logLines().last(), logLine);
}

// With adb calls failing and printing nothing, the package search goes through all its ways of
// asking before the cast gives up with a notice and a move to the tutorial page.
void TestCastFlow::missingAppEndsTheCast()
{
    // Nothing runs on this phone, so a launch or an activation would show in the journal.
    _box->setScenario({{"adb", QJsonArray{QJsonObject{
                                   {"prefix", QJsonArray{"-s"}}, {"stdout", ""}, {"exit", 1}}}},
                       {"scrcpy", QJsonArray{QJsonObject{{"stdout", ""}}}}});
    const QStringList notices =
        _home->noticesDuring([&] { QCoro::waitFor(_controller->startScreenCast(phone)); });
    QCOMPARE(notices,
             QStringList{"Pelmora App not found\nPlease install the Pelmora App to your phone"});
    QCOMPARE(_router->currentRoute(), "/tutorial");
    // The five checks in their order, and the process list asked alongside them, which is
    // ignored: no launch, no activation, no scrcpy.
    QList<QStringList> calls = _box->callsOf("adb");
    // The process list runs beside the checks, so its place in the journal is not fixed. Taking it
    // out leaves the checks at steady indexes, and its absence is accepted too.
    QVERIFY(calls.removeAll(QStringList{"-s", serial, "shell", "ps"}) <= 1);
    QCOMPARE(calls.size(), 5);
    // mid(3) skips -s, the serial and shell, which lead each of these calls.
    QCOMPARE(calls.at(0).mid(3, 2), (QStringList{"pm", "path"}));
    QCOMPARE(calls.at(1).mid(3, 3), (QStringList{"pm", "list", "packages"}));
    QCOMPARE(calls.at(2).mid(3, 2), (QStringList{"cmd", "package"}));
    QCOMPARE(calls.at(4).mid(3, 2), (QStringList{"dumpsys", "package"}));
    QVERIFY(casts().isEmpty());
    QVERIFY(_home->logLines().contains("Package not found after all checks: com.tessvane.master"));
    // Once the children have ended no further journal line can arrive, so the absence of a launch,
    // an activation and a cast checked below is final.
    QVERIFY(_home->childrenEnded());
    for (const QStringList &call : _box->callsOf("adb")) {
        QVERIFY(!call.contains("am"));
        QVERIFY(
            !call.contains("sh /sdcard/Android/data/com.tessvane.master/files/exe/activate.sh"));
    }
    QVERIFY(casts().isEmpty());
}

void TestCastFlow::pressAsksThePhoneEverythingAtOnce_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("resolution");
    // A word has to equal a whole argument: path is an argument of its own after pm, while wm size
    // reaches the shell as a single argument.
    QTest::addColumn<QStringList>("checks"); // a word each check's arguments contain
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("screen cast") << int(ScreenCast) << 1920 << QStringList{"path", "ps"}
                                 << castDefaults;
    QStringList dex = QStringList{"--max-size",
                                  "0",
                                  "-b",
                                  "16M",
                                  "--max-fps",
                                  "60",
                                  "--start-app=com.tessvane.master",
                                  "--new-display=2400x1350/450"} +
                      castDefaults.mid(6);
    QTest::newRow("dex at Max") << int(Dex) << 0
                                << QStringList{"path", "ps", "wm size", "wm density"} << dex;
}

// Judges by the journal's times what ran side by side. With the first check at 0 ms, the others
// must be asked before 1500, the launch must come at 1500 or later, and scrcpy between 1500 and
// just under 3000. A scrcpy that waited for the launch to answer could not start before 3000.
void TestCastFlow::pressAsksThePhoneEverythingAtOnce()
{
    QFETCH(int, mode);
    QFETCH(int, resolution);
    QFETCH(QStringList, checks);
    QFETCH(QStringList, expected);
    // Every adb call takes this long to answer, as over a slow Wi-Fi link; generous, so that a
    // loaded machine starting the children late cannot blur one round trip into two.
    const int delay = 1500;
    // The process list has a heading but no process, so the app and its core both have to be
    // started. The last rule covers the remaining calls and makes them just as slow.
    QJsonArray rules{
        when({"pm", "path"}, out("package:/data/app/~~x/com.tessvane.master-1/base.apk\n", delay)),
        when({"ps"}, out("USER PID NAME\n", delay)),
        when({"wm size"}, out("Physical size: 1080x2400\n", delay)),
        when({"wm density"}, out("Physical density: 440\n", delay)),
        QJsonObject{{"prefix", QJsonArray{"-s"}}, {"stdout", ""}, {"delayMs", delay}}};
    _box->setScenario({{"adb", rules}, {"scrcpy", QJsonArray{QJsonObject{{"stdout", ""}}}}});
    _home->writeStore({{"resolution", resolution}});
    // Settles the version question beforehand, so the press has nothing but the phone to wait for.
    QCoro::waitFor(_home->bridge.scrcpy->ensureReady());
    QCoro::waitFor(_controller->startScreenCast(phone, mode == Dex));
    QTRY_COMPARE(casts().size(), 1);
    QCOMPARE(lastScrcpyArgs(), QStringList({"-s", serial}) + expected);

    // A call that is not found leaves its time at -1, and the lower bounds at the end then fail
    // the test.
    qint64 first = -1;
    qint64 lastCheck = -1;
    qint64 scrcpyAt = -1;
    qint64 launchAt = -1;
    int processLists = 0;
    // The two calls on top of the checks are the launch and the activation. They are started last,
    // so their lines may come in after scrcpy's.
    QTRY_VERIFY(_box->callsOf("adb").size() >= checks.size() + 2);
    for (const QJsonObject &call : _box->journal()) {
        const QStringList args = argsOf(call);
        const qint64 t = call["t"].toInteger();
        if (call["tool"] == "scrcpy") {
            // The version question runs scrcpy too, and its time must not be taken for the start
            // of the cast.
            if (args != QStringList{"--version"})
                scrcpyAt = t;
            continue;
        }
        if (args.contains("am"))
            launchAt = t;
        processLists += args.contains("ps") ? 1 : 0;
        for (const QString &word : checks) {
            if (args.contains(word)) {
                // The first match is taken as it is, because a plain min() would stay at the -1
                // that marks nothing seen.
                first = first < 0 ? t : std::min(first, t);
                lastCheck = std::max(lastCheck, t);
            }
        }
    }
    // One process list answers for the app and its core.
    QCOMPARE(processLists, 1);
    // Every check was asked before the first one could answer...
    QVERIFY2(lastCheck < first + delay,
             qPrintable(QStringLiteral("checks asked over %1 ms").arg(lastCheck - first)));
    // ...the launch followed the answers, and scrcpy started within the second round trip, where
    // asking one after another would have taken at least three.
    QVERIFY(launchAt >= first + delay);
    QVERIFY2(scrcpyAt >= first + delay && scrcpyAt < first + 2 * delay,
             qPrintable(QStringLiteral("scrcpy at %1 ms").arg(scrcpyAt - first)));
}

void TestCastFlow::silentPhoneEndsThePress_data()
{
    QTest::addColumn<QJsonArray>("rules");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("packageChecks"); // how many package checks were asked
    const QJsonObject hang{{"hang", true}};
    QTest::newRow("process list never answers")
        << phoneRules({when({"ps"}, hang)}) << int(ScreenCast) << 1;
    // The next check would find the app, but a phone that let one check hang is not waited on
    // for another.
    QTest::newRow("package check never answers")
        << phoneRules({when({"pm", "path"}, hang),
                       when({"pm", "list"}, out("package:com.tessvane.master\n"))})
        << int(ScreenCast) << 1;
    // This row relies on the resolution of 0 that silentPhoneEndsThePress() stores, since the Dex
    // width then has to come from the phone.
    QTest::newRow("display size never answers")
        << phoneRules({when({"wm size"}, hang)}) << int(Dex) << 1;
}

// Silence must be told apart from a missing app. It gives a notice of its own and does not lead to
// the tutorial page, where missingAppEndsTheCast() ends up.
void TestCastFlow::silentPhoneEndsThePress()
{
    QFETCH(QJsonArray, rules);
    QFETCH(int, mode);
    QFETCH(int, packageChecks);
    // A hanging double does not answer at all, so the press goes on until this limit runs out; a
    // short one keeps the rows quick.
    _adb->timeoutMs = 300;
    _home->writeStore({{"resolution", 0}});
    _box->setScenario({{"adb", rules}, {"scrcpy", QJsonArray{QJsonObject{{"stdout", ""}}}}});
    const QStringList notices = _home->noticesDuring(
        [&] { QCoro::waitFor(_controller->startScreenCast(phone, mode == Dex)); });
    QCOMPARE(notices, QStringList{"Phone not answering\nSM_A525F does not answer. Check its cable "
                                  "or Wi-Fi, then try again"});
    QVERIFY(_router->currentRoute() != "/tutorial");
    // Asked once each: no second process list, no check after the one that hung.
    QVERIFY(_home->childrenEnded());
    int asked = 0;
    int processLists = 0;
    for (const QStringList &call : _box->callsOf("adb")) {
        asked += call.contains("package") || call.contains("path") ? 1 : 0;
        processLists += call.contains("ps") ? 1 : 0;
        QVERIFY(!call.contains("am"));
        QVERIFY(
            !call.contains("sh /sdcard/Android/data/com.tessvane.master/files/exe/activate.sh"));
    }
    QCOMPARE(asked, packageChecks);
    QCOMPARE(processLists, 1);
    QVERIFY(casts().isEmpty());
}

void TestCastFlow::appAndCoreStartedWithoutWaiting()
{
    // Neither the app nor its core runs; the launch takes its time on the phone.
    _box->setScenario(
        {{"adb", phoneRules({when({"ps"}, out("USER PID NAME\n")),
                             when({"am", "start"}, out("Starting: Intent\n", 3000))})},
         {"scrcpy", QJsonArray{QJsonObject{{"stdout", ""}}}}});
    QCoro::waitFor(_controller->startScreenCast(phone));

    qint64 launchPid = 0;
    // Reads the journal afresh at each poll and notes the launch's pid along the way for the check
    // below. Repeated calls stay in the list, so a second process list would make the comparison
    // fail.
    const auto calls = [&] {
        QStringList order;
        for (const QJsonObject &call : _box->journal()) {
            const QStringList args = argsOf(call);
            if (args.contains("am")) {
                launchPid = call["pid"].toInteger();
                order << "launch";
            } else if (args.contains(
                           "sh /sdcard/Android/data/com.tessvane.master/files/exe/activate.sh")) {
                order << "activate";
            } else if (args.contains("ps")) {
                order << "ps";
            } else if (call["tool"] == "scrcpy" && args != QStringList{"--version"}) {
                order << "scrcpy";
            }
        }
        // Each child writes its own journal line, and the launch, the activation and scrcpy
        // start together, so only the set is certain, not the order.
        order.sort();
        return order;
    };
    // One process list answers for both the app and its core.
    QTRY_COMPARE(calls(), (QStringList{"activate", "launch", "ps", "scrcpy"}));
    // The cast is under way while the launch is still running on the phone.
    QVERIFY(launchPid > 0);
    // This holds if the four calls were seen within the launch's 3000 ms. Had the cast waited for
    // the launch, scrcpy's line would have come after the launch had ended.
    QVERIFY(DoubleSandbox::processAlive(launchPid));
    QVERIFY(_home->logLines().contains("Activating device: SM_A525F"));
}

void TestCastFlow::scrcpyGetsItsFolderAndEnvironment()
{
    QCoro::waitFor(_controller->startScreenCast(phone));
    QTRY_COMPARE(casts().size(), 1);
    QJsonObject call;
    // There is no break, so the last scrcpy record wins. The version question comes earlier, which
    // makes this one the cast.
    for (const QJsonObject &entry : _box->journal()) {
        if (entry["tool"] == "scrcpy")
            call = entry;
    }
    QCOMPARE(call["cwd"].toString(), _scrcpyDir);
    // scrcpy runs the adb named in ADB, so naming the one in its own folder keeps it from picking
    // up another.
    QCOMPARE(call["env"].toObject()["ADB"].toString(), _scrcpyDir +
                                                           nativePathSeparator(hostPlatform()) +
                                                           executableName(hostPlatform(), "adb"));
    // Programs in scrcpy's folder are to be found first. Including the separator makes the first
    // entry match in full, not just a folder whose name begins the same way.
    QVERIFY(call["env"].toObject()["PATH"].toString().startsWith(
        _scrcpyDir + pathListSeparator(hostPlatform())));
    // scrcpy's output comes back some time after its start, so it is polled for.
    QTRY_VERIFY(_home->logLines().contains("INFO: scrcpy"));
    QVERIFY(_home->logLines().contains(_home->bridge.scrcpy->scrcpyPath + " -s R58M123ABC " +
                                       castDefaults.join(u' ')));
}

void TestCastFlow::castNeedsAScrcpyThatCanCast_data()
{
    QTest::addColumn<QString>("version"); // empty: scrcpy missing
    QTest::addColumn<QString>("notice");
    QTest::newRow("2.4") << "scrcpy 2.4 <https://github.com/Genymobile/scrcpy>\n"
                         << "Screen cast failed\nscrcpy 3.0 or later is needed to cast; found 2.4";
    QTest::newRow("missing") << QString() << "Screen cast failed\nscrcpy was not found at %1";
}

// A scrcpy that cannot cast ends the press before the phone is asked anything, hence the empty adb
// journal at the end.
void TestCastFlow::castNeedsAScrcpyThatCanCast()
{
    QFETCH(QString, version);
    QFETCH(QString, notice);
    ScrcpyManager *scrcpy = _home->bridge.scrcpy;
    if (version.isEmpty()) {
        scrcpy->scrcpyPath = _box->root() + "/gone/scrcpy";
        notice = notice.arg(scrcpy->scrcpyPath);
    }
    _box->setScenario({{"adb", phoneRules()},
                       {"scrcpy", QJsonArray{DoubleSandbox::rule({"--version"}, version)}}});
    // The second press must show the same notice again without asking scrcpy for its version
    // again, so the first verdict has to be kept.
    for (int press = 0; press < 2; ++press) {
        const QStringList notices =
            _home->noticesDuring([&] { QCoro::waitFor(_controller->startScreenCast(phone)); });
        QCOMPARE(notices, QStringList{notice});
    }
    // Asked once for the run; nothing ran on the phone.
    QCOMPARE(_box->callsOf("scrcpy").size(), version.isEmpty() ? 0 : 1);
    QVERIFY(_box->callsOf("adb").isEmpty());
}

void TestCastFlow::castThatStopsAtOnceShowsScrcpysReason()
{
    // The version answer lets the cast begin; the second rule then makes the cast itself fail with
    // an error line and exit code 1.
    _box->setScenario(
        {{"adb", phoneRules()},
         {"scrcpy",
          QJsonArray{DoubleSandbox::rule({"--version"},
                                         "scrcpy 3.1 <https://github.com/Genymobile/scrcpy>\n"),
                     QJsonObject{{"stderr", "ERROR: Device is unauthorized\n"}, {"exit", 1}}}}});
    _notices->clear();
    // Control only brings no mouse notice, so the first notice to arrive is the failure. In a
    // plain cast the wait below could end on the mouse notice instead. It has to wait because
    // scrcpy's exit may come after the coroutine is done.
    QCoro::waitFor(_controller->startScreenCast(phone, false, true));
    QTRY_VERIFY(!_notices->isEmpty());
    QCOMPARE(_notices->last().at(0).toString(),
             QStringLiteral("Screen cast failed\nERROR: Device is unauthorized"));
}

// The script installed here runs when handed to its interpreter. The version question has to find
// that out, and the cast must then be started the same way.
void TestCastFlow::scrcpyOnlyTheInterpreterStartsStillCasts()
{
    const QString script = _box->installInterpreterOnly("tools/scrcpy");
    QVERIFY(!script.isEmpty());
    _home->bridge.scrcpy->scrcpyPath = script;
    _box->setScenario(
        {{"adb", phoneRules()},
         {"scrcpy", QJsonArray{DoubleSandbox::rule({"--version"}, "scrcpy 3.1 <https://x>\n"),
                               QJsonObject{{"stdout", "INFO: casting\n"}}}}});
    const QStringList notices = _home->noticesDuring(
        [&] { QCoro::waitFor(_controller->startScreenCast(phone, false, true)); });
    QVERIFY(notices.filter("Screen cast failed").isEmpty());
    // The calls are compared whole: one version question, then one cast whose arguments reach the
    // script unchanged.
    QTRY_COMPARE(_box->callsOf("scrcpy"),
                 (QList<QStringList>{{"--version"}, QStringList{"-s", serial} + controlDefaults}));
    QVERIFY(_home->logLines().contains("scrcpy version: 3.1 (started through the interpreter)"));
}

// Creates a core application, which is enough for processes and an event loop and needs no
// display. The .moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCastFlow)
#include "test_cast_flow.moc"
