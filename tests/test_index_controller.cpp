#include "home_fixture.h"
#include "phone_scenario.h"

#include "adb/adb_manager.h"
#include "adb/device_monitor.h"
#include "modules/index/index_controller.h"
#include "storage/key_value_store.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QtTest>

using namespace PhoneScenario;

namespace {
QJsonObject ipRule(const QString &serial, const QJsonArray &responses)
{
    return QJsonObject{{"args", QJsonArray{"-s", serial, "shell", "ip", "addr", "show", "wlan0"}},
                       {"responses", responses}};
}
} // namespace

// The home controller's device poll and address rules, its scripts and the cast switch, against
// the tool double. (Which row is selected is test_device_selection's.)
class TestIndexController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void addressLookupsAndLogLines();
    void aLateListingDoesNotOverwriteANewerOne();
    void aHungListingNeitherPilesUpNorClearsTheList();
    void overlappingPollsStartOneLookupPerDevice();
    void scriptsRunWithoutWaiting();

private:
    QStringList logLines() const { return _home->logLines(); }
    // Blocks in a local event loop until the coroutine ends, so the next line can compare state
    // without retrying.
    void poll() { QCoro::waitFor(_controller->fetchDevices()); }
    QStringList serials() const;

    // Sole owner of the fixture. The three raw pointers below borrow from it, so they are valid
    // only between init() and cleanup().
    std::unique_ptr<HomeFixture> _home;
    DoubleSandbox *_box = nullptr;
    ADBManager *_adb = nullptr;
    IndexController *_controller = nullptr;
};

void TestIndexController::init()
{
    // No settings controller: the log holds the home controller's lines alone.
    _home = std::make_unique<HomeFixture>(HomeParts{.settingsController = false});
    _box = &_home->box;
    _adb = _home->bridge.adb;
    _controller = _home->controller;
}

void TestIndexController::cleanup()
{
    // Qt Test calls this after a failed test too, so no listing, selection or child process state
    // carries over through the fixture.
    _home.reset();
}

// Keeps the controller's own order, so a comparison checks the positions of the phones as well as
// their presence.
QStringList TestIndexController::serials() const
{
    QStringList result;
    for (const ConnectInfo &device : _controller->devices())
        result << device.serial;
    return result;
}

void TestIndexController::addressLookupsAndLogLines()
{
    // USB1 has a second address ready, to show that a later answer does not replace the first.
    // USB2 gives no address to either command and so must stay out of the address map.
    _box->setScenario(
        {{"adb",
          QJsonArray{
              devicesRule(
                  {out(listing({"USB1 device model:Pixel_7", "192.168.1.9:5555 device model:Tab",
                                "LOCKED unauthorized usb:1", "USB2 device model:Fold"})),
                   out(listing({"USB1 device model:Pixel_7"})), out(listing({}))}),
              ipRule("USB1", {out("inet 192.168.1.20/24"), out("inet 10.0.0.99/8")}),
              ipRule("USB2", {out("no address")}),
              QJsonObject{{"args", QJsonArray{"-s", "USB2", "shell", "ifconfig", "wlan0"}},
                          {"stdout", ""}},
          }}});
    // Must exist before the poll, since a spy misses signals sent earlier.
    QSignalSpy ipsChanged(_controller, &IndexController::deviceIpsChanged);
    poll();
    // Only connectable USB devices are looked up.
    QStringList looked;
    for (const QStringList &call : _box->callsOf("adb")) {
        if (call.first() == u"-s")
            looked << call.at(1);
    }
    // One phone may be asked by two commands, and lookups run side by side, so repeats and order
    // are removed before comparing.
    looked.removeDuplicates();
    looked.sort();
    QCOMPARE(looked, (QStringList{"USB1", "USB2"}));
    QCOMPARE(_controller->deviceIp("USB1"), QStringLiteral("192.168.1.20"));
    QCOMPARE(ipsChanged.count(), 1);

    poll(); // another address now: the first one stays
    poll(); // the device is gone: its entry stays
    QCOMPARE(_controller->deviceIp("USB1"), QStringLiteral("192.168.1.20"));
    QCOMPARE(ipsChanged.count(), 1);

    // The Wi-Fi phone's drop is noted by the reconnect, which has lines of its own.
    QStringList lines = logLines();
    lines.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("Wi-Fi ")); });
    QCOMPARE(lines.at(0),
             QStringLiteral(
                 "Detailed devices: [Serial: USB1, Connectable: true, Model: Pixel_7, Supports "
                 "WiFi: true, "
                 "Serial: 192.168.1.9:5555, Connectable: true, Model: Tab, Supports WiFi: false, "
                 "Serial: LOCKED, Connectable: false, Model: unknown, Supports WiFi: true, "
                 "Serial: USB2, Connectable: true, Model: Fold, Supports WiFi: true]"));
    // Two polls found devices and each accounts for two lines, this pair being the first: 2 x 2 =
    // 4 below.
    QCOMPARE(lines.at(1), QStringLiteral("Ips: {USB1: 192.168.1.20}"));
    // The empty poll ends before the lookups and logs nothing.
    QCOMPARE(lines.size(), 4);
}

void TestIndexController::aLateListingDoesNotOverwriteANewerOne()
{
    _box->setScenario({{"adb", QJsonArray{
                                   devicesRule({out(listing({"OLD device model:o"}), 800),
                                                out(listing({"NEW device model:n"}))}),
                                   QJsonObject{{"prefix", QJsonArray{"-s"}}, {"stdout", ""}},
                               }}});
    // Not awaited here: the task runs on while the newer poll overtakes it, and is kept so that
    // its end can be awaited below.
    auto slow = _controller->fetchDevices();
    // Without this wait the second poll could reach the double first and take the delayed response
    // itself.
    QTRY_COMPARE(_box->callsOf("adb").size(), 1); // the slow listing is under way
    poll();
    QCOMPARE(serials(), QStringList{"NEW"});
    // The old listing arrives only now, after NEW is in place, which makes the comparison below
    // the decisive one.
    QCoro::waitFor(slow);
    QCOMPARE(serials(), QStringList{"NEW"});
}

void TestIndexController::aHungListingNeitherPilesUpNorClearsTheList()
{
    _box->setScenario({{"adb", QJsonArray{
                                   devicesRule({out(listing({"R58M device model:S24"})),
                                                QJsonObject{{"hang", true}}}),
                                   QJsonObject{{"prefix", QJsonArray{"-s"}}, {"stdout", ""}},
                               }}});
    _adb->timeoutMs = 300;
    _controller->pollIntervalMs = 50;
    _controller->onInit();
    DeviceMonitor *monitor = _home->monitor();
    QTRY_VERIFY(monitor->isPolling());
    int most = 0;
    // Counted at every new call, over about 2.5 s of polls.
    for (qsizetype seen = 0; seen < 50; seen = _box->journal().size()) {
        QVERIFY(QTest::qWaitFor([&] { return _box->journal().size() > seen; }, 5000));
        int alive = 0;
        for (const QJsonObject &call : _box->journal()) {
            if (call.value("args").toArray().first().toString() == QStringLiteral("devices") &&
                DoubleSandbox::processAlive(call.value("pid").toInteger()))
                ++alive;
        }
        most = std::max(most, alive);
    }
    monitor->stop();
    // One hung child per poll interval lives at most for the limit: 300 ms / 50 ms.
    QVERIFY2(most <= 8, qPrintable(QString::number(most)));
    QVERIFY(_box->callsOf("adb").size() > 10);
    QCOMPARE(serials(), QStringList{"R58M"});
}

void TestIndexController::scriptsRunWithoutWaiting()
{
    _box->setScenario(
        {{"adb", QJsonArray{QJsonObject{{"prefix", QJsonArray{"-s"}}, {"delayMs", 500}}}}});
    const ConnectInfo phone{"R58M", true, "Galaxy", true};
    _controller->activateDevice(phone);
    _controller->deactivateDevice(phone);
    // Compared at once, while each script still has its 500 ms to run: the calls return without
    // waiting for adb.
    QCOMPARE(logLines(), (QStringList{"Activating device: Galaxy", "Deactivating device: Galaxy"}));
    // Both scripts run side by side, so their order on the device is not fixed.
    QTRY_COMPARE(_box->callsOf("adb").size(), 2);
    QList<QStringList> calls = _box->callsOf("adb");
    std::sort(calls.begin(), calls.end());
    QCOMPARE(calls, (QList<QStringList>{
                        {"-s", "R58M", "shell",
                         "sh /sdcard/Android/data/com.tessvane.master/files/exe/activate.sh"},
                        {"-s", "R58M", "shell",
                         "sh /sdcard/Android/data/com.tessvane.master/files/exe/deactivate.sh"}}));
    _controller->setShowCast();
    QVERIFY(_controller->showCast());
    QCOMPARE(_home->bridge.store->read("isShowCast").toBool(), true);
}

void TestIndexController::overlappingPollsStartOneLookupPerDevice()
{
    // Slow phones: each address lookup takes longer than the two polls that follow it, also
    // where a child process costs a few hundred milliseconds to start (Wine).
    QJsonArray rules{
        devicesRule({out(listing({"A device model:a", "B device model:b", "C device model:c"}))})};
    for (const QString &serial : {"A", "B", "C"})
        rules << ipRule(serial, {out("inet 10.0.0.1/8", 2000)});
    _box->setScenario({{"adb", rules}});
    QCoro::Task<> first = _controller->fetchDevices();
    QTRY_COMPARE(_box->callsOf("adb").size(), 4); // the listing and three lookups
    poll();
    poll();
    QCoro::waitFor(std::move(first));
    int lookups = 0;
    for (const QStringList &call : _box->callsOf("adb"))
        lookups += call.contains("wlan0") ? 1 : 0;
    QCOMPARE(lookups, 3);
    QCOMPARE(_controller->deviceIp("C"), QStringLiteral("10.0.0.1"));
}

// Only controllers are exercised, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestIndexController)
#include "test_index_controller.moc"
