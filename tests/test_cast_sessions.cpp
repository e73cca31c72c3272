#include "home_fixture.h"
#include "phone_scenario.h"

#include "adb/device_monitor.h"
#include "companion/companion_app.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/cast_window_tracker.h"
#include "scrcpy/phone_cast_settings.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/service_registry.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

using namespace PhoneScenario;

Q_DECLARE_METATYPE(std::optional<QRect>)

namespace {
const QString address = QStringLiteral("192.168.1.57:5555");
const QString usable = address + "      device product:CPH2581EEA model:CPH2581 transport_id:3";
const QString offline = address + "      offline transport_id:3";

// scrcpy ending because the phone went: it sets "gone", so that the listings show the phone
// offline until the scenario brings it back.
const QJsonObject dropped{
    {"stayMs", 300}, {"exit", 2}, {"setFlag", "gone"}, {"stderr", "ERROR: Device disconnected\n"}};

// While "gone" is set, the phone is offline for eight listings (past scrcpy's end) and then back;
// `drops` times over. Otherwise it is listed and usable.
QJsonArray wifiPhoneDropping(int drops)
{
    QJsonArray dropThenBack;
    for (int drop = 0; drop < drops; ++drop) {
        for (int i = 0; i < 8; ++i)
            dropThenBack << out(listing({offline}));
        dropThenBack << QJsonObject{{"stdout", listing({usable})}, {"clearFlag", "gone"}};
    }
    QJsonArray rules{
        devicesRule(dropThenBack, {{"ifFlag", "gone"}}),
        QJsonObject{{"args", QJsonArray{"devices", "-l"}}, {"stdout", listing({usable})}}};
    for (const QJsonValue &rule : phoneRules())
        rules << rule;
    return rules;
}
// Every process's window at one place, as a window system of the test's own says.
class WindowsAt : public ProcessWindows {
public:
    explicit WindowsAt(const QRect &place) : _place(place) {}
    bool available() const override { return true; }
    std::optional<QRect> placeOf(qint64) override { return _place; }

private:
    QRect _place;
};

QStringList windowArguments(const QStringList &call)
{
    QStringList found;
    for (const QString &argument : call) {
        if (argument.startsWith(QStringLiteral("--window-")))
            found << argument;
    }
    return found;
}
} // namespace

Q_DECLARE_METATYPE(CastMode)

// The app's casts without a screen: the casts that run per phone and mode, ending them, starting
// again a cast whose phone dropped, and the recording files, against the tool double.
class TestCastSessions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void runningCastsPerPhoneAndMode();
    void castResumesAfterADrop_data();
    void castResumesAfterADrop();
    void recordingEnds_data();
    void recordingEnds();
    void recordingsInTheSameSecondGetTheirOwnFiles();
    void unwritableRecordingFolderIsRefused_data();
    void unwritableRecordingFolderIsRefused();
    void resumedRecordingKeepsTheEarlierFile();
    void castWindowOpensWhereTheLastWasLeft_data();
    void castWindowOpensWhereTheLastWasLeft();

private:
    // Polls every 100 ms until the Wi-Fi phone is listed, and returns it.
    ConnectInfo listWifiPhone();
    CastOutcome cast(const ConnectInfo &device, CastMode mode)
    {
        return QCoro::waitFor(_casts->cast(device, mode));
    }

    std::unique_ptr<HomeFixture> _home;
    DoubleSandbox *_box = nullptr;
    CastSessions *_casts = nullptr;
};

void TestCastSessions::init()
{
    _home = std::make_unique<HomeFixture>(
        HomeParts{.settingsController = false, .homeController = false});
    _box = &_home->box;
    _casts = _home->casts();
    _casts->windowSize = [] { return QSize(1280, 720); };
    _box->setScenario({{"adb", phoneRules()}, {"scrcpy", QJsonArray{versionRule(), out("")}}});
}

void TestCastSessions::cleanup()
{
    _home->monitor()->stop();
    _home->stopRunningCasts();
    _home.reset();
}

ConnectInfo TestCastSessions::listWifiPhone()
{
    _home->monitor()->start(100);
    [&] { QTRY_COMPARE(_home->monitor()->devices().size(), 1); }();
    return _home->monitor()->devices().value(0);
}

void TestCastSessions::runningCastsPerPhoneAndMode()
{
    _box->setScenario({{"adb", phoneRules()},
                       {"scrcpy", QJsonArray{versionRule(), QJsonObject{{"hang", true}}}}});
    QSignalSpy changed(_casts, &CastSessions::castsChanged);
    QCOMPARE(cast(phone, CastMode::ScreenCast), CastOutcome::Started);
    QTRY_COMPARE(_casts->running().size(), 1);
    QVERIFY(_casts->isCasting(serial, CastMode::ScreenCast));
    QVERIFY(!_casts->isCasting(serial, CastMode::ControlOnly));
    QVERIFY(!_casts->isCasting("OTHER", CastMode::ScreenCast));

    // Another mode is another cast.
    QCOMPARE(cast(phone, CastMode::ControlOnly), CastOutcome::Started);
    QTRY_COMPARE(_casts->running().size(), 2);
    QVERIFY(_casts->isCasting(serial, CastMode::ControlOnly));
    // A started child writes its journal line a moment later, each on its own: the two lines
    // may come in either order.
    QTRY_COMPARE(_box->scrcpyCasts().size(), 2);
    const QList<QStringList> calls = _box->scrcpyCasts();
    QCOMPARE(calls.at(0).contains("--no-video") + calls.at(1).contains("--no-video"), 1);

    _casts->stopCasts(serial);
    QTRY_VERIFY(_casts->running().isEmpty());
    QVERIFY(!_casts->isCasting(serial, CastMode::ScreenCast));
    QVERIFY(changed.size() >= 4);
}

void TestCastSessions::castResumesAfterADrop_data()
{
    QTest::addColumn<QJsonArray>("castEnds"); // scrcpy's answers, one per start
    QTest::addColumn<bool>("resumeSetting");
    QTest::addColumn<bool>("stopFromItsRow"); // the person stops the first cast
    QTest::addColumn<int>("casts");
    const QJsonObject closed{{"stayMs", 300}, {"exit", 0}, {"setFlag", "gone"}};
    const QJsonObject running{{"hang", true}};
    QTest::newRow("dropped: resumed") << QJsonArray{dropped, running} << true << false << 2;
    QTest::newRow("dropped twice: resumed twice")
        << QJsonArray{dropped, dropped, running} << true << false << 3;
    QTest::newRow("closed by the person: not resumed")
        << QJsonArray{closed, running} << true << false << 1;
    QTest::newRow("stopped from its row: not resumed")
        << QJsonArray{running, running} << true << true << 1;
    QTest::newRow("setting off: not resumed")
        << QJsonArray{dropped, running} << false << false << 1;
}

void TestCastSessions::castResumesAfterADrop()
{
    QFETCH(QJsonArray, castEnds);
    QFETCH(bool, resumeSetting);
    QFETCH(bool, stopFromItsRow);
    QFETCH(int, casts);
    _box->setScenario(
        {{"adb", wifiPhoneDropping(2)},
         {"scrcpy", QJsonArray{versionRule(), QJsonObject{{"prefix", QJsonArray{"-s", address}},
                                                          {"responses", castEnds}}}}});
    _home->writeStore({{"resumeCasts", resumeSetting}});
    const ConnectInfo device = listWifiPhone();
    QSignalSpy resumed(_casts, &CastSessions::castResumed);
    QSignalSpy failed(_casts, &CastSessions::resumeFailed);
    QCOMPARE(cast(device, CastMode::ScreenCast), CastOutcome::Started);
    if (stopFromItsRow) {
        // Once its child has journaled the call: a child killed before that leaves no line.
        QTRY_COMPARE(_box->scrcpyCasts().size(), 1);
        _casts->stopCasts(address);
        QTRY_VERIFY(_casts->running().isEmpty());
    }

    QTRY_COMPARE_WITH_TIMEOUT(_box->scrcpyCasts().size(), casts, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(_box->callsOf("adb").contains(QStringList{"devices", "-l"}) &&
                                 resumed.size() == casts - 1,
                             15000);
    for (const QList<QVariant> &signal : std::as_const(resumed))
        QCOMPARE(signal, (QList<QVariant>{address, "CPH2581"}));
    QVERIFY(failed.isEmpty());
    // Started again with the same arguments, after the app checks of a cast.
    for (const QStringList &call : _box->scrcpyCasts())
        QCOMPARE(call, _box->scrcpyCasts().first());
    qsizetype appChecks = 0;
    for (const QStringList &call : _box->callsOf("adb"))
        appChecks += call.contains("pm") && call.contains("path");
    QCOMPARE(appChecks, qsizetype(casts));

    // Nothing more comes: the last cast runs, or no resume was due.
    QSignalSpy polls(_home->monitor(), &DeviceMonitor::pollFinished);
    QTRY_VERIFY(polls.size() >= 8);
    QCOMPARE(_box->scrcpyCasts().size(), casts);
    QCOMPARE(resumed.size(), casts - 1);
}

void TestCastSessions::recordingEnds_data()
{
    QTest::addColumn<QJsonObject>("scrcpyEnd");
    QTest::addColumn<int>("fileBytes"); // what the test writes while scrcpy runs; -1 nothing
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("reason"); // why it was not saved
    QTest::newRow("written") << QJsonObject{{"stayMs", 1500}} << 4096 << true << QString();
    QTest::newRow("not written")
        << QJsonObject{{"stderr", "INFO: Recording started to mp4 file: x\nERROR: Could not open "
                                  "output file\n"},
                       {"exit", 1}}
        << -1 << false << "ERROR: Could not open output file";
    QTest::newRow("empty file")
        << QJsonObject{{"stayMs", 1500},
                       {"stderr", "ERROR: Device disconnected\nWARN: Killing the server...\n"},
                       {"exit", 2}}
        << 0 << false << "ERROR: Device disconnected";
}

void TestCastSessions::recordingEnds()
{
    QFETCH(QJsonObject, scrcpyEnd);
    QFETCH(int, fileBytes);
    QFETCH(bool, kept);
    QFETCH(QString, reason);
    const QString folder = _home->recordingFolder();
    _home->writeStore({{"recordCasts", true}, {"recordingFolder", folder}});
    _box->setScenario({{"adb", phoneRules()}, {"scrcpy", QJsonArray{versionRule(), scrcpyEnd}}});
    QSignalSpy saved(_casts, &CastSessions::recordingSaved);
    QSignalSpy notSaved(_casts, &CastSessions::recordingNotSaved);
    QCOMPARE(cast(phone, CastMode::ScreenCast), CastOutcome::Started);
    QTRY_COMPARE(_box->scrcpyCasts().size(), 1);
    const QString file = recordedFile(_box->scrcpyCasts().last());
    QCOMPARE(file, folder + "/SM_A525F-20261215-183005.mp4");
    if (fileBytes >= 0) {
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(QByteArray(fileBytes, 'm'));
    }
    QTRY_COMPARE_WITH_TIMEOUT(saved.size() + notSaved.size(), 1, 5000);
    if (kept)
        QCOMPARE(saved.first(), QList<QVariant>{file});
    else
        QCOMPARE(notSaved.first(), (QList<QVariant>{file, reason}));
    // An empty file holds nothing to keep.
    QCOMPARE(QFile::exists(file), kept);
}

void TestCastSessions::recordingsInTheSameSecondGetTheirOwnFiles()
{
    const QString folder = _home->recordingFolder();
    _home->writeStore({{"recordCasts", true}, {"recordingFolder", folder}});
    // scrcpy creates its file a moment after it starts: the second name must not wait for that.
    QCOMPARE(cast(phone, CastMode::ScreenCast), CastOutcome::Started);
    QCOMPARE(cast(phone, CastMode::Dex), CastOutcome::Started);
    QTRY_COMPARE(_box->scrcpyCasts().size(), 2);
    QSet<QString> files;
    for (const QStringList &call : _box->scrcpyCasts())
        files.insert(recordedFile(call));
    QCOMPARE(files, (QSet<QString>{folder + "/SM_A525F-20261215-183005.mp4",
                                   folder + "/SM_A525F-20261215-183005-2.mp4"}));
}

void TestCastSessions::unwritableRecordingFolderIsRefused_data()
{
    QTest::addColumn<CastMode>("mode");
    QTest::addColumn<bool>("refused");
    QTest::newRow("screen cast") << CastMode::ScreenCast << true;
    QTest::newRow("dex") << CastMode::Dex << true;
    // Control only records nothing, so the folder does not matter.
    QTest::newRow("control only") << CastMode::ControlOnly << false;
}

void TestCastSessions::unwritableRecordingFolderIsRefused()
{
    QFETCH(CastMode, mode);
    QFETCH(bool, refused);
    // A folder inside a file cannot be made, whoever runs the test (root included).
    const QString blocker = _home->bridge.documents() + "/blocker";
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    _home->writeStore({{"recordCasts", true}, {"recordingFolder", blocker + "/Pelmora"}});
    QCOMPARE(_casts->recordingRefused(mode), refused);
    QCOMPARE(_casts->recordingFolderFor(mode).has_value(), mode != CastMode::ControlOnly);
    if (!refused) {
        QCOMPARE(cast(phone, mode), CastOutcome::Started);
        QTRY_COMPARE(_box->scrcpyCasts().size(), 1);
        QCOMPARE(_box->scrcpyCasts().last(), QStringList({"-s", serial}) + controlDefaults);
        return;
    }
    QCOMPARE(cast(phone, mode), CastOutcome::RecordingRefused);
    QVERIFY(
        !_home->logLines().filter("Cast refused, the recording folder is not usable: ").isEmpty());
    // Nothing ran, on the phone or otherwise. A cast that went ahead would have asked scrcpy's
    // version and the phone's app check, and awaited both, before it returned.
    QVERIFY(_box->journal().isEmpty());
}

void TestCastSessions::resumedRecordingKeepsTheEarlierFile()
{
    _box->setScenario(
        {{"adb", wifiPhoneDropping(1)},
         {"scrcpy", QJsonArray{versionRule(),
                               QJsonObject{{"prefix", QJsonArray{"-s", address}},
                                           {"responses",
                                            QJsonArray{dropped, QJsonObject{{"hang", true}}}}}}}});
    const QString folder = _home->recordingFolder();
    // The fixture's clock stands still: the resumed cast starts "in the same second" as the first.
    _home->writeStore({{"recordCasts", true}, {"recordingFolder", folder}});
    const ConnectInfo device = listWifiPhone();
    QSignalSpy resumed(_casts, &CastSessions::castResumed);
    QSignalSpy saved(_casts, &CastSessions::recordingSaved);
    QCOMPARE(cast(device, CastMode::ScreenCast), CastOutcome::Started);
    const QString first = folder + "/CPH2581-20261215-183005.mp4";
    QTRY_VERIFY(_box->callsOf("scrcpy").size() >= 2);
    // What scrcpy had written before the phone went.
    QFile partial(first);
    QVERIFY(partial.open(QIODevice::WriteOnly));
    partial.write("ftyp");
    partial.close();
    QTRY_COMPARE_WITH_TIMEOUT(resumed.size(), 1, 15000);

    // The resumed child journals its call a moment after it has been started.
    QTRY_COMPARE(_box->scrcpyCasts().size(), 2);
    const QList<QStringList> calls = _box->scrcpyCasts();
    // The file is scrcpy's last argument, in the platform's spelling.
    QCOMPARE(calls.at(0).last(), "--record=" + QDir::toNativeSeparators(first));
    QCOMPARE(recordedFile(calls.at(0)), first);
    QCOMPARE(recordedFile(calls.at(1)), folder + "/CPH2581-20261215-183005-2.mp4");
    // Everything else as it was.
    QCOMPARE(calls.at(1).mid(0, calls.at(1).size() - 1),
             calls.at(0).mid(0, calls.at(0).size() - 1));
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first(), QList<QVariant>{first});
    QVERIFY(QFile::exists(first));
}

void TestCastSessions::castWindowOpensWhereTheLastWasLeft_data()
{
    QTest::addColumn<bool>("dropped"); // the phone drops: the cast resumes by itself
    QTest::addColumn<bool>("switchOn");
    QTest::newRow("closed, cast again") << false << true;
    // The person left the window there just before the drop.
    QTest::newRow("dropped, resumed") << true << true;
    QTest::newRow("switch off: nothing kept") << false << false;
}

void TestCastSessions::castWindowOpensWhereTheLastWasLeft()
{
    QFETCH(bool, dropped);
    QFETCH(bool, switchOn);
    const QJsonObject closed{{"stayMs", 300}, {"exit", 0}};
    _box->setScenario(
        {{"adb", wifiPhoneDropping(1)},
         {"scrcpy",
          QJsonArray{versionRule(),
                     QJsonObject{{"prefix", QJsonArray{"-s", address}},
                                 {"responses", QJsonArray{dropped ? ::dropped : closed,
                                                          QJsonObject{{"hang", true}}}}}}}});
    _home->writeStore({{"castWindowPlaces", switchOn}});
    const QRect left(200, 100, 420, 880);
    WindowsAt windows(left);
    CastWindowTracker tracker(windows, [](QObject *, std::function<void()>) {});
    KeyValueStore *store = _home->bridge.store.get();
    LiveSettings *live = _home->bridge.registry->find<LiveSettings>();
    PhoneCastSettings phones(store, _home->phones(), live);
    CastSessions casts(_home->bridge.adb, _home->bridge.registry->find<CompanionApp>(),
                       _home->bridge.scrcpy, _home->monitor(), store, live, &phones, &tracker);
    casts.screens = [] { return QList<QRect>{QRect(0, 0, 1920, 1080)}; };
    // The app's own casts see the same screens (they resume a dropped cast too).
    _home->casts()->screens = casts.screens;
    connect(_home->monitor(), &DeviceMonitor::listApplied, &casts, &CastSessions::onListing);
    const ConnectInfo device = listWifiPhone();

    QCOMPARE(QCoro::waitFor(casts.cast(device, CastMode::ScreenCast)), CastOutcome::Started);
    QTRY_COMPARE(_box->scrcpyCasts().size(), 1);
    // No place kept yet: the first opens where scrcpy puts it.
    QCOMPARE(windowArguments(_box->scrcpyCasts().at(0)), QStringList());
    if (!dropped) {
        QTRY_VERIFY(casts.running().isEmpty());
        QCOMPARE(QCoro::waitFor(casts.cast(device, CastMode::ScreenCast)), CastOutcome::Started);
    }
    // The app's own casts resume a dropped cast too, from the same store: every later cast opens
    // at the place kept, after everything the settings give.
    QTRY_VERIFY_WITH_TIMEOUT(_box->scrcpyCasts().size() >= 2, 15000);
    const QStringList expected = switchOn ? QStringList{"--window-x=200", "--window-y=100",
                                                        "--window-width=420", "--window-height=880"}
                                          : QStringList();
    for (const QStringList &later : _box->scrcpyCasts().mid(1)) {
        QCOMPARE(windowArguments(later), expected);
        QCOMPARE(later.mid(later.size() - expected.size()), expected);
    }
    QCOMPARE(phones.windowPlace(address, CastMode::ScreenCast),
             switchOn ? std::optional<QRect>(left) : std::nullopt);
    _home->monitor()->stop();
    for (const RunningCast &running : casts.running())
        _home->bridge.scrcpy->stopCast(running.id);
    QTRY_VERIFY(casts.running().isEmpty());
}

QTEST_GUILESS_MAIN(TestCastSessions)
#include "test_cast_sessions.moc"
