/*
 * Compares the argument lists built by AdbCommands with literal ones, and checks how a pairing
 * code is hidden, without starting adb. Qt Test calls each _data slot first to fill a table, then
 * runs the slot of the same name once per row. The builders are already called while the table is
 * filled, so argumentLists() only compares two finished lists.
 */
#include "adb/adb_commands.h"

#include <QtTest>

// Every argument list handed to adb, against the literal list adb must receive.
class TestAdbCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void argumentLists_data();
    void argumentLists();
    void pairCodeIsMasked_data();
    void pairCodeIsMasked();
};

void TestAdbCommands::argumentLists_data()
{
    using namespace AdbCommands;
    // QFETCH finds a column by this name and type, so both must match the variables in
    // argumentLists().
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
    const QString s = QStringLiteral("R58M");
    QTest::newRow("devices") << listDevices() << QStringList{"devices", "-l"};
    // One argument: adb passes it to the phone's shell unsplit.
    QTest::newRow("shell line") << shell(s, "wm size")
                                << QStringList{"-s", "R58M", "shell", "wm size"};
    QTest::newRow("shell words") << shellWords(s, {"pm", "path", "x"})
                                 << QStringList{"-s", "R58M", "shell", "pm", "path", "x"};
    QTest::newRow("api level") << apiLevel(s)
                               << QStringList{"-s", "R58M", "shell",
                                              "getprop ro.build.version.sdk"};
    QTest::newRow("wm size") << displaySize(s) << QStringList{"-s", "R58M", "shell", "wm size"};
    QTest::newRow("wm density") << displayDensity(s)
                                << QStringList{"-s", "R58M", "shell", "wm density"};
    // The order of the two queries counts: "ip addr" comes first and ifconfig second. value()
    // gives an empty list for a missing index, so a query that is gone fails the comparison
    // instead of asserting.
    QTest::newRow("ip addr") << ipAddressQueries(s).value(0)
                             << QStringList{"-s", "R58M", "shell", "ip", "addr", "show", "wlan0"};
    QTest::newRow("ifconfig") << ipAddressQueries(s).value(1)
                              << QStringList{"-s", "R58M", "shell", "ifconfig", "wlan0"};
    QTest::newRow("ps") << processList(s) << QStringList{"-s", "R58M", "shell", "ps"};
    QTest::newRow("am start") << startActivity(s, "a.b/a.b.Main")
                              << QStringList{"-s",    "R58M", "shell",       "am",
                                             "start", "-n",   "a.b/a.b.Main"};
    QTest::newRow("screencap") << screenCapture(s)
                               << QStringList{"-s", "R58M", "exec-out", "screencap", "-p"};
    QTest::newRow("tcpip") << tcpIp(s, "5555") << QStringList{"-s", "R58M", "tcpip", "5555"};
    // The namespace must be spelled out here and for disconnect: inside a QObject class the plain
    // name finds QObject::connect before anything from the using directive.
    QTest::newRow("connect") << AdbCommands::connect("192.168.1.23", "5555")
                             << QStringList{"connect", "192.168.1.23:5555"};
    QTest::newRow("disconnect") << AdbCommands::disconnect("192.168.1.23:5555")
                                << QStringList{"disconnect", "192.168.1.23:5555"};
    // Address and port become one argument and the code stays a separate one, in clear text, since
    // adb needs it; hiding it is left to maskedPair().
    QTest::newRow("pair") << pair("192.168.1.23", "37001", "123456")
                          << QStringList{"pair", "192.168.1.23:37001", "123456"};
    QTest::newRow("mdns check") << mdnsCheck() << QStringList{"mdns", "check"};
    QTest::newRow("mdns services") << mdnsServices() << QStringList{"mdns", "services"};
    QTest::newRow("kill-server") << killServer() << QStringList{"kill-server"};
}

void TestAdbCommands::argumentLists()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    QCOMPARE(args, expected);
}

void TestAdbCommands::pairCodeIsMasked_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("pair") << QStringList{"pair", "192.168.1.23:37001", "123456"}
                          << QStringList{"pair", "192.168.1.23:37001", "******"};
    // "x" stands where pair has its code, so this row shows that the command name decides and not
    // the position alone.
    QTest::newRow("other command untouched")
        << QStringList{"devices", "-l", "x"} << QStringList{"devices", "-l", "x"};
    // With two elements there is no third one to mask, and the list must come back unchanged.
    QTest::newRow("pair without a code")
        << QStringList{"pair", "192.168.1.23:37001"} << QStringList{"pair", "192.168.1.23:37001"};
}

void TestAdbCommands::pairCodeIsMasked()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, shown);
    QCOMPARE(AdbCommands::maskedPair(args), shown);
}

QTEST_APPLESS_MAIN(TestAdbCommands)
#include "test_adb_commands.moc"
