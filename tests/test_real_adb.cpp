#include "fake_phone.h"
#include "log_capture.h"

#include "adb/adb_manager.h"
#include "adb/remembered_phones.h"
#include "adb/screenshot.h"
#include "adb/wifi_connection.h"
#include "adb/wifi_reconnector.h"
#include "companion/companion_app.h"
#include "utils/process_runner.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

Q_DECLARE_METATYPE(QList<ConnectInfo>)

namespace {
constexpr auto kAdb = "/usr/bin/adb";

// A loopback port nobody listens on right now.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
} // namespace

// ADBManager and the Wi-Fi connect against the adb the system ships, with phones made up in
// this process. The test runs its own adb server on a port of its own and stops only that one.
class TestRealAdb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void listingAfterConnect();
    void shellCommandOutput_data();
    void shellCommandOutput();
    void deviceQueries();
    void screenshotArrivesByteForByte();
    void tcpipRestartsThePhone();
    void wifiConnectWaitsForTheRestart_data();
    void wifiConnectWaitsForTheRestart();
    void droppedWifiPhoneComesBack_data();
    void droppedWifiPhoneComesBack();

private:
    // The rows of the listing that belong to this test's phones (another program may have put
    // a phone of its own on an emulator port), in adb's order.
    QList<ConnectInfo> ourDevices();
    // A phone reached with `adb connect 127.0.0.1:<port>`; its serial, or empty on failure.
    QString connectedPhone(FakePhone &phone);

    QTemporaryDir _home;
    std::unique_ptr<ADBManager> _adb;
    FakePhone _emulator;
    QString _emulatorSerial;
    QStringList _ourSerials;
    bool _serverStarted = false;
};

void TestRealAdb::initTestCase()
{
    if (!QFile::exists(QString::fromLatin1(kAdb)))
        QSKIP("no adb at /usr/bin/adb");
    QVERIFY(_home.isValid());
    captureLog(_home.path());

    // The emulator scan covers odd ports from 5555 up; the first free one is ours, and the scan
    // stops there.
    quint16 emulatorPort = 0;
    for (quint16 port = 5555; port <= 5585 && emulatorPort == 0; port += 2)
        emulatorPort = _emulator.listen(port);
    if (emulatorPort == 0)
        QSKIP("every emulator port from 5555 to 5585 is taken");
    _emulatorSerial = QStringLiteral("emulator-%1").arg(emulatorPort - 1);
    _ourSerials << _emulatorSerial;
    _emulator.setShellOutput("getprop ro.build.version.sdk", "34\n");
    _emulator.setShellOutput("wm size", "Physical size: 1080x2400\r\n");
    _emulator.setShellOutput("wm density", "Physical density: 420\r\n");
    _emulator.setShellOutput("pm path --user 0 com.tessvane.master",
                             "package:/data/app/~~x1/com.tessvane.master-1/base.apk\n");
    QByteArray listing;
    for (int i = 0; i < 20000; ++i)
        listing += "package:com.example.app" + QByteArray::number(i) + "\n";
    _emulator.setShellOutput("pm list packages", listing);

    // The adb children inherit these: a server of our own, keys and server log in our folder.
    const quint16 serverPort = freePort();
    QVERIFY(serverPort != 0);
    qputenv("ANDROID_ADB_SERVER_PORT", QByteArray::number(serverPort));
    qputenv("ADB_LOCAL_TRANSPORT_MAX_PORT", QByteArray::number(emulatorPort));
    qputenv("HOME", QFile::encodeName(_home.path()));
    qputenv("TMPDIR", QFile::encodeName(_home.path()));

    _adb = std::make_unique<ADBManager>(Platform::Linux);
    _adb->adbPath = QString::fromLatin1(kAdb);
    _serverStarted = true;
    // The first listing starts the server; the emulator shows once its handshake is through
    // (until then adb lists it offline, which the listing leaves out).
    QTRY_COMPARE_WITH_TIMEOUT(ourDevices().size(), 1, 10000);
}

void TestRealAdb::cleanupTestCase()
{
    stopRunningProcesses();
    if (!_serverStarted)
        return;
    // Our own server only, through the port set above; other servers on this machine stay.
    QProcess kill;
    kill.start(QString::fromLatin1(kAdb), {QStringLiteral("kill-server")});
    QVERIFY(kill.waitForFinished(10000));
    QCOMPARE(kill.exitCode(), 0);
}

QList<ConnectInfo> TestRealAdb::ourDevices()
{
    const std::optional<QList<ConnectInfo>> all = QCoro::waitFor(_adb->getDetailedDevicesInfo());
    QList<ConnectInfo> ours;
    for (const ConnectInfo &device : all.value_or(QList<ConnectInfo>{}))
        if (_ourSerials.contains(device.serial))
            ours << device;
    return ours;
}

QString TestRealAdb::connectedPhone(FakePhone &phone)
{
    const quint16 port = phone.listen();
    if (port == 0)
        return {};
    const QString serial = QStringLiteral("127.0.0.1:%1").arg(port);
    _ourSerials << serial;
    const AdbConnection connected =
        QCoro::waitFor(_adb->connectToDevice(QStringLiteral("127.0.0.1"), QString::number(port)));
    if (connected.status != AdbConnection::Succeeded) {
        qWarning() << "connect failed:" << connected.message;
        return {};
    }
    return serial;
}

void TestRealAdb::listingAfterConnect()
{
    FakePhone phone;
    phone.model = "SM-S918B";
    const quint16 port = phone.listen();
    QVERIFY(port != 0);
    const QString serial = QStringLiteral("127.0.0.1:%1").arg(port);
    _ourSerials << serial;

    // adb exits 0 either way; the words tell a new connection from an existing one.
    const AdbConnection first =
        QCoro::waitFor(_adb->connectToDevice(QStringLiteral("127.0.0.1"), QString::number(port)));
    QCOMPARE(first.status, AdbConnection::Succeeded);
    QCOMPARE(first.message, QStringLiteral("connected to ") + serial);
    const AdbConnection second =
        QCoro::waitFor(_adb->connectToDevice(QStringLiteral("127.0.0.1"), QString::number(port)));
    QCOMPARE(second.status, AdbConnection::AlreadyConnected);
    QCOMPARE(second.message, QStringLiteral("already connected to ") + serial);

    // Sorted by adb: the address comes before the emulator although it was connected later.
    // Models as adb rewrites them; an address serial is not offered for Wi-Fi again.
    const QList<ConnectInfo> expected{
        ConnectInfo{serial, true, QStringLiteral("SM_S918B"), false},
        ConnectInfo{_emulatorSerial, true, QStringLiteral("Pixel_7"), true},
    };
    QCOMPARE(ourDevices(), expected);

    const AdbConnection gone = QCoro::waitFor(_adb->disconnectToDevice(serial));
    QVERIFY2(gone.succeeded(), qPrintable(gone.message));
    QCOMPARE(ourDevices(), expected.mid(1));
}

void TestRealAdb::shellCommandOutput_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("output"); // as runShellCommand answers it: trimmed
    QTest::newRow("one line") << "getprop ro.build.version.sdk"
                              << "34";
    QTest::newRow("CR LF line end") << "wm size"
                                    << "Physical size: 1080x2400";
    QTest::newRow("unknown program") << "frobnicate --now"
                                     << "/system/bin/sh: frobnicate: inaccessible or not found";
}

void TestRealAdb::shellCommandOutput()
{
    QFETCH(QString, command);
    QFETCH(QString, output);
    QCOMPARE(QCoro::waitFor(_adb->runShellCommand(_emulatorSerial, command)), output);
    // adb hands the command line over as one shell service, unchanged.
    QCOMPARE(_emulator.services().last(), QStringLiteral("shell:") + command);
}

void TestRealAdb::deviceQueries()
{
    QCOMPARE(QCoro::waitFor(_adb->getApiLevel(_emulatorSerial)), 34);
    const QMap<QString, int> metrics = QCoro::waitFor(_adb->getDisplayMetrics(_emulatorSerial));
    QCOMPARE(metrics.value("width"), 1080);
    QCOMPARE(metrics.value("height"), 2400);
    QCOMPARE(metrics.value("dpi"), 420);
    // Separate adb arguments reach the phone as one command line; the first way of asking
    // finds the companion app.
    CompanionApp companion(_adb.get());
    QVERIFY(QCoro::waitFor(companion.isAppInstalled(_emulatorSerial)));
    QCOMPARE(_emulator.services().last(),
             QStringLiteral("shell:pm path --user 0 com.tessvane.master"));
    // An output many times the phone's message size arrives whole.
    const QString packages =
        QCoro::waitFor(_adb->runShellCommand(_emulatorSerial, "pm list packages"));
    QCOMPARE(packages.count(u'\n'), 19999);
    QVERIFY(packages.endsWith(QStringLiteral("package:com.example.app19999")));
}

void TestRealAdb::screenshotArrivesByteForByte()
{
    // A PNG signature, then CR LF pairs, NULs and invalid UTF-8, and 3 MiB of noise: many of
    // the phone's messages, as a real screen's picture is.
    static const char start[] = "\x89PNG\r\n\x1a\n\r\n\0\0\xff\xfe\xc3\x28\r\r\n\n";
    QByteArray png(start, sizeof start - 1);
    QRandomGenerator noise(7);
    while (png.size() < 3 * 1024 * 1024) {
        const quint32 word = noise.generate();
        png.append(reinterpret_cast<const char *>(&word), 4);
    }
    // adb 29 quotes every argument after the program for the phone's shell.
    _emulator.setExecOutput("screencap '-p'", png);
    QTemporaryDir pictures;
    const ConnectInfo device{_emulatorSerial, true, QStringLiteral("Pixel_7"), true};
    const QDateTime when(QDate(2026, 12, 15), QTime(18, 30, 5));
    const ScreenshotResult result =
        QCoro::waitFor(takeScreenshot(_adb.get(), device, pictures.path(), when));
    QCOMPARE(_emulator.services().last(), QStringLiteral("exec:screencap '-p'"));
    QCOMPARE(int(result.status), int(ScreenshotResult::Saved));
    QCOMPARE(result.file, pictures.filePath(QStringLiteral("Pixel_7-20261215-183005.png")));
    QFile file(result.file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QCOMPARE(saved.size(), png.size());
    QVERIFY(saved == png);

    // A phone whose screencap only complains: adb passes its words on and exits 0.
    _emulator.setExecOutput("screencap '-p'", "Error: failed to take screenshot\n");
    const ScreenshotResult refused =
        QCoro::waitFor(takeScreenshot(_adb.get(), device, pictures.path(), when));
    QCOMPARE(int(refused.status), int(ScreenshotResult::NoPicture));
    QCOMPARE(refused.capture.detail, QStringLiteral("Error: failed to take screenshot"));
    QCOMPARE(QDir(pictures.path()).entryList(QDir::Files).size(), 1);
}

void TestRealAdb::tcpipRestartsThePhone()
{
    FakePhone phone;
    phone.restartDelayMs = 1000;
    const QString serial = connectedPhone(phone);
    QVERIFY(!serial.isEmpty());
    const quint16 wifiPort = freePort();
    QVERIFY(wifiPort != 0);

    QSignalSpy restarted(&phone, &FakePhone::restarted);
    QElapsedTimer clock;
    clock.start();
    const AdbConnection tcpip =
        QCoro::waitFor(_adb->setDeviceTcpIp(serial, QString::number(wifiPort)));
    QCOMPARE(tcpip.status, AdbConnection::Succeeded);
    QCOMPARE(tcpip.message, QStringLiteral("restarting in TCP mode port: %1").arg(wifiPort));
    // The daemon is away for a moment and refuses connects meanwhile.
    QVERIFY(!phone.isListening());
    const AdbConnection early = QCoro::waitFor(
        _adb->connectToDevice(QStringLiteral("127.0.0.1"), QString::number(wifiPort)));
    QCOMPARE(early.status, AdbConnection::Failed);
    QVERIFY2(early.message.contains(QStringLiteral("Connection refused")),
             qPrintable(early.message));

    QTRY_COMPARE_WITH_TIMEOUT(restarted.size(), 1, 5000);
    QVERIFY(clock.elapsed() >= phone.restartDelayMs);
    _ourSerials << QStringLiteral("127.0.0.1:%1").arg(wifiPort);
    const AdbConnection back = QCoro::waitFor(
        _adb->connectToDevice(QStringLiteral("127.0.0.1"), QString::number(wifiPort)));
    QCOMPARE(back.status, AdbConnection::Succeeded);
    QVERIFY(phone.services().contains(QStringLiteral("tcpip:%1").arg(wifiPort)));
}

void TestRealAdb::wifiConnectWaitsForTheRestart_data()
{
    QTest::addColumn<int>("retryMs");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("minAttempts");
    // One connect right after tcpip meets the restarting phone.
    QTest::newRow("no time to retry") << 0 << int(AdbConnection::Failed) << 1;
    QTest::newRow("retried until the phone is back") << 6000 << int(AdbConnection::Succeeded) << 2;
}

void TestRealAdb::wifiConnectWaitsForTheRestart()
{
    QFETCH(int, retryMs);
    QFETCH(int, status);
    QFETCH(int, minAttempts);
    FakePhone phone;
    phone.restartDelayMs = 1000;
    const QString serial = connectedPhone(phone);
    QVERIFY(!serial.isEmpty());
    const quint16 wifiPort = freePort();
    QVERIFY(wifiPort != 0);
    _ourSerials << QStringLiteral("127.0.0.1:%1").arg(wifiPort);

    const qsizetype logged = logMessages(_home.path()).size();
    const AdbConnection result =
        QCoro::waitFor(connectOverWifi(_adb.get(), QStringLiteral("127.0.0.1"),
                                       QString::number(wifiPort), serial, WifiRetry{retryMs, 200}));
    QCOMPARE(int(result.status), status);
    // The first connect failed before the phone was told to listen on the port.
    QCOMPARE(phone.services(), QStringList{QStringLiteral("tcpip:%1").arg(wifiPort)});
    const QStringList attempts =
        logMessages(_home.path()).mid(logged).filter(QStringLiteral("Wi-Fi connect attempt "));
    QVERIFY2(attempts.size() >= minAttempts, qPrintable(attempts.join(u'\n')));
    QVERIFY2(attempts.first().contains(QStringLiteral("Connection refused")),
             qPrintable(attempts.first()));
    if (result.succeeded())
        QCOMPARE(result.message, QStringLiteral("connected to 127.0.0.1:%1").arg(wifiPort));
}

void TestRealAdb::droppedWifiPhoneComesBack_data()
{
    QTest::addColumn<bool>("throughOurConnect");
    // adb keeps a dropped network phone listed offline for about a minute and retries by
    // itself; after that the row is gone and only a connect brings the phone back. The phone
    // returns once the listing shows it offline, or once its row is gone.
    QTest::newRow("back while offline: adb's own retry") << false;
    QTest::newRow("back after its row went: our connect") << true;
}

void TestRealAdb::droppedWifiPhoneComesBack()
{
    QFETCH(bool, throughOurConnect);
    FakePhone phone;
    phone.model = "CPH2581";
    const QString serial = connectedPhone(phone);
    QVERIFY(!serial.isEmpty());
    QTemporaryDir folder;
    RememberedPhones phones(folder.filePath(QStringLiteral("devices.json")));
    WifiReconnector reconnector(_adb.get(), &phones, nullptr);
    reconnector.schedule.pausesMs = {500, 1000, 2000};
    QSignalSpy back(&reconnector, &WifiReconnector::phoneBack);
    QStringList states;
    // As the home screen's poll does: a timer, once a second. Each listing is awaited inside the
    // tick, so a tick is skipped while one is still out.
    bool polling = false;
    const auto poll = [&] {
        if (polling)
            return;
        polling = true;
        const std::optional<DeviceListing> listing = QCoro::waitFor(_adb->listDevices());
        QString state = QStringLiteral("(no answer)");
        if (listing) {
            reconnector.onListing(listing->devices, listing->states);
            state = listing->states.value(serial);
        }
        if (states.isEmpty() || states.last() != state)
            states << state;
        polling = false;
    };
    poll();
    QCOMPARE(states, QStringList{QStringLiteral("device")});
    QVERIFY(phones.find(serial).has_value());
    const qsizetype logged = logMessages(_home.path()).size();

    QTimer ticker;
    ticker.setInterval(1000);
    QObject::connect(&ticker, &QTimer::timeout, poll);
    ticker.start();
    phone.goAway();
    QTRY_VERIFY2_WITH_TIMEOUT(states.contains(QStringLiteral("offline")),
                              qPrintable(states.join(u',')), 20000);
    if (throughOurConnect) // adb gives up on the phone after about a minute
        QTRY_VERIFY2_WITH_TIMEOUT(states.last().isEmpty(), qPrintable(states.join(u',')), 120000);
    QVERIFY(reconnector.isReconnecting(serial));
    QVERIFY(phone.comeBack());
    QElapsedTimer returned;
    returned.start();
    ticker.setInterval(250);
    QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 60000);
    ticker.stop();
    qInfo("%s: usable again %.1f s after the phone returned", QTest::currentDataTag(),
          returned.elapsed() / 1000.0);
    const QStringList attempts =
        logMessages(_home.path()).mid(logged).filter(QStringLiteral("Wi-Fi reconnect ") + serial);
    if (throughOurConnect) {
        QVERIFY2(states.contains(QString()), qPrintable(states.join(u',')));
        QVERIFY(!attempts.isEmpty());
    } else {
        QVERIFY2(attempts.isEmpty(), qPrintable(attempts.join(u'\n')));
    }
    QVERIFY(QCoro::waitFor(_adb->disconnectToDevice(serial)).succeeded());
}

QTEST_GUILESS_MAIN(TestRealAdb)
#include "test_real_adb.moc"
