/*
 * Feeds literal adb output to the parsers and compares the statuses, maps, lists and flags they
 * return, so no adb process is started. Most checks are tables: a _data slot fills the rows, and
 * Qt Test then runs the slot of the same name once per row, where QFETCH reads the columns by
 * name. The other slots hold their literals inside the assertions. The slots share no changing
 * state, so they can run alone or in another order.
 */
#include "adb/adb_output.h"

#include <QtTest>

// Lets a list of phones be a column's type in addColumn and QFETCH. The macro has to stand at file
// scope, outside the namespace below.
Q_DECLARE_METATYPE(QList<ConnectInfo>)

namespace {
// The rows and literals below spell this id out again, whole or with one small change, so a new
// value here means editing them too.
const QString package = QStringLiteral("com.tessvane.master");

// Fills ConnectInfo by position. Both flags are bool, so swapping them compiles without a warning.
// In the rows below wifi is true for a plain serial and false for an address with a port: it does
// not say that the phone is connected over Wi-Fi.
ConnectInfo device(const QString &serial, bool connectable, const QString &model, bool wifi)
{
    return ConnectInfo{serial, connectable, model, wifi};
}
} // namespace

// What adb's answers mean, read from literal outputs as adb prints them.
class TestAdbOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connect_data();
    void connect();
    void disconnectAndTcpIp_data();
    void disconnectAndTcpIp();
    void displayMetrics_data();
    void displayMetrics();
    void packageListings();
    void deviceStates_data();
    void deviceStates();
    void parseDevices_data();
    void parseDevices();
    void parseIpAddress_data();
    void parseIpAddress();
    void packageLineMatching_data();
    void packageLineMatching();
    void dumpsysMatching();
};

void TestAdbOutput::connect_data()
{
    // Qt Test turns a plain literal streamed into a row into a QString, so QString columns need no
    // wrapping.
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // The status travels as an int, and these constants give the rows values of exactly the
    // column's type.
    const int ok = AdbConnection::Succeeded;
    const int already = AdbConnection::AlreadyConnected;
    const int failed = AdbConnection::Failed;
    QTest::newRow("connected, CRLF") << "connected to 192.168.1.50:5555\r\n"
                                     << ok << "connected to 192.168.1.50:5555";
    // This answer also contains "connected to", so a parser that looked for that phrase anywhere
    // would report Succeeded.
    QTest::newRow("already connected") << "already connected to 127.0.0.1:41137\n"
                                       << already << "already connected to 127.0.0.1:41137";
    // The two notice lines are left out of the message, which holds the answer line alone.
    QTest::newRow("daemon notices first")
        << "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n"
           "connected to 192.168.1.50:5555\n"
        << ok << "connected to 192.168.1.50:5555";
    QTest::newRow("refused") << "failed to connect to '192.168.1.50:5555': Connection refused\n"
                             << failed
                             << "failed to connect to '192.168.1.50:5555': Connection refused";
    QTest::newRow("authentication") << "failed to authenticate to 192.168.1.50:5555\n"
                                    << failed << "failed to authenticate to 192.168.1.50:5555";
    // "connected party" puts the word "connected" into a failure, so the word alone must not count
    // as success.
    QTest::newRow("Windows time-out mentions connected")
        << "cannot connect to 192.168.1.50:5555: A connection attempt failed because the "
           "connected party did not properly respond after a period of time\r\n"
        << failed
        << "cannot connect to 192.168.1.50:5555: A connection attempt failed because the "
           "connected party did not properly respond after a period of time";
    // The blank first line is passed over; otherwise the message would be empty.
    QTest::newRow("error on stderr") << "\nerror: device unauthorized.\n"
                                     << failed << "error: device unauthorized.";
    // Silence counts as a failure, and the message stays empty.
    QTest::newRow("nothing") << "" << failed << "";
}

void TestAdbOutput::connect()
{
    QFETCH(QString, output);
    QFETCH(int, status);
    QFETCH(QString, message);
    const AdbConnection result = parseConnectOutput(output);
    QCOMPARE(int(result.status), status);
    QCOMPARE(result.message, message);
    // succeeded() has to be true for AlreadyConnected as well as for Succeeded.
    QCOMPARE(result.succeeded(), status != AdbConnection::Failed);
}

// Two parsers with the same signature share this table; the tcpip column picks which one a row
// goes to.
void TestAdbOutput::disconnectAndTcpIp_data()
{
    QTest::addColumn<bool>("tcpip");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("message");
    QTest::newRow("disconnected") << false << "disconnected 192.168.1.50:5555\n"
                                  << 0 << true << "disconnected 192.168.1.50:5555";
    QTest::newRow("no such device") << false << "error: no such device '192.168.1.50:5555'\n"
                                    << 1 << false << "error: no such device '192.168.1.50:5555'";
    QTest::newRow("tcpip restarting") << true << "restarting in TCP mode port: 5555\n"
                                      << 0 << true << "restarting in TCP mode port: 5555";
    // The message is the first line only; the hint about keys after it is dropped.
    QTest::newRow("tcpip on an unauthorized phone")
        << true << "error: device unauthorized.\nThis adb server's $ADB_VENDOR_KEYS is not set\n"
        << 1 << false << "error: device unauthorized.";
    // With no text at all, the exit code is the one sign of failure.
    QTest::newRow("tcpip, silent failure") << true << "" << 1 << false << "";
}

void TestAdbOutput::disconnectAndTcpIp()
{
    QFETCH(bool, tcpip);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(bool, succeeded);
    QFETCH(QString, message);
    const AdbConnection result =
        tcpip ? parseTcpIpOutput(output, exitCode) : parseDisconnectOutput(output, exitCode);
    QCOMPARE(result.succeeded(), succeeded);
    QCOMPARE(result.message, message);
}

void TestAdbOutput::displayMetrics_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("density");
    QTest::addColumn<QList<int>>("expected"); // width, height, dpi
    QTest::newRow("physical") << "Physical size: 1080x2400\n"
                              << "Physical density: 440\n"
                              << QList<int>{1080, 2400, 440};
    // The physical values win although the override lines come later: 1440x3088 at 600, not
    // 1080x2316 at 450.
    QTest::newRow("override lines ignored")
        << "Physical size: 1440x3088\r\nOverride size: 1080x2316\r\n"
        << "Physical density: 600\r\nOverride density: 450\r\n"
        << QList<int>{1440, 3088, 600};
    // The size is readable here, yet it is given up too: one missing part voids all three numbers.
    QTest::newRow("density missing: all zero") << "Physical size: 1080x2400\n"
                                               << "error: closed\n"
                                               << QList<int>{0, 0, 0};
}

void TestAdbOutput::displayMetrics()
{
    QFETCH(QString, size);
    QFETCH(QString, density);
    QFETCH(QList<int>, expected);
    const QMap<QString, int> metrics = parseDisplayMetrics(size, density);
    // QMap::value gives 0 for an absent key, so an empty map and a map of zeros both pass the
    // all-zero row. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<int>{metrics.value("width"), metrics.value("height"), metrics.value("dpi")}),
             expected);
}

void TestAdbOutput::packageListings()
{
    const QString id = "com.tessvane.master";
    QVERIFY(
        hasExactPackageLine("package:com.android.shell\r\npackage:com.tessvane.master\r\n", id));
    // The wanted id is a prefix of this one, so the match has to run to the end of the line.
    QVERIFY(!hasExactPackageLine("package:com.tessvane.master.debug\n", id));
    // No id is passed: a line that starts with "package:" after optional blanks is enough.
    QVERIFY(hasPackagePathLine("  package:/data/app/~~x/com.tessvane.master-1/base.apk\n"));
    // The word "package" occurs here, but without the colon.
    QVERIFY(!hasPackagePathLine("Error: package not found\n"));
    QVERIFY(dumpsysHasPackage("  Package [com.tessvane.master] (3f2a):\n", id));
    QVERIFY(!dumpsysHasPackage("  Package [com.tessvane.masterX] (3f2a):\n", id));
    // Taken literally: pattern characters, and a NUL before a digit, which an escaped
    // regular expression read as one octal escape.
    QVERIFY(dumpsysHasPackage("Package [a.b*(c)]", "a.b*(c)"));
    QVERIFY(!dumpsysHasPackage("Package [aXb]", "a.b"));
    // The NUL is added as a QChar because "x\00" in a literal would be read as a single octal
    // escape. The name is three characters: x, NUL, 0.
    const QString nulDigit = QStringLiteral("x") + QChar(u'\0') + QStringLiteral("0");
    QVERIFY(dumpsysHasPackage("Package [" + nulDigit + "]", nulDigit));
    QVERIFY(processListContains("u0_a1 101 com.tessvane.core:i\n", "com.tessvane.core:i"));
    // Another process of the same app does not stand in for the one asked for.
    QVERIFY(!processListContains("u0_a1 100 com.tessvane.master\n", "com.tessvane.core:i"));
}

using StateMap = QMap<QString, QString>;

// Unlike parseDevicesOutput, parseDeviceStates keeps the state word as adb printed it, so offline
// and recovery rows survive.
void TestAdbOutput::deviceStates_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<StateMap>("states");
    QTest::newRow("header only") << "List of devices attached\n\n" << StateMap{};
    QTest::newRow("offline Wi-Fi row kept")
        << "List of devices attached\n192.168.1.57:5555      offline transport_id:3\n"
           "R58M123ABC             device usb:1-4 model:SM_A525F transport_id:1\n\n"
        << StateMap{{"192.168.1.57:5555", "offline"}, {"R58M123ABC", "device"}};
    // A tab separates the columns here and a run of blanks in the row above; both must split
    // alike.
    QTest::newRow("daemon notices and CR LF")
        << "* daemon not running; starting now at tcp:5037\r\n* daemon started successfully\r\n"
           "List of devices attached\r\nemulator-5554\tunauthorized\r\n\r\n"
        << StateMap{{"emulator-5554", "unauthorized"}};
    QTest::newRow("two tokens are a row here") << "R58M123ABC recovery\n"
                                               << StateMap{{"R58M123ABC", "recovery"}};
}

void TestAdbOutput::deviceStates()
{
    QFETCH(QString, output);
    // The alias is needed because the comma in QMap<QString, QString> would split QFETCH's
    // arguments.
    QFETCH(StateMap, states);
    QCOMPARE(parseDeviceStates(output), states);
}

void TestAdbOutput::parseDevices_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QList<ConnectInfo>>("devices");
    QTest::newRow("header only") << "List of devices attached\n\n" << QList<ConnectInfo>{};
    QTest::newRow("usb device")
        << "List of devices attached\nR58M123ABC     device usb:1-4 product:x model:Pixel_7 "
           "device:panther transport_id:3\n\n"
        << QList<ConnectInfo>{device("R58M123ABC", true, "Pixel_7", true)};
    // The model ends at the next colon, so "SM_S918B:extra" gives "SM_S918B".
    QTest::newRow("wifi device")
        << "192.168.1.23:5555\tdevice product:y model:SM_S918B:extra transport_id:4\n"
        << QList<ConnectInfo>{device("192.168.1.23:5555", true, "SM_S918B", false)};
    // An unauthorized phone is listed but not connectable, and without a model token its model is
    // "unknown".
    QTest::newRow("unauthorized without model")
        << "ABC unauthorized usb:1-4 transport_id:6\n"
        << QList<ConnectInfo>{device("ABC", false, "unknown", true)};
    // A row needs at least three tokens here, while parseDeviceStates accepts two.
    QTest::newRow("two tokens are skipped") << "ABC device\nDEF unauthorized\n"
                                            << QList<ConnectInfo>{};
    // Of these three only C comes through: "authorized" is accepted as a state but does not make
    // the phone connectable.
    QTest::newRow("other states are skipped")
        << "A offline usb:1\nB recovery usb:2\nC authorized usb:3\n"
        << QList<ConnectInfo>{device("C", false, "unknown", true)};
    QTest::newRow("daemon notices and CRLF")
        << "* daemon not running; starting now at tcp:5037\r\n* daemon started successfully\r\n"
           "List of devices attached\r\nR58M device usb:1 model:Galaxy_S24\r\n\r\n"
        << QList<ConnectInfo>{device("R58M", true, "Galaxy_S24", true)};
    // 999 is no valid address part; the serial's form decides, not whether the address could
    // exist.
    QTest::newRow("address-like serial counts as wifi")
        << "999.1.1.1:5 device model:X\n"
        << QList<ConnectInfo>{device("999.1.1.1:5", true, "X", false)};
    // The leading blanks leave an empty token in front, so R58M stands where the state is expected
    // and the row is dropped.
    QTest::newRow("leading blank shifts the tokens") << "  R58M device model:X\n"
                                                     << QList<ConnectInfo>{};
    // Here the shift puts "device" in the state's place with an empty serial before it, and such a
    // row must be dropped as well.
    QTest::newRow("leading blank before a state word gives no nameless phone")
        << " device usb:1 model:X\nR58M device usb:2 model:Y\n"
        << QList<ConnectInfo>{device("R58M", true, "Y", true)};
    // The phones keep adb's order, B before A. Neither row has a usb token, yet the last flag is
    // true, so it does not depend on that token.
    QTest::newRow("order kept") << "B device model:b\nA device model:a\n"
                                << QList<ConnectInfo>{device("B", true, "b", true),
                                                      device("A", true, "a", true)};
}

void TestAdbOutput::parseDevices()
{
    QFETCH(QString, output);
    QFETCH(QList<ConnectInfo>, devices);
    QCOMPARE(parseDevicesOutput(output), devices);
}

void TestAdbOutput::parseIpAddress_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("address");
    // The prefix length is cut off, and the broadcast address on the same line is not taken.
    QTest::newRow("ip addr") << "3: wlan0: <BROADCAST,MULTICAST,UP>\n    inet 192.168.1.23/24 brd "
                                "192.168.1.255 scope global wlan0\n"
                             << "192.168.1.23";
    // "addr:" stands between "inet" and the number, and this older form yields no address.
    QTest::newRow("ifconfig inet addr form") << "wlan0 Link\n inet addr:192.168.1.5  Bcast"
                                             << "";
    QTest::newRow("first match wins") << "inet 10.0.0.2/8\ninet 192.168.1.9/24"
                                      << "10.0.0.2";
    QTest::newRow("nothing") << "Device \"wlan0\" does not exist."
                             << "";
}

void TestAdbOutput::parseIpAddress()
{
    QFETCH(QString, output);
    QFETCH(QString, address);
    // The leading :: is needed: inside this class the plain name finds the slot, which takes no
    // argument.
    QCOMPARE(::parseIpAddress(output), address);
}

void TestAdbOutput::packageLineMatching_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("found");
    QTest::newRow("exact") << "package:com.tessvane.master\n" << true;
    // Blanks around a line are ignored, and so is the CR before its LF.
    QTest::newRow("among others, CRLF, padded")
        << "package:com.other\r\n  package:com.tessvane.master  \r\npackage:x" << true;
    // A CR with no LF also ends a line; without that the id would be hidden inside the first
    // package's line.
    QTest::newRow("lone CR") << "package:a\rpackage:com.tessvane.master" << true;
    QTest::newRow("longer id only") << "package:com.tessvane.master.debug\n" << false;
    QTest::newRow("without prefix") << "com.tessvane.master\n" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAdbOutput::packageLineMatching()
{
    QFETCH(QString, output);
    QFETCH(bool, found);
    QCOMPARE(hasExactPackageLine(output, package), found);
}

void TestAdbOutput::dumpsysMatching()
{
    QVERIFY(dumpsysHasPackage(
        "Packages:\n  Package [com.tessvane.master] (3f2a1c):\n    userId=10234\n", package));
    QVERIFY(!dumpsysHasPackage("  Package [com.tessvane.masterx] (3f2a1c):\n", package));
    // The dots are literal, not "any character".
    QVERIFY(!dumpsysHasPackage("Package [comXtessvaneXmaster]", package));
    // The match is case-sensitive: "package [" is not "Package [".
    QVERIFY(!dumpsysHasPackage("package [com.tessvane.master]", package));
}

// Runs on a QCoreApplication, so no display is needed. The .moc include after it belongs to the
// Q_OBJECT class defined in this .cpp file.
QTEST_GUILESS_MAIN(TestAdbOutput)
#include "test_adb_output.moc"
