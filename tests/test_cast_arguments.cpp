/*
 * Checks how cast settings become scrcpy's command line, how they are stored and read back, and
 * how recording files are named. Most tests are tables: a row holds an Edit, a function that
 * changes a default CastSettings, together with the exact list expected, so a change in the order
 * of options fails as well as a missing one. Expected lists are put together from shared pieces
 * for the default options, some of them cut by position. Where a scrcpy client is present, lists
 * that match are also passed to its own option parser.
 */
#include "phone_scenario.h"

#include "scrcpy/cast_arguments.h"
#include "scrcpy/cast_settings.h"
#include "storage/key_value_store.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

// scrcpy's argument list as a pure function of the settings, the mode and the encoder choices:
// no process, registry or page involved.
class TestCastArguments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with the _data slot of the same name and runs it once per row. The
    // label round trip has no table and runs once.
    void arguments_data();
    void arguments();
    void dexDisplay_data();
    void dexDisplay();
    void storedSettings_data();
    void storedSettings();
    void audioSourceLabelsRoundTrip();
    void recording_data();
    void recording();
    void displayFollowingTheWindow_data();
    void displayFollowingTheWindow();
    void recordingFileNames_data();
    void recordingFileNames();
};

namespace {
using Edit = std::function<void(CastSettings &)>;

// The options that follow the size, rate and display options in a default cast. Rows below cut
// this list after its fourth entry, "-G", where the audio encoder goes, so adding or moving an
// entry here means checking those cuts.
const QStringList castTail{
    "--mouse-bind=++++",  "-M", "-K", "-G", "--stay-awake", "--disable-screensaver",
    "--shortcut-mod=ralt"};
// What the defaults give: resolution 1920, bit rate 16 and 60 frames per second.
const QStringList castHead{"--max-size", "1920", "-b", "16M", "--max-fps", "60"};
// A reference, not a copy: binding it reads nothing, so it does not matter whether the list has
// been constructed yet when this file's globals are initialised.
const QStringList &controlOnly = PhoneScenario::controlDefaults;
// A stored choice has the form "codec : encoder". This one becomes "--video-codec h264
// --video-encoder c2.android.avc.encoder".
const QString video = "h264 : c2.android.avc.encoder";
const QString audio = "opus : c2.android.opus.encoder";

// scrcpy's own client (no server): "--version" plus a list exits 0 when its parser accepts it.
const QString realClient =
    QStringLiteral(PELMORA_SOURCE_DIR "/../shared/tools/scrcpy-client/scrcpy");

// The real client's major version; 0 when there is none.
int realClientMajor()
{
    if (!QFileInfo(realClient).isExecutable())
        return 0;
    QProcess client;
    client.start(realClient, {"--version"});
    // Also false when the client could not be started, so that case counts as no client rather
    // than as a failure.
    if (!client.waitForFinished(10000))
        return 0;
    // Takes the second word of the first line, then the part before its first dot: "scrcpy 3.1"
    // gives "3.1", then 3. Text that is not a number gives 0, the same as no client.
    const QString first = QString::fromUtf8(client.readAllStandardOutput()).section('\n', 0, 0);
    return first.section(' ', 1, 1).section('.', 0, 0).toInt();
}

// Every composed list must pass the real client's option parser, where that client is at hand.
void verifyRealClientAccepts(const QStringList &arguments)
{
    if (!QFileInfo(realClient).isExecutable()) {
        // The flag lasts for the whole run and std::exchange returns its old value, so the message
        // appears once and not for every row.
        static bool said = false;
        if (!std::exchange(said, true))
            qInfo("No scrcpy client at %s: composed lists are not checked by its parser",
                  qPrintable(realClient));
        return;
    }
    QProcess client;
    client.start(realClient, QStringList{"--version", "-s", "R58M123ABC"} + arguments);
    // A failing QVERIFY returns from this helper only: the row is marked as failed, but the
    // calling test carries on with its next statement.
    QVERIFY(client.waitForFinished(10000));
    QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0,
             qPrintable(arguments.join(' ') + "\n" + client.readAllStandardError()));
}
} // namespace

// Lets the tables carry a callable through addColumn and QFETCH. The macro belongs at global
// scope, which is why it stands after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Edit)

void TestCastArguments::arguments_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("videoEncoder"); // empty: none stored
    QTest::addColumn<QString>("audioEncoder");
    // The complete list, compared entry by entry and in order.
    QTest::addColumn<QStringList>("expected");

    // Has the type Edit, not that of the lambda, because a value streamed into a row must have
    // exactly its column's type. The other rows wrap their lambdas in Edit for the same reason.
    const Edit none = [](CastSettings &) {};
    const auto withAudio = [](AudioSource source) {
        // The source is captured by value: the function runs later, in arguments(), when this
        // parameter is gone.
        return Edit([source](CastSettings &s) { s.audioSource = source; });
    };
    const QStringList audioArgs{"--audio-codec", "opus", "--audio-encoder",
                                "c2.android.opus.encoder"};
    const QStringList videoArgs{"--video-codec", "h264", "--video-encoder",
                                "c2.android.avc.encoder"};
    // The mode columns hold plain int, and the tests convert it back to CastMode.
    const int cast = int(CastMode::ScreenCast);
    const int dex = int(CastMode::Dex);
    const int control = int(CastMode::ControlOnly);

    QTest::newRow("cast, defaults") << none << cast << ""
                                    << "" << castHead + castTail;
    QTest::newRow("control only, defaults") << none << control << ""
                                            << "" << controlOnly;
    // The display options go between head and tail. The size comes from arguments(): width 1920
    // for a 1280x720 window gives height 1920 * 720 / 1280 = 1080.
    QTest::newRow("dex, defaults")
        << none << dex << ""
        << ""
        << castHead +
               QStringList{"--start-app=com.tessvane.master", "--new-display=1920x1080/360"} +
               castTail;
    QTest::newRow("dex, screen off")
        << Edit([](CastSettings &s) { s.dexScreenOff = true; }) << dex << ""
        << ""
        << castHead +
               QStringList{"--start-app=com.tessvane.master", "--turn-screen-off",
                           "--new-display=1920x1080/360"} +
               castTail;
    // Fractions are cut off, not rounded: 12.7 gives "12M" and 59.9 gives "59". A resolution of 0
    // is still passed, as "--max-size 0".
    QTest::newRow("numbers truncated, Max")
        << Edit([](CastSettings &s) {
               s.resolution = 0;
               s.bitrate = 12.7;
               s.fps = 59.9;
           })
        << cast << ""
        << "" << QStringList{"--max-size", "0", "-b", "12M", "--max-fps", "59"} + castTail;
    QTest::newRow("orientation") << Edit([](CastSettings &s) { s.lockOrientation = "90"; }) << cast
                                 << ""
                                 << ""
                                 << castHead + QStringList{"--capture-orientation=90"} + castTail;
    // An empty orientation counts as none, so no option with an empty value is written.
    QTest::newRow("empty orientation")
        << Edit([](CastSettings &s) { s.lockOrientation = ""; }) << cast << ""
        << "" << castHead + castTail;
    QTest::newRow("video encoder")
        << none << cast << video << "" << castHead + videoArgs + castTail;
    // A choice that does not split into exactly two parts is dropped whole: "h264" has one and
    // "h264 : a : b" has three. Not even the codec is passed on.
    QTest::newRow("malformed video encoder") << none << cast << "h264"
                                             << "" << castHead + castTail;
    QTest::newRow("two separators") << none << cast << "h264 : a : b"
                                    << "" << castHead + castTail;
    // The encoder options go in after "-G", the fourth entry of the tail.
    QTest::newRow("audio encoder with default source")
        << withAudio(AudioSource::Default) << cast << "" << audio
        << castHead + castTail.mid(0, 4) + audioArgs + castTail.mid(4);
    // A default CastSettings does not have AudioSource::Default: with the source left untouched,
    // the same encoder that the row above passes on is left out.
    QTest::newRow("audio encoder without a known source")
        << none << cast << "" << audio << castHead + castTail;
    // The audio source option comes before everything else, and with the sound closed an encoder
    // choice has no effect.
    QTest::newRow("audio closed drops the encoder")
        << withAudio(AudioSource::Close) << cast << "" << audio
        << QStringList{"--no-audio"} + castHead + castTail;
    QTest::newRow("mic") << withAudio(AudioSource::Mic) << cast << ""
                         << "" << QStringList{"--audio-source=mic"} + castHead + castTail;
    QTest::newRow("playback") << withAudio(AudioSource::Playback) << cast << ""
                              << "" << QStringList{"--audio-source=playback"} + castHead + castTail;
    QTest::newRow("keep playing") << withAudio(AudioSource::KeepPlayingInDevice) << cast << ""
                                  << "" << QStringList{"--audio-dup"} + castHead + castTail;
    // Without the mouse, "--no-mouse-hover" takes the place of both "--mouse-bind" and "-M". "-K",
    // "-G" and "--stay-awake" simply go, while "--disable-screensaver" stays although the phone's
    // screen may sleep.
    QTest::newRow("inputs off, full screen, screen may sleep")
        << Edit([](CastSettings &s) {
               s.connectMouse = s.connectKeyboard = s.connectGamepad = s.keepScreenOn = false;
               s.fullScreen = true;
           })
        << cast << ""
        << ""
        << castHead + QStringList{"--no-mouse-hover", "--fullscreen", "--disable-screensaver",
                                  "--shortcut-mod=ralt"};
    // Resolution, orientation, full screen, mouse setting and video encoder leave no trace in this
    // mode. Audio still counts: the source goes first, and the encoder goes after the sixth of the
    // control defaults.
    QTest::newRow("control only ignores the video settings")
        << Edit([](CastSettings &s) {
               s.resolution = 1280;
               s.lockOrientation = "90";
               s.fullScreen = true;
               s.connectMouse = false;
               s.audioSource = AudioSource::Playback;
           })
        << control << video << audio
        << QStringList{"--audio-source=playback"} + controlOnly.mid(0, 6) + audioArgs +
               controlOnly.mid(6);
}

void TestCastArguments::arguments()
{
    QFETCH(Edit, edit);
    QFETCH(int, mode);
    QFETCH(QString, videoEncoder);
    QFETCH(QString, audioEncoder);
    QFETCH(QStringList, expected);
    CastSettings settings;
    edit(settings);
    // Turns the table's empty string into an absent choice, which is what castArguments() gets
    // when no encoder is stored.
    const auto optional = [](const QString &text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    // A resolution that truncates to 0 or less has no width to offer, so the display falls back to
    // 1920.
    const int width = castNumber(settings.resolution) > 0 ? castNumber(settings.resolution) : 1920;
    const DexDisplay dex{width, dexDisplayHeight(width, QSize(1280, 720)),
                         dexDisplayDensity(width, dexDisplayHeight(width, QSize(1280, 720)))};
    QCOMPARE(castArguments(settings, CastMode(mode), optional(videoEncoder), optional(audioEncoder),
                           dex),
             expected);
    // QCOMPARE has already returned on a mismatch, so the list checked here is the composed one
    // too.
    verifyRealClientAccepts(expected);
}

void TestCastArguments::dexDisplay_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("dpi");
    // The height follows the window's proportions. The densities in these rows equal a third of
    // the shorter side, rounded: 1080 / 3 = 360, and for the portrait row 900 / 3 = 300.
    QTest::newRow("16:9 window") << QSize(1280, 720) << 1920 << 1080 << 360;
    // 1280 * 700 / 1000 = 896, and 896 / 3 = 298.67 is rounded up to 299.
    QTest::newRow("10:7 window") << QSize(1000, 700) << 1280 << 896 << 299;
    // 2 * 3 / 4 = 1.5 becomes 2; cutting off the fraction would give 1.
    QTest::newRow("half rounds away from zero") << QSize(4, 3) << 2 << 2 << 1;
    QTest::newRow("portrait") << QSize(720, 1280) << 900 << 1600 << 300;
    // A window without width has no proportions to follow and would mean dividing by zero, so 16:9
    // is used.
    QTest::newRow("no area: 16:9") << QSize(0, 680) << 1920 << 1080 << 360;
}

void TestCastArguments::dexDisplay()
{
    QFETCH(QSize, window);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, dpi);
    QCOMPARE(dexDisplayHeight(width, window), height);
    QCOMPARE(dexDisplayDensity(width, height), dpi);
}

void TestCastArguments::storedSettings_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<Edit>("expected"); // applied to the defaults
    QTest::newRow("empty store: defaults, default audio source")
        << QJsonObject{} << Edit([](CastSettings &) {});
    // Text for a number, 1 for a boolean and a number for text are not converted: each of these
    // settings keeps its default.
    QTest::newRow("values of another type read as absent")
        << QJsonObject{{"bitrate", "fast"}, {"fullScreen", 1}, {"lockOrientation", 90}}
        << Edit([](CastSettings &) {});
    QTest::newRow("unknown audio label: default")
        << QJsonObject{{"audioSource", "Loud"}} << Edit([](CastSettings &) {});
    // Settings missing from the store keep their defaults, so the function sets only the five
    // named here.
    QTest::newRow("stored values") << QJsonObject{{"resolution", 1280},
                                                  {"bitrate", 8.5},
                                                  {"lockOrientation", "270"},
                                                  {"connectMouse", false},
                                                  {"audioSource", "Close"}}
                                   << Edit([](CastSettings &s) {
                                          s.resolution = 1280;
                                          s.bitrate = 8.5;
                                          s.lockOrientation = "270";
                                          s.connectMouse = false;
                                          s.audioSource = AudioSource::Close;
                                      });
}

void TestCastArguments::storedSettings()
{
    QFETCH(QJsonObject, stored);
    QFETCH(Edit, expected);
    QTemporaryDir dir;
    KeyValueStore store(dir.filePath("settings.json"));
    for (auto it = stored.begin(); it != stored.end(); ++it)
        store.write(it.key(), it.value());
    CastSettings want;
    // Reading gives AudioSource::Default where nothing usable is stored, whereas a freshly
    // constructed CastSettings has another value. The expectation is adjusted before the row's own
    // changes, which may set the source again.
    want.audioSource = AudioSource::Default;
    expected(want);
    const CastSettings read = CastSettings::read(store);
    QVERIFY(read == want);

    // What is written reads back the same.
    KeyValueStore copy(dir.filePath("copy.json"));
    // Goes to a second, empty store, so that the comparison sees only what write() put there and
    // nothing left over from the row.
    read.write(copy);
    QVERIFY(CastSettings::read(copy) == read);
    // Waits for both stores before the function ends, since the temporary directory holding their
    // files is removed then.
    store.waitForFlush();
    copy.waitForFlush();
}

void TestCastArguments::audioSourceLabelsRoundTrip()
{
    const QStringList labels = CastSettings::audioSourceLabels();
    QCOMPARE(labels.size(), 5);
    QCOMPARE(labels.first(), "Default (Require Android 11 or Above)");
    // Going from label to source and back must give the same text, so two labels that led to one
    // source would fail here.
    for (const QString &label : labels)
        QCOMPARE(CastSettings::audioSourceLabel(*CastSettings::audioSourceFromLabel(label)), label);
    // "mic" is the value in scrcpy's option, not a label, and must not be recognised.
    QVERIFY(!CastSettings::audioSourceFromLabel("mic"));
}

void TestCastArguments::recording_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("videoEncoder");
    QTest::addColumn<bool>("records");
    QTest::newRow("screen cast") << int(CastMode::ScreenCast) << "" << true;
    QTest::newRow("screen cast with an encoder") << int(CastMode::ScreenCast) << video << true;
    QTest::newRow("dex") << int(CastMode::Dex) << "" << true;
    QTest::newRow("control only: no video, no recording")
        << int(CastMode::ControlOnly) << "" << false;
}

void TestCastArguments::recording()
{
    QFETCH(int, mode);
    QFETCH(QString, videoEncoder);
    QFETCH(bool, records);
    CastSettings settings;
    // Needed for the audio encoder to appear in the list at all, as a source left unset drops it.
    settings.audioSource = AudioSource::Default;
    const auto encoder =
        videoEncoder.isEmpty() ? std::nullopt : std::optional<QString>(videoEncoder);
    const DexDisplay dex{1920, 1080, 360};
    const QStringList plain = castArguments(settings, CastMode(mode), encoder, audio, dex);
    const QString file = "/home/ana/Videos/Pelmora/SM_A525F-20261215-183005.mp4";
    const QStringList recorded = castArguments(settings, CastMode(mode), encoder, audio, dex, file);
    // Every other argument keeps its place; the recording comes last.
    QCOMPARE(recorded,
             records ? plain + QStringList{"--record=" + QDir::toNativeSeparators(file)} : plain);
    // The job holds the list composed without a recording and adds the file itself. Both ways must
    // agree, also for control only, where the file is ignored.
    CastJob job{"R58M", "SM_A525F", CastMode(mode), plain, file};
    QCOMPARE(job.arguments(), recorded);

    // A resumed cast records to another file, in the same place of the list.
    const QString later = "/home/ana/Videos/Pelmora/SM_A525F-20261215-183105.mp4";
    job.recordFile = later;
    const QStringList resumed = job.arguments();
    QCOMPARE(resumed,
             records ? plain + QStringList{"--record=" + QDir::toNativeSeparators(later)} : plain);
    // The place the window was left at goes after the settings' arguments, before the recording.
    const QStringList place{"--window-x=10", "--window-y=20", "--window-width=300",
                            "--window-height=600"};
    job.windowPlace = place;
    QCOMPARE(job.arguments(),
             records ? plain + place + QStringList{"--record=" + QDir::toNativeSeparators(later)}
                     : plain + place);
    job.recordFile.reset();
    // arguments() builds its result anew from the fields on each call. Emptying them one by one
    // therefore leads back to the plain list, with nothing left of earlier calls.
    QCOMPARE(job.arguments(), plain + place);
    job.windowPlace.clear();
    QCOMPARE(job.arguments(), plain);
    verifyRealClientAccepts(recorded);
    verifyRealClientAccepts(resumed);
}

void TestCastArguments::displayFollowingTheWindow_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("recordFile"); // empty: none
    QTest::addColumn<QStringList>("expected");

    const Edit none = [](CastSettings &) {};
    // The width, height and density must match the DexDisplay built in
    // displayFollowingTheWindow().
    const QStringList dexHead =
        castHead + QStringList{"--start-app=com.tessvane.master", "--new-display=1920x1080/360"};
    const QString file = "/home/ana/Videos/Pelmora/SM_A525F-20261215-183005.mp4";
    const QString record = "--record=" + QDir::toNativeSeparators(file);

    // Every other argument as it is, the option after them and before a recording.
    QTest::newRow("dex") << none << int(CastMode::Dex) << ""
                         << dexHead + castTail + QStringList{"--flex-display"};
    QTest::newRow("dex, recorded") << none << int(CastMode::Dex) << file
                                   << dexHead + castTail + QStringList{"--flex-display", record};
    // Pins the order of the options when many settings differ from their defaults, with
    // "--flex-display" still last.
    QTest::newRow("dex, everything set")
        << Edit([](CastSettings &s) {
               s.dexScreenOff = true;
               s.lockOrientation = "90";
               s.fullScreen = true;
               s.connectMouse = false;
           })
        << int(CastMode::Dex) << ""
        << castHead + QStringList{"--start-app=com.tessvane.master",
                                  "--turn-screen-off",
                                  "--new-display=1920x1080/360",
                                  "--capture-orientation=90",
                                  "--no-mouse-hover",
                                  "-K",
                                  "-G",
                                  "--fullscreen",
                                  "--stay-awake",
                                  "--disable-screensaver",
                                  "--shortcut-mod=ralt",
                                  "--flex-display"};
    // scrcpy refuses it without a new display, and a control-only cast has no video at all.
    QTest::newRow("screen cast: never")
        << none << int(CastMode::ScreenCast) << "" << castHead + castTail;
    QTest::newRow("control only: never") << none << int(CastMode::ControlOnly) << "" << controlOnly;
}

void TestCastArguments::displayFollowingTheWindow()
{
    QFETCH(Edit, edit);
    QFETCH(int, mode);
    QFETCH(QString, recordFile);
    QFETCH(QStringList, expected);
    CastSettings settings;
    edit(settings);
    DexDisplay dex{1920, 1080, 360};
    // Set for every row, including those that are not Dex, so the rows without the option show
    // that the mode decides and not this flag alone.
    dex.followsWindow = true;
    const auto file = recordFile.isEmpty() ? std::nullopt : std::optional<QString>(recordFile);
    const QStringList composed =
        castArguments(settings, CastMode(mode), std::nullopt, std::nullopt, dex, file);
    QCOMPARE(composed, expected);
    // scrcpy 3 does not know the option: only a 4.x client can be asked.
    if (!expected.contains("--flex-display") || realClientMajor() >= 4)
        verifyRealClientAccepts(composed);
}

void TestCastArguments::recordingFileNames_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");
    // The time of 5 January 2026, 09:08:07, is written with leading zeros as 20260105-090807, so
    // names of one model sort by time.
    QTest::newRow("adb's model") << "SM_A525F" << QStringList() << "SM_A525F-20260105-090807.mp4";
    // Unsuitable characters are replaced one for one, not merged: the colon, space and quote after
    // "Pro" give three underscores.
    QTest::newRow("spaces and signs")
        << "Pixel 7 Pro: \"lab\"/2" << QStringList() << "Pixel_7_Pro___lab__2-20260105-090807.mp4";
    // The slash becomes an underscore and the leading dots go, leaving "_..". Dots further along
    // are kept, as they cannot lead to another folder without a separator.
    QTest::newRow("no escape from the folder")
        << "../.." << QStringList() << "_..-20260105-090807.mp4";
    QTest::newRow("nothing usable") << "" << QStringList() << "phone-20260105-090807.mp4";
    // Two characters give two underscores. That counts as a usable name, so "phone" is not put in
    // its place.
    QTest::newRow("not Latin") << "小米" << QStringList() << "__-20260105-090807.mp4";
    // A name already taken gets a number before the extension, starting at 2 and going up until
    // one is free.
    QTest::newRow("same second") << "SM_A525F" << QStringList{"SM_A525F-20260105-090807.mp4"}
                                 << "SM_A525F-20260105-090807-2.mp4";
    QTest::newRow("same second, third")
        << "SM_A525F"
        << QStringList{"SM_A525F-20260105-090807.mp4", "SM_A525F-20260105-090807-2.mp4"}
        << "SM_A525F-20260105-090807-3.mp4";
}

void TestCastArguments::recordingFileNames()
{
    QFETCH(QString, model);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    const QString folder = "/home/ana/Videos/Pelmora";
    const QDateTime when(QDate(2026, 1, 5), QTime(9, 8, 7));
    // The callback stands in for a look at the disk. It compares file names only, so the folder
    // need not exist.
    const QString file = recordingFile(folder, model, when, [&](const QString &name) {
        return taken.contains(QFileInfo(name).fileName());
    });
    QCOMPARE(file, folder + u'/' + expected);
}

// Only core types are used, so a main function without a GUI is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestCastArguments)
#include "test_cast_arguments.moc"
