#include "home_fixture.h"
#include "phone_scenario.h"

#include "adb/device_monitor.h"
#include "adb/wifi_reconnector.h"
#include "modules/index/index_controller.h"
#include "storage/key_value_store.h"

#include <QCoroTask>
#include <QtTest>

using namespace PhoneScenario;

namespace {
const QString address = QStringLiteral("192.168.1.57:5555");
const QString usb = QStringLiteral("R58M123ABC");
// adb lists network phones before USB ones: the Wi-Fi phone is the first row.
const QString wifiRow = address + "      device product:CPH2581EEA model:CPH2581 transport_id:3";
const QString usbRow = usb + "      device usb:1-4 product:a52 model:SM_A525F transport_id:1";
const QString reconnectingNotice =
    QStringLiteral("Phone reconnecting\nCPH2581 is reconnecting. Try again when it is back");

enum class Meanwhile { Nothing, PersonChoosesAnother, Forget, Stop, GiveUp };
} // namespace

Q_DECLARE_METATYPE(Meanwhile)

// The chosen Wi-Fi phone drops while another phone stays listed: the selection waits for it
// instead of moving to the phone that takes its row.
class TestSelectionDuringDrop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void selectionWaitsForTheDroppedPhone_data();
    void selectionWaitsForTheDroppedPhone();
    void withReconnectOffTheSelectionMovesOn();

private:
    void list(const QStringList &rows);
    QString selectedSerial() const;
    // adb calls made on a phone ("-s <serial> ...") since the journal was cleared.
    QList<QStringList> phoneCalls() const;

    std::unique_ptr<HomeFixture> _home;
};

void TestSelectionDuringDrop::init()
{
    _home = std::make_unique<HomeFixture>();
    // Long pauses: no connect is needed for what is checked here.
    _home->reconnector()->schedule.pausesMs = {60000};
}

void TestSelectionDuringDrop::cleanup()
{
    _home.reset();
}

void TestSelectionDuringDrop::list(const QStringList &rows)
{
    _home->bridge.box.setScenario(
        {{"adb",
          QJsonArray{DoubleSandbox::rule({"devices", "-l"}, listing(rows))} + phoneRules()}});
    QCoro::waitFor(_home->controller->fetchDevices());
}

QString TestSelectionDuringDrop::selectedSerial() const
{
    const std::optional<ConnectInfo> device = _home->controller->selectedDevice();
    return device ? device->serial : QString();
}

QList<QStringList> TestSelectionDuringDrop::phoneCalls() const
{
    QList<QStringList> calls;
    for (const QStringList &call : _home->bridge.box.callsOf("adb")) {
        if (call.value(0) == "-s")
            calls << call;
    }
    return calls;
}

void TestSelectionDuringDrop::selectionWaitsForTheDroppedPhone_data()
{
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<QString>("selectedAfter"); // once the Wi-Fi phone is listed again
    QTest::newRow("back: selected again") << Meanwhile::Nothing << address;
    QTest::newRow("the person chose another: it stays") << Meanwhile::PersonChoosesAnother << usb;
    // Let go: the selection keeps its row, now the USB phone's.
    QTest::newRow("forgotten") << Meanwhile::Forget << usb;
    QTest::newRow("stopped") << Meanwhile::Stop << usb;
    QTest::newRow("given up") << Meanwhile::GiveUp << usb;
}

void TestSelectionDuringDrop::selectionWaitsForTheDroppedPhone()
{
    QFETCH(Meanwhile, meanwhile);
    QFETCH(QString, selectedAfter);
    if (meanwhile == Meanwhile::GiveUp) {
        // Attempts end a moment after the checks below, which start nothing.
        _home->reconnector()->schedule.pausesMs = {100};
        _home->reconnector()->schedule.giveUpAfterMs = 3000;
    }
    IndexController *home = _home->controller;
    list({wifiRow, usbRow});
    home->selectDevice(0);
    QCOMPARE(selectedSerial(), address);

    list({usbRow});
    QCOMPARE(home->selectedIndex(), -1);
    QVERIFY(!home->selectedDevice());
    QCOMPARE(home->reconnectingPhones().size(), 1);
    QVERIFY(home->reconnectingPhones().first().toMap().value("selected").toBool());

    // No press acts on the phone that took the row.
    _home->bridge.box.clearJournal();
    const QStringList notices = _home->noticesDuring([&] {
        home->screenshotPressed();
        home->activatePressed();
        home->screenCastPressed();
        home->dexPressed();
    });
    QCOMPARE(notices, QStringList(4, reconnectingNotice));
    QVERIFY(_home->settled());
    QVERIFY(phoneCalls().isEmpty());
    QVERIFY(_home->bridge.box.scrcpyCasts().isEmpty());

    switch (meanwhile) {
    case Meanwhile::Nothing:
        break;
    case Meanwhile::PersonChoosesAnother:
        home->selectDevice(0);
        QCOMPARE(selectedSerial(), usb);
        break;
    case Meanwhile::Forget:
        home->forgetWifiPhone(address);
        break;
    case Meanwhile::Stop:
        home->stopReconnecting(address);
        break;
    case Meanwhile::GiveUp:
        QTRY_VERIFY_WITH_TIMEOUT(_home->reconnector()->reconnecting().isEmpty(), 10000);
        QVERIFY(_home->notices().contains(
            "Not reconnected\nCPH2581 did not come back on Wi-Fi within 10 minutes"));
        break;
    }
    if (meanwhile != Meanwhile::Nothing) {
        // The ordinary rule again: the selection is on a listed row, and presses act on it.
        QCOMPARE(home->selectedIndex(), 0);
        QCOMPARE(selectedSerial(), usb);
        QVERIFY(home->reconnectingPhones().isEmpty() ||
                !home->reconnectingPhones().first().toMap().value("selected").toBool());
    }

    list({wifiRow, usbRow});
    QCOMPARE(selectedSerial(), selectedAfter);
    QCOMPARE(home->selectedIndex(), selectedAfter == address ? 0 : 1);
}

void TestSelectionDuringDrop::withReconnectOffTheSelectionMovesOn()
{
    _home->bridge.store->write("reconnectWifi", false);
    IndexController *home = _home->controller;
    list({wifiRow, usbRow});
    home->selectDevice(0);
    list({usbRow});
    // Nothing brings the phone back, so nothing is waited for.
    QCOMPARE(home->selectedIndex(), 0);
    QCOMPARE(selectedSerial(), usb);
}

QTEST_GUILESS_MAIN(TestSelectionDuringDrop)
#include "test_selection_during_drop.moc"
