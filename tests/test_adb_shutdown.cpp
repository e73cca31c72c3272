#include "adb_fixture.h"
#include "double_sandbox.h"

#include "adb/adb_manager.h"
#include "adb/adb_shutdown.h"
#include "adb/remembered_phones.h"
#include "adb/wifi_reconnector.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString address = QStringLiteral("192.168.1.23:5555");
}

// adb's end when the program closes, as a task its caller awaits: the reconnector first, then
// the server and the sweep.
class TestAdbShutdown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shutDownStopsReconnectingThenEndsAdb();
    void withoutAdbNothingRuns();
};

void TestAdbShutdown::shutDownStopsReconnectingThenEndsAdb()
{
    AdbFixture fixture(Platform::Windows);
    // The sweep's lister and killer are stand-ins met first: nothing real is ended.
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(fixture.box.root());
    fixture.box.installSystemStandIn("tasklist");
    fixture.box.installSystemStandIn("taskkill");
    fixture.box.setScenario({
        {"adb", QJsonArray{DoubleSandbox::rule({"kill-server"}, "")}},
        {"tasklist", QJsonArray{QJsonObject{{"stdout", "INFO: No tasks are running which match the "
                                                       "specified criteria.\r\n"}}}},
    });
    QTemporaryDir folder;
    RememberedPhones phones(folder.filePath(QStringLiteral("devices.json")));
    WifiReconnector reconnector(fixture.adb.get(), &phones, nullptr);
    reconnector.remember(address);
    reconnector.onListing({ConnectInfo{address, true, "CPH2581", false}}, {{address, "device"}});
    AdbShutdown shutdown(fixture.adb.get(), &reconnector);

    QCoro::waitFor(shutdown.shutDown());
    QDir::setCurrent(previousDir);
    // The phone connected now is the one to bring back at the next start, and the server's end,
    // which drops it, is no reason to reconnect.
    QVERIFY(phones.find(address).has_value());
    QVERIFY(phones.find(address)->connected);
    reconnector.onListing({}, {{address, "offline"}});
    QVERIFY(!reconnector.isReconnecting(address));
    QCOMPARE(fixture.box.callsOf("adb"), QList<QStringList>{{"kill-server"}});
    QCOMPARE(fixture.logLines().mid(fixture.logLines().indexOf("ADB kill-server result:  ")),
             (QStringList{"ADB kill-server result:  ", "ADB termination process completed.",
                          "ADB server terminated successfully."}));
}

void TestAdbShutdown::withoutAdbNothingRuns()
{
    AdbFixture fixture;
    fixture.adb->adbPath = fixture.box.root() + QStringLiteral("/missing/adb");
    fixture.box.setScenario({{"*", QJsonArray{QJsonObject{{"exit", 0}}}}});
    AdbShutdown shutdown(fixture.adb.get(), nullptr);
    QCoro::waitFor(shutdown.shutDown());
    QVERIFY(fixture.box.journal().isEmpty());
    const QStringList lines = fixture.logLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith("Error during ADB termination: "));
    QVERIFY(lines.at(1).startsWith("Error terminating ADB server: "));

    // Once the manager is gone there is nothing to end.
    fixture.adb.reset();
    QCoro::waitFor(shutdown.shutDown());
    QCOMPARE(fixture.logLines().size(), 2);
}

QTEST_GUILESS_MAIN(TestAdbShutdown)
#include "test_adb_shutdown.moc"
