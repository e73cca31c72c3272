#include "bridge_fixture.h"
#include "double_sandbox.h"

#include "adb/remembered_phones.h"
#include "adb/wifi_reconnector.h"
#include "app/app_pages.h"
#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"
#include "router/router.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "utils/app_messenger.h"
#include "utils/service_registry.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString address = QStringLiteral("192.168.1.57:5555");
const QString model = QStringLiteral("CPH2581");
const QString psBoth =
    QStringLiteral("USER PID NAME\nu0_a1 100 com.tessvane.master\nu0_a1 101 com.tessvane.core:i\n");

QString listing(const QStringList &rows)
{
    return "List of devices attached\n" + rows.join(u'\n') + (rows.isEmpty() ? "\n" : "\n\n");
}

const QString usable = address + "      device product:CPH2581EEA model:CPH2581 transport_id:3";
const QString offline = address + "      offline transport_id:3";

QJsonObject listed(const QString &text)
{
    return QJsonObject{{"stdout", text}};
}

QJsonObject devicesRule(const QJsonArray &responses, const QJsonObject &conditions = {})
{
    QJsonObject rule = conditions;
    rule.insert("args", QJsonArray{"devices", "-l"});
    rule.insert("responses", responses);
    return rule;
}

// The phone's own answers for a cast: app installed and running.
QJsonArray phoneRules()
{
    return QJsonArray{
        QJsonObject{{"argsContain", QJsonArray{"pm", "path"}},
                    {"stdout", "package:/data/app/~~x/com.tessvane.master-1/base.apk\n"}},
        QJsonObject{{"argsContain", QJsonArray{"ps"}}, {"stdout", psBoth}},
        QJsonObject{{"prefix", QJsonArray{"-s"}}, {"stdout", ""}},
    };
}

QJsonObject versionRule()
{
    return QJsonObject{{"args", QJsonArray{"--version"}},
                       {"stdout", "scrcpy 3.1 <https://github.com/Genymobile/scrcpy>\n"}};
}

enum class Letting { DisconnectDialog, StopButton, Forget, SwitchOff };
} // namespace

Q_DECLARE_METATYPE(Letting)

// Dropped Wi-Fi phones brought back, and casts resumed, against the tool double.
class TestWifiReconnect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void dropWithinAdbsRetryIsLeftToAdb();
    void dropPastItIsConnectedWithGrowingPauses();
    void phoneBackAtANewPortFromMdns();
    void thePersonLettingGoEndsIt_data();
    void thePersonLettingGoEndsIt();
    void attemptsEndAfterTheirTime();
    void castResumesAfterADrop_data();
    void castResumesAfterADrop();
    void resumedRecordingKeepsTheEarlierFile();
    void runningCastIsShownAndStopped();
    void phonesConnectedAtCloseAreReconnectedAtStart();
    void rememberedPhonesFile();
    void unreadableFileIsKeptAside();

private:
    void start(const QJsonArray &adbRules, const QJsonArray &scrcpyRules = {});
    QList<QStringList> connects() const;
    QStringList notices() const;
    QList<qint64> callTimes(const QString &tool, const QString &firstArg) const;
    QString devicesFile() const;
    WifiReconnector *reconnector() const { return _bridge->registry->find<WifiReconnector>(); }
    RememberedPhones *phones() const { return _bridge->registry->find<RememberedPhones>(); }

    std::unique_ptr<BridgeFixture> _bridge;
    std::unique_ptr<AppMessenger> _messenger;
    std::unique_ptr<Router> _router;
    std::unique_ptr<QSignalSpy> _notices;
    IndexController *_controller = nullptr;
};

void TestWifiReconnect::init()
{
    _bridge = std::make_unique<BridgeFixture>();
    _bridge->registerServices();
    _messenger = std::make_unique<AppMessenger>();
    _messenger->attach();
    _notices = std::make_unique<QSignalSpy>(_messenger.get(), &AppMessenger::noticeShown);
    _router = std::make_unique<Router>(_bridge->registry.get(), AppPages::routes());
    _bridge->registry->put(new SettingsController(), {}, true);
}

void TestWifiReconnect::cleanup()
{
    if (_bridge->scrcpy) {
        for (const RunningCast &cast : _bridge->scrcpy->runningCasts())
            _bridge->scrcpy->stopCast(cast.id);
        QTRY_VERIFY(_bridge->scrcpy->runningCasts().isEmpty());
    }
    delete _controller;
    _controller = nullptr;
    _notices.reset();
    _router.reset();
    _messenger.reset();
    _bridge.reset();
}

void TestWifiReconnect::start(const QJsonArray &adbRules, const QJsonArray &scrcpyRules)
{
    QJsonArray adb = adbRules;
    for (const QJsonValue &rule : phoneRules())
        adb << rule;
    QJsonArray scrcpy{versionRule()};
    for (const QJsonValue &rule : scrcpyRules)
        scrcpy << rule;
    _bridge->box.setScenario({{"adb", adb}, {"scrcpy", scrcpy}});
    _controller = new IndexController();
    _controller->pollIntervalMs = 100;
    reconnector()->schedule.pausesMs = {100, 200, 400};
    reconnector()->schedule.giveUpAfterMs = 20000;
    _controller->onInit();
}

QList<QStringList> TestWifiReconnect::connects() const
{
    QList<QStringList> calls;
    for (const QStringList &call : _bridge->box.callsOf("adb")) {
        if (call.value(0) == "connect")
            calls << call;
    }
    return calls;
}

QStringList TestWifiReconnect::notices() const
{
    QStringList texts;
    for (const QList<QVariant> &signal : std::as_const(*_notices))
        texts << signal.at(0).toString();
    return texts;
}

QList<qint64> TestWifiReconnect::callTimes(const QString &tool, const QString &firstArg) const
{
    QList<qint64> times;
    for (const QJsonObject &entry : _bridge->box.journal()) {
        if (entry.value("tool").toString() == tool &&
            entry.value("args").toArray().at(0).toString() == firstArg)
            times << qint64(entry.value("t").toDouble());
    }
    return times;
}

QString TestWifiReconnect::devicesFile() const
{
    return QFileInfo(_bridge->store->filePath()).absolutePath() + "/devices.json";
}

void TestWifiReconnect::dropWithinAdbsRetryIsLeftToAdb()
{
    // Listed, then offline for a few polls while adb retries, then usable again.
    start({devicesRule({listed(listing({usable})), listed(listing({usable})),
                        listed(listing({offline})), listed(listing({offline})),
                        listed(listing({offline})), listed(listing({usable}))}),
           QJsonObject{{"prefix", QJsonArray{"connect"}}, {"stdout", "connected to " + address}}});
    QSignalSpy back(reconnector(), &WifiReconnector::phoneBack);
    QTRY_COMPARE(_controller->reconnectingPhones().size(), 1);
    const QVariantMap shown = _controller->reconnectingPhones().first().toMap();
    QCOMPARE(shown.value("address").toString(), address);
    QCOMPARE(shown.value("model").toString(), model);
    QTRY_COMPARE(back.size(), 1);
    QVERIFY(_controller->reconnectingPhones().isEmpty());
    QVERIFY2(connects().isEmpty(), "adb brings an offline row back by itself");
    QTRY_VERIFY(notices().contains("Reconnected\nCPH2581 is back on Wi-Fi"));
    // The list shows what adb reports: the offline phone was not listed meanwhile.
    QCOMPARE(_controller->devices().size(), 1);
}

void TestWifiReconnect::dropPastItIsConnectedWithGrowingPauses()
{
    start({devicesRule({listed(listing({usable}))}, {{"ifFlag", "back"}}),
           devicesRule({listed(listing({usable})), listed(listing({usable})), listed(listing({}))}),
           QJsonObject{{"prefix", QJsonArray{"connect"}},
                       {"responses", QJsonArray{
                                         QJsonObject{{"stdout", "failed to connect to '" + address +
                                                                    "': Connection refused\n"}},
                                         QJsonObject{{"stdout", "failed to connect to '" + address +
                                                                    "': Connection refused\n"}},
                                         QJsonObject{{"stdout", "connected to " + address + "\n"},
                                                     {"setFlag", "back"}},
                                     }}}});
    QSignalSpy back(reconnector(), &WifiReconnector::phoneBack);
    QTRY_COMPARE(back.size(), 1);
    QCOMPARE(connects().size(), 3);
    for (const QStringList &call : connects())
        QCOMPARE(call, (QStringList{"connect", address}));
    // 100, 200 and 400 ms here; the pauses grow (a coarse timer may fire up to 5% early).
    const QList<qint64> times = callTimes("adb", "connect");
    QVERIFY2(times.at(1) - times.at(0) >= 190,
             qPrintable(QString::number(times.at(1) - times.at(0))));
    QVERIFY2(times.at(2) - times.at(1) >= 380,
             qPrintable(QString::number(times.at(2) - times.at(1))));
    QVERIFY(_controller->reconnectingPhones().isEmpty());
    const QStringList log = _bridge->logLines();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QCOMPARE(
            log.filter(QString("Wi-Fi reconnect %1 attempt %2:").arg(address).arg(attempt)).size(),
            1);
    }
    QVERIFY(notices().contains("Reconnected\nCPH2581 is back on Wi-Fi"));
}

void TestWifiReconnect::phoneBackAtANewPortFromMdns()
{
    const QString moved = QStringLiteral("192.168.1.57:41234");
    const QString instance = QStringLiteral("adb-CPH2581-8fQzLm");
    start(
        {devicesRule({listed(listing({moved + " device product:x model:CPH2581 transport_id:5"}))},
                     {{"ifFlag", "back"}}),
         devicesRule({listed(listing({usable})), listed(listing({usable})), listed(listing({}))}),
         QJsonObject{{"args", QJsonArray{"mdns", "services"}},
                     {"stdout", "List of discovered mdns services\n" + instance +
                                    "\t_adb-tls-connect._tcp.\t" + moved + "\n"}},
         QJsonObject{{"args", QJsonArray{"connect", moved}},
                     {"stdout", "connected to " + moved + "\n"},
                     {"setFlag", "back"}},
         QJsonObject{{"prefix", QJsonArray{"connect"}},
                     {"stdout", "failed to connect to '" + address + "': Connection refused\n"}}});
    reconnector()->remember(address, QString(), instance);
    QSignalSpy movedSpy(reconnector(), &WifiReconnector::phoneMoved);
    QSignalSpy back(reconnector(), &WifiReconnector::phoneBack);
    QTRY_COMPARE(back.size(), 1);
    QCOMPARE(movedSpy.size(), 1);
    QCOMPARE(back.first().at(0).toString(), moved);
    QCOMPARE(connects(), (QList<QStringList>{{"connect", moved}}));

    phones()->waitForFlush();
    RememberedPhones reread(devicesFile());
    QCOMPARE(reread.phones().size(), 1);
    QCOMPARE(reread.phones().first().address, moved);
    QCOMPARE(reread.phones().first().mdnsInstance, instance);
}

void TestWifiReconnect::thePersonLettingGoEndsIt_data()
{
    QTest::addColumn<Letting>("letting");
    QTest::addColumn<bool>("stillRemembered");
    QTest::newRow("disconnect dialog") << Letting::DisconnectDialog << true;
    QTest::newRow("stop beside the list") << Letting::StopButton << true;
    QTest::newRow("forget") << Letting::Forget << false;
    QTest::newRow("setting off") << Letting::SwitchOff << true;
}

void TestWifiReconnect::thePersonLettingGoEndsIt()
{
    QFETCH(Letting, letting);
    QFETCH(bool, stillRemembered);
    // Gone after two listings; every connect is refused, so attempts would go on.
    start(
        {devicesRule({listed(listing({usable})), listed(listing({usable})), listed(listing({}))}),
         QJsonObject{{"prefix", QJsonArray{"disconnect"}}, {"stdout", "disconnected " + address}},
         QJsonObject{{"prefix", QJsonArray{"connect"}},
                     {"stdout", "failed to connect to '" + address + "': Connection refused\n"}}});
    QTRY_COMPARE(_controller->devices().size(), 1);
    const ConnectInfo phone = _controller->devices().first();

    if (letting == Letting::DisconnectDialog) {
        // Before the drop: the listing without it is the person's doing.
        _controller->disconnectDeviceTask(phone);
        QTRY_VERIFY(_bridge->box.callsOf("adb").contains(QStringList{"disconnect", address}));
    } else {
        QTRY_COMPARE(_controller->reconnectingPhones().size(), 1);
        QTRY_VERIFY(!connects().isEmpty());
        if (letting == Letting::StopButton)
            _controller->stopReconnecting(address);
        else if (letting == Letting::Forget)
            _controller->forgetWifiPhone(address);
        else
            _bridge->registry->find<SettingsController>()->setReconnectWifi(false);
    }
    QSignalSpy polls(_controller, &IndexController::pollFinished);
    QTRY_VERIFY(_controller->reconnectingPhones().isEmpty());
    const qsizetype attemptsSoFar = connects().size();
    // Long enough for several more attempts (100, 200, 400 ms apart).
    QTRY_VERIFY_WITH_TIMEOUT(polls.size() >= 12, 10000);
    QCOMPARE(connects().size(), attemptsSoFar);
    if (letting == Letting::DisconnectDialog)
        QCOMPARE(attemptsSoFar, 0);
    QCOMPARE(phones()->find(address).has_value(), stillRemembered);
    // Not brought back at the next start either; the switch only pauses the feature.
    if (letting == Letting::DisconnectDialog || letting == Letting::StopButton)
        QVERIFY(!phones()->find(address)->connected);
}

void TestWifiReconnect::attemptsEndAfterTheirTime()
{
    start({devicesRule({listed(listing({usable})), listed(listing({}))}),
           QJsonObject{{"prefix", QJsonArray{"connect"}},
                       {"stdout", "failed to connect to '" + address + "': No route to host\n"}}});
    reconnector()->schedule.giveUpAfterMs = 1000;
    QSignalSpy gaveUp(reconnector(), &WifiReconnector::gaveUp);
    QTRY_COMPARE(gaveUp.size(), 1);
    QVERIFY(_controller->reconnectingPhones().isEmpty());
    QVERIFY(connects().size() >= 3);
    QTRY_VERIFY(notices().contains(
        "Not reconnected\nCPH2581 did not come back on Wi-Fi within 10 minutes"));
    QVERIFY(!phones()->find(address)->connected);
    QCOMPARE(notices().filter("Not reconnected").size(), 1);
}

void TestWifiReconnect::castResumesAfterADrop_data()
{
    QTest::addColumn<QJsonArray>("castEnds"); // scrcpy's answers, one per start
    QTest::addColumn<bool>("resumeSetting");
    QTest::addColumn<int>("casts");
    const QJsonObject dropped{{"stayMs", 300},
                              {"exit", 2},
                              {"setFlag", "gone"},
                              {"stderr", "ERROR: Device disconnected\n"}};
    const QJsonObject closed{{"stayMs", 300}, {"exit", 0}, {"setFlag", "gone"}};
    const QJsonObject running{{"hang", true}};
    QTest::newRow("dropped: resumed") << QJsonArray{dropped, running} << true << 2;
    QTest::newRow("dropped twice: resumed twice")
        << QJsonArray{dropped, dropped, running} << true << 3;
    QTest::newRow("closed by the person: not resumed") << QJsonArray{closed, running} << true << 1;
    QTest::newRow("setting off: not resumed") << QJsonArray{dropped, running} << false << 1;
}

void TestWifiReconnect::castResumesAfterADrop()
{
    QFETCH(QJsonArray, castEnds);
    QFETCH(bool, resumeSetting);
    QFETCH(int, casts);
    // While "gone" is set, the phone is offline for eight listings (past scrcpy's end) and
    // then back.
    const QJsonObject backAgain{{"stdout", listing({usable})}, {"clearFlag", "gone"}};
    QJsonArray dropThenBack;
    for (int drop = 0; drop < 2; ++drop) {
        for (int i = 0; i < 8; ++i)
            dropThenBack << listed(listing({offline}));
        dropThenBack << backAgain;
    }
    start({devicesRule(dropThenBack, {{"ifFlag", "gone"}}),
           QJsonObject{{"args", QJsonArray{"devices", "-l"}}, {"stdout", listing({usable})}}},
          {QJsonObject{{"prefix", QJsonArray{"-s", address}}, {"responses", castEnds}}});
    _bridge->registry->find<SettingsController>()->setResumeCasts(resumeSetting);
    QTRY_COMPARE(_controller->devices().size(), 1);
    QSignalSpy resumed(_controller, &IndexController::castResumed);
    QCoro::waitFor(_controller->screenCastPressed());

    QTRY_COMPARE_WITH_TIMEOUT(_bridge->box.scrcpyCasts().size(), casts, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(_bridge->box.callsOf("adb").contains(QStringList{"devices", "-l"}) &&
                                 resumed.size() == casts - 1,
                             15000);
    // Started again with the same arguments, after the app checks of a press.
    for (const QStringList &call : _bridge->box.scrcpyCasts())
        QCOMPARE(call, _bridge->box.scrcpyCasts().first());
    qsizetype appChecks = 0;
    for (const QStringList &call : _bridge->box.callsOf("adb"))
        appChecks += call.contains("pm") && call.contains("path");
    QCOMPARE(appChecks, qsizetype(casts));
    QCOMPARE(notices().filter("Cast resumed\nCPH2581 is casting again").size(), casts - 1);

    // Nothing more comes: the last cast runs, or no resume was due.
    QSignalSpy polls(_controller, &IndexController::pollFinished);
    QTRY_VERIFY(polls.size() >= 8);
    QCOMPARE(_bridge->box.scrcpyCasts().size(), casts);
}

void TestWifiReconnect::resumedRecordingKeepsTheEarlierFile()
{
    const QJsonObject dropped{{"stayMs", 300},
                              {"exit", 2},
                              {"setFlag", "gone"},
                              {"stderr", "ERROR: Device disconnected\n"}};
    QJsonArray dropThenBack;
    for (int i = 0; i < 8; ++i)
        dropThenBack << listed(listing({offline}));
    dropThenBack << QJsonObject{{"stdout", listing({usable})}, {"clearFlag", "gone"}};
    start({devicesRule(dropThenBack, {{"ifFlag", "gone"}}),
           QJsonObject{{"args", QJsonArray{"devices", "-l"}}, {"stdout", listing({usable})}}},
          {QJsonObject{{"prefix", QJsonArray{"-s", address}},
                       {"responses", QJsonArray{dropped, QJsonObject{{"hang", true}}}}}});
    const QString folder = _bridge->documents() + "/Videos/Pelmora";
    _bridge->store->write("recordCasts", true);
    _bridge->store->write("recordingFolder", folder);
    // One clock for both: the resumed cast starts "in the same second" as the first.
    _bridge->registry->find<CastSessions>()->clock = [] {
        return QDateTime(QDate(2026, 12, 15), QTime(18, 30, 5));
    };
    QTRY_COMPARE(_controller->devices().size(), 1);
    QSignalSpy resumed(_controller, &IndexController::castResumed);
    QCoro::waitFor(_controller->screenCastPressed());
    const QString first = folder + "/CPH2581-20261215-183005.mp4";
    QTRY_VERIFY(_bridge->box.callsOf("scrcpy").size() >= 2);
    // What scrcpy had written before the phone went.
    QFile partial(first);
    QVERIFY(partial.open(QIODevice::WriteOnly));
    partial.write("ftyp");
    partial.close();
    QTRY_COMPARE_WITH_TIMEOUT(resumed.size(), 1, 15000);

    // The resumed child journals its call a moment after it has been started.
    QTRY_COMPARE(_bridge->box.scrcpyCasts().size(), 2);
    const QList<QStringList> calls = _bridge->box.scrcpyCasts();
    QCOMPARE(calls.at(0).last(), "--record=" + first);
    QCOMPARE(calls.at(1).last(), "--record=" + folder + "/CPH2581-20261215-183005-2.mp4");
    // Everything else as it was.
    QCOMPARE(calls.at(1).mid(0, calls.at(1).size() - 1),
             calls.at(0).mid(0, calls.at(0).size() - 1));
    QCOMPARE(notices().filter("Recording saved\nSaved to " + first).size(), 1);
    QVERIFY(QFile::exists(first));
}

void TestWifiReconnect::runningCastIsShownAndStopped()
{
    start({QJsonObject{{"args", QJsonArray{"devices", "-l"}}, {"stdout", listing({usable})}}},
          {QJsonObject{{"prefix", QJsonArray{"-s", address}}, {"hang", true}}});
    QTRY_COMPARE(_controller->devices().size(), 1);
    QSignalSpy casts(_controller, &IndexController::castsChanged);
    QCoro::waitFor(_controller->screenCastPressed());
    QTRY_COMPARE(_controller->castingSerials().value(address).toInt(), 1);
    QVERIFY(_controller->isCasting(address, CastMode::ScreenCast));
    QVERIFY(!_controller->isCasting(address, CastMode::ControlOnly));

    // The same mode again brings nothing new up; another mode is another cast.
    _notices->clear();
    QCoro::waitFor(_controller->screenCastPressed());
    QCOMPARE(notices(), QStringList{"Already casting\nCPH2581 is already casting in this mode"});
    QCoro::waitFor(_controller->controlOnlyPressed());
    QTRY_COMPARE(_controller->castingSerials().value(address).toInt(), 2);
    // A started child writes its journal line a moment later.
    QTRY_COMPARE(_bridge->box.scrcpyCasts().size(), 2);
    QVERIFY(_bridge->box.scrcpyCasts().last().contains("--no-video"));

    _controller->stopCasts(address);
    QTRY_VERIFY(_controller->castingSerials().isEmpty());
    QVERIFY(_bridge->scrcpy->runningCasts().isEmpty());
    QVERIFY(casts.size() >= 4);
}

void TestWifiReconnect::phonesConnectedAtCloseAreReconnectedAtStart()
{
    const QString other = QStringLiteral("192.168.1.60:5555");
    // As the last run left them.
    phones()->remember({address, model, {}, {}, QDateTime::currentDateTime(), true});
    phones()->remember({other, "Pixel_8", {}, {}, QDateTime::currentDateTime(), false});
    start({QJsonObject{{"args", QJsonArray{"devices", "-l"}}, {"stdout", listing({})}},
           QJsonObject{{"prefix", QJsonArray{"connect"}},
                       {"stdout", "failed to connect to '" + address + "': No route to host\n"}}});
    QTRY_COMPARE(connects().size(), 1);
    QCOMPARE(connects().first(), (QStringList{"connect", address}));
    QTRY_VERIFY(
        !_bridge->logLines().filter("Wi-Fi phone not reconnected at start: " + address).isEmpty());
    QSignalSpy polls(_controller, &IndexController::pollFinished);
    QTRY_VERIFY(polls.size() >= 5);
    // Once, quietly.
    QCOMPARE(connects().size(), 1);
    QVERIFY(notices().isEmpty());
    QVERIFY(_controller->reconnectingPhones().isEmpty());
}

void TestWifiReconnect::rememberedPhonesFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Pelmora/devices.json");
    const QDateTime when = QDateTime::fromString("2026-12-15T10:00:00", Qt::ISODate);
    {
        RememberedPhones phones(path);
        phones.remember({address, {}, "R58M123ABC", {}, {}, true});
        phones.seen(address, model, when);
        phones.remember({address, {}, {}, "adb-CPH2581-8fQzLm", {}, false});
        phones.remember({"192.168.1.60:5555", "Pixel_8", {}, {}, when, false});
        phones.moveTo("192.168.1.60:5555", "192.168.1.60:40111");
        QVERIFY(phones.forget("192.168.1.60:40111"));
        QVERIFY(!phones.forget("192.168.1.60:40111"));
    }
    RememberedPhones reread(path);
    QCOMPARE(reread.phones().size(), 1);
    const RememberedPhone phone = reread.phones().first();
    // Later facts add to what was known; an empty one keeps it.
    QCOMPARE(phone.address, address);
    QCOMPARE(phone.model, model);
    QCOMPARE(phone.usbSerial, QStringLiteral("R58M123ABC"));
    QCOMPARE(phone.mdnsInstance, QStringLiteral("adb-CPH2581-8fQzLm"));
    QCOMPARE(phone.lastSeen, when);
    QVERIFY(phone.connected);
    // The settings file is not touched.
    QVERIFY(!QFile::exists(dir.filePath("Pelmora/settings.json")));
}

void TestWifiReconnect::unreadableFileIsKeptAside()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("devices.json");
    QFile bad(path);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("{\"phones\": [ {\"address\": ");
    bad.close();
    {
        RememberedPhones phones(path);
        QVERIFY(phones.phones().isEmpty());
        phones.remember({address, model, {}, {}, {}, true});
    }
    const QStringList aside = QDir(dir.path()).entryList({"devices.json.unreadable-*"});
    QCOMPARE(aside.size(), 1);
    QFile kept(dir.filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("{\"phones\": [ {\"address\": "));
    QCOMPARE(RememberedPhones(path).phones().size(), 1);
}

QTEST_GUILESS_MAIN(TestWifiReconnect)
#include "test_wifi_reconnect.moc"
