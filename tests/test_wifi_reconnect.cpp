/*
 * Plays scripted adb answers to the index controller and checks what the reconnector does when a
 * Wi-Fi phone leaves the listing. A case hands its rules to start(), which shortens the timings
 * and sets the controller polling; the case then waits on signals, lists and notices, and reads
 * the journal of tool calls to see which connects were made. The remembered phones are shared
 * state: the reconnecting changes them, and cases check them in memory or by reading devices.json
 * again. The last two cases leave the controller aside and work on a file in a temporary folder.
 */
#include "home_fixture.h"
#include "phone_scenario.h"

#include "adb/remembered_phones.h"
#include "adb/wifi_reconnector.h"
#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"
#include "storage/key_value_store.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace PhoneScenario;

namespace {
// The scripted rows, the connect answers and the expected calls are all built from this one
// address, so they cannot drift apart.
const QString address = QStringLiteral("192.168.1.57:5555");
const QString model = QStringLiteral("CPH2581");
const QString usable = address + "      device product:CPH2581EEA model:CPH2581 transport_id:3";
const QString offline = address + "      offline transport_id:3";

// The ways a person ends the reconnecting, used as a test data column. The first happens while the
// phone is still listed, the other three once attempts are running.
enum class Letting { DisconnectDialog, StopButton, Forget, SwitchOff };
} // namespace

// QTest::addColumn and QFETCH carry the value in a QVariant, which needs the type declared to the
// meta-type system.
Q_DECLARE_METATYPE(Letting)

// Dropped Wi-Fi phones brought back and the phones remembered for it, against the tool double.
// Casts resumed after a drop are the cast service's (test_cast_sessions).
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
    void phonesConnectedAtCloseAreReconnectedAtStart();
    void rememberedPhonesFile();
    void unreadableFileIsKeptAside();

private:
    void start(const QJsonArray &adbRules, const QJsonArray &scrcpyRules = {});
    QList<QStringList> connects() const;
    QStringList notices() const { return _home->notices(); }
    QList<qint64> callTimes(const QString &tool, const QString &firstArg) const;
    QString devicesFile() const;
    WifiReconnector *reconnector() const { return _home->reconnector(); }
    RememberedPhones *phones() const { return _home->phones(); }

    // Owns the home for one case. The two pointers below point into it, so they are valid only
    // from init() until cleanup() resets it.
    std::unique_ptr<HomeFixture> _home;
    BridgeFixture *_bridge = nullptr;
    IndexController *_controller = nullptr;
};

void TestWifiReconnect::init()
{
    _home = std::make_unique<HomeFixture>();
    _bridge = &_home->bridge;
    _controller = _home->controller;
}

void TestWifiReconnect::cleanup()
{
    // Casts are stopped while the home still exists; after the reset there is nothing left to stop
    // them through.
    _home->stopRunningCasts();
    _home.reset();
}

// The case's own rules go in front of the common phone rules, and the schedule is set before
// onInit() starts the work. Anything a case wants remembered from an earlier run must be stored
// before this call.
void TestWifiReconnect::start(const QJsonArray &adbRules, const QJsonArray &scrcpyRules)
{
    QJsonArray adb = adbRules;
    for (const QJsonValue &rule : phoneRules())
        adb << rule;
    QJsonArray scrcpy{versionRule()};
    for (const QJsonValue &rule : scrcpyRules)
        scrcpy << rule;
    _bridge->box.setScenario({{"adb", adb}, {"scrcpy", scrcpy}});
    _controller->pollIntervalMs = 100;
    reconnector()->schedule.pausesMs = {100, 200, 400};
    // Twenty seconds is far longer than the cases need, so giving up does not end the attempts by
    // itself. A case about giving up sets a shorter time after start().
    reconnector()->schedule.giveUpAfterMs = 20000;
    _controller->onInit();
}

// Filters on the first argument, so "disconnect" is not counted. value(0) gives an empty string
// for a call without arguments, which is then passed over.
QList<QStringList> TestWifiReconnect::connects() const
{
    QList<QStringList> calls;
    for (const QStringList &call : _bridge->box.callsOf("adb")) {
        if (call.value(0) == "connect")
            calls << call;
    }
    return calls;
}

// Times are in milliseconds, in the journal's order, and comparable with the schedule's pauses.
// JSON keeps numbers as doubles, hence the conversion.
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

// The remembered phones lie beside the settings file, so the folder is taken from the store's
// path.
QString TestWifiReconnect::devicesFile() const
{
    return QFileInfo(_bridge->store->filePath()).absolutePath() + "/devices.json";
}

void TestWifiReconnect::dropWithinAdbsRetryIsLeftToAdb()
{
    // Listed, then offline for a few polls while adb retries, then usable again.
    start({devicesRule({out(listing({usable})), out(listing({usable})), out(listing({offline})),
                        out(listing({offline})), out(listing({offline})), out(listing({usable}))}),
           QJsonObject{{"prefix", QJsonArray{"connect"}}, {"stdout", "connected to " + address}}});
    // Attached before the first wait turns the event loop, so a signal sent during that wait is
    // counted.
    QSignalSpy back(reconnector(), &WifiReconnector::phoneBack);
    // The entry exists only while the phone is away: three offline listings at 100 ms a poll, so
    // roughly 300 ms in which to see it.
    QTRY_COMPARE(_controller->reconnectingPhones().size(), 1);
    const QVariantMap shown = _controller->reconnectingPhones().first().toMap();
    QCOMPARE(shown.value("address").toString(), address);
    QCOMPARE(shown.value("model").toString(), model);
    QTRY_COMPARE(back.size(), 1);
    QVERIFY(_controller->reconnectingPhones().isEmpty());
    // The script would answer a connect with success, so only the journal can show that none was
    // made.
    QVERIFY2(connects().isEmpty(), "adb brings an offline row back by itself");
    QTRY_VERIFY(notices().contains("Reconnected\nCPH2581 is back on Wi-Fi"));
    // The list shows what adb reports: the offline phone was not listed meanwhile.
    QCOMPARE(_controller->devices().size(), 1);
}

void TestWifiReconnect::dropPastItIsConnectedWithGrowingPauses()
{
    // The flag links the two tools' answers. Two connects are refused, the third succeeds and sets
    // "back", and from then on the first devices rule lists the phone again in place of the empty
    // listing.
    start({devicesRule({out(listing({usable}))}, {{"ifFlag", "back"}}),
           devicesRule({out(listing({usable})), out(listing({usable})), out(listing({}))}),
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
    // Two refusals and one success. The count also guards the at(0) to at(2) reads below, since a
    // failed compare leaves the function.
    QCOMPARE(connects().size(), 3);
    for (const QStringList &call : connects())
        QCOMPARE(call, (QStringList{"connect", address}));
    // 100, 200 and 400 ms here; the pauses grow (a coarse timer may fire up to 5% early).
    const QList<qint64> times = callTimes("adb", "connect");
    // 200 ms less 5% is 190, and 400 ms less 5% is 380. The first pause of 100 ms comes before the
    // first attempt, so no gap between attempts shows it.
    QVERIFY2(times.at(1) - times.at(0) >= 190,
             qPrintable(QString::number(times.at(1) - times.at(0))));
    QVERIFY2(times.at(2) - times.at(1) >= 380,
             qPrintable(QString::number(times.at(2) - times.at(1))));
    QVERIFY(_controller->reconnectingPhones().isEmpty());
    const QStringList log = _bridge->logLines();
    // The colon after the number belongs to the match: without it "attempt 1" would also find
    // "attempt 10".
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
    // The rule for the exact new address stands before the one for any connect. Only a connect to
    // the new port succeeds and sets "back"; the old port is refused.
    start(
        {devicesRule({out(listing({moved + " device product:x model:CPH2581 transport_id:5"}))},
                     {{"ifFlag", "back"}}),
         devicesRule({out(listing({usable})), out(listing({usable})), out(listing({}))}),
         QJsonObject{{"args", QJsonArray{"mdns", "services"}},
                     {"stdout", "List of discovered mdns services\n" + instance +
                                    "\t_adb-tls-connect._tcp.\t" + moved + "\n"}},
         QJsonObject{{"args", QJsonArray{"connect", moved}},
                     {"stdout", "connected to " + moved + "\n"},
                     {"setFlag", "back"}},
         QJsonObject{{"prefix", QJsonArray{"connect"}},
                     {"stdout", "failed to connect to '" + address + "': Connection refused\n"}}});
    // The instance name is what ties the phone to its mDNS line: the address there has another
    // port, but the name is the same. It has to be known before the drop.
    reconnector()->remember(address, QString(), instance);
    QSignalSpy movedSpy(reconnector(), &WifiReconnector::phoneMoved);
    QSignalSpy back(reconnector(), &WifiReconnector::phoneBack);
    QTRY_COMPARE(back.size(), 1);
    QCOMPARE(movedSpy.size(), 1);
    QCOMPARE(back.first().at(0).toString(), moved);
    // One call in all: the new port was taken from mDNS before the old address was tried even
    // once.
    QCOMPARE(connects(), (QList<QStringList>{{"connect", moved}}));

    // The file is read back by a second object, which sees only what has reached the disk, so the
    // write must be finished first. One entry means the address was replaced, not added beside the
    // old one.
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
    // Only forgetting removes the entry; the other ways keep the phone and merely end the
    // attempts.
    QTest::newRow("forget") << Letting::Forget << false;
    QTest::newRow("setting off") << Letting::SwitchOff << true;
}

void TestWifiReconnect::thePersonLettingGoEndsIt()
{
    QFETCH(Letting, letting);
    QFETCH(bool, stillRemembered);
    // Gone after two listings; every connect is refused, so attempts would go on.
    start(
        {devicesRule({out(listing({usable})), out(listing({usable})), out(listing({}))}),
         QJsonObject{{"prefix", QJsonArray{"disconnect"}}, {"stdout", "disconnected " + address}},
         QJsonObject{{"prefix", QJsonArray{"connect"}},
                     {"stdout", "failed to connect to '" + address + "': Connection refused\n"}}});
    // first() below needs a listed phone, so the first listing is awaited.
    QTRY_COMPARE(_controller->devices().size(), 1);
    const ConnectInfo phone = _controller->devices().first();

    if (letting == Letting::DisconnectDialog) {
        // Before the drop: the listing without it is the person's doing.
        _controller->disconnectDevice(phone);
        QTRY_VERIFY(_bridge->box.callsOf("adb").contains(QStringList{"disconnect", address}));
    } else {
        // These three must interrupt something: the phone is shown as reconnecting and at least
        // one connect has been refused before the person acts.
        QTRY_COMPARE(_controller->reconnectingPhones().size(), 1);
        QTRY_VERIFY(!connects().isEmpty());
        if (letting == Letting::StopButton)
            _controller->stopReconnecting(address);
        else if (letting == Letting::Forget)
            _controller->forgetWifiPhone(address);
        else
            _home->settings->setReconnectWifi(false);
    }
    QSignalSpy polls(_controller, &IndexController::pollFinished);
    QTRY_VERIFY(_controller->reconnectingPhones().isEmpty());
    // Counted only once the list is empty, as attempts made before the letting go are allowed.
    const qsizetype attemptsSoFar = connects().size();
    // Long enough for several more attempts (100, 200, 400 ms apart).
    QTRY_VERIFY_WITH_TIMEOUT(polls.size() >= 12, 10000);
    // Twelve polls 100 ms apart take about 1.2 s, while the longest pause is 400 ms, so a further
    // attempt would have shown by now.
    QCOMPARE(connects().size(), attemptsSoFar);
    if (letting == Letting::DisconnectDialog)
        QCOMPARE(attemptsSoFar, 0);
    // Checked before the entry is dereferenced below, which happens only for two ways that keep
    // it.
    QCOMPARE(phones()->find(address).has_value(), stillRemembered);
    // Not brought back at the next start either; the switch only pauses the feature.
    if (letting == Letting::DisconnectDialog || letting == Letting::StopButton)
        QVERIFY(!phones()->find(address)->connected);
}

void TestWifiReconnect::attemptsEndAfterTheirTime()
{
    // start() sets the limit to 20000 ms, so the shorter one must follow it; set earlier it would
    // be overwritten.
    start({devicesRule({out(listing({usable})), out(listing({}))}),
           QJsonObject{{"prefix", QJsonArray{"connect"}},
                       {"stdout", "failed to connect to '" + address + "': No route to host\n"}}});
    // Room for a few attempts where each costs a few hundred milliseconds (under Wine).
    reconnector()->schedule.giveUpAfterMs = 2000;
    QSignalSpy gaveUp(reconnector(), &WifiReconnector::gaveUp);
    QTRY_COMPARE(gaveUp.size(), 1);
    QVERIFY(_controller->reconnectingPhones().isEmpty());
    // The first three pauses add up to 100 + 200 + 400 = 700 ms, which leaves 1300 ms of the 2000
    // for the calls themselves.
    QVERIFY(connects().size() >= 3);
    // The text is matched whole. It says 10 minutes although the limit here is 2000 ms, so the
    // wording does not follow the schedule.
    QTRY_VERIFY(notices().contains(
        "Not reconnected\nCPH2581 did not come back on Wi-Fi within 10 minutes"));
    // The entry stays but is no longer marked connected, the mark that has a phone tried at the
    // next start.
    QVERIFY(!phones()->find(address)->connected);
    QCOMPARE(notices().filter("Not reconnected").size(), 1);
}

void TestWifiReconnect::phonesConnectedAtCloseAreReconnectedAtStart()
{
    const QString other = QStringLiteral("192.168.1.60:5555");
    // As the last run left them.
    phones()->remember({address, model, {}, {}, QDateTime::currentDateTime(), true});
    // The counterpart: remembered, but not connected at close, so no connect may go to it. Both
    // entries are stored before start() so that they are there when the controller starts.
    phones()->remember({other, "Pixel_8", {}, {}, QDateTime::currentDateTime(), false});
    start({QJsonObject{{"args", QJsonArray{"devices", "-l"}}, {"stdout", listing({})}},
           QJsonObject{{"prefix", QJsonArray{"connect"}},
                       {"stdout", "failed to connect to '" + address + "': No route to host\n"}}});
    QTRY_COMPARE(connects().size(), 1);
    QCOMPARE(connects().first(), (QStringList{"connect", address}));
    // The log line tells that the attempt has ended in failure, so the polls counted afterwards
    // lie wholly behind it.
    QTRY_VERIFY(
        !_bridge->logLines().filter("Wi-Fi phone not reconnected at start: " + address).isEmpty());
    QSignalSpy polls(_controller, &IndexController::pollFinished);
    // Five polls take about 400 ms or more, past the first retry pause of 100 ms, so a retry would
    // be seen.
    QTRY_VERIFY(polls.size() >= 5);
    // Once, quietly.
    QCOMPARE(connects().size(), 1);
    QVERIFY(notices().isEmpty());
    QVERIFY(_controller->reconnectingPhones().isEmpty());
}

void TestWifiReconnect::rememberedPhonesFile()
{
    QTemporaryDir dir;
    // The "Pelmora" folder does not exist yet; writing the file has to create it.
    const QString path = dir.filePath("Pelmora/devices.json");
    const QDateTime when = QDateTime::fromString("2026-12-15T10:00:00", Qt::ISODate);
    {
        // The block ends the object's life before the file is read again. Nothing waits for a
        // flush here, so the case also relies on destruction leaving the file written.
        RememberedPhones phones(path);
        phones.remember({address, {}, "R58M123ABC", {}, {}, true});
        phones.seen(address, model, when);
        // Adds the instance name and passes false for connected, yet the phone is still connected
        // when read back: remembering with false does not clear the mark.
        phones.remember({address, {}, {}, "adb-CPH2581-8fQzLm", {}, false});
        phones.remember({"192.168.1.60:5555", "Pixel_8", {}, {}, when, false});
        phones.moveTo("192.168.1.60:5555", "192.168.1.60:40111");
        // The entry is found under its new address only after moveTo(). The second call returns
        // false because nothing is left to forget.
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
    // JSON cut off in the middle, as a broken write would leave it.
    bad.write("{\"phones\": [ {\"address\": ");
    bad.close();
    {
        // Opening the broken file yields an empty list instead of an error. The phone remembered
        // next goes into a new file at the same path.
        RememberedPhones phones(path);
        QVERIFY(phones.phones().isEmpty());
        phones.remember({address, model, {}, {}, {}, true});
    }
    // The wildcard stands for a suffix that the test does not know. The bytes are compared below,
    // so the old content must be kept unchanged.
    const QStringList aside = QDir(dir.path()).entryList({"devices.json.unreadable-*"});
    QCOMPARE(aside.size(), 1);
    QFile kept(dir.filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("{\"phones\": [ {\"address\": "));
    QCOMPARE(RememberedPhones(path).phones().size(), 1);
}

// Runs on a QCoreApplication, so no display is needed. The moc output is included because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestWifiReconnect)
#include "test_wifi_reconnect.moc"
