#include "home_fixture.h"

#include "adb/adb_manager.h"
#include "adb/wifi_reconnector.h"
#include "modules/index/encoder_choices.h"
#include "modules/index/index_controller.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "utils/logger.h"
#include "utils/service_registry.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

namespace {
QJsonObject answer(const QString &out, const QString &err = {})
{
    return QJsonObject{{"stdout", out}, {"stderr", err}};
}

// Scripts successive answers to the same connect command: the first call gets the first entry, the
// next call the second. connectGivesUpWithAdbsReason passes a single entry and relies on it being
// repeated for each further call.
QJsonObject connectRule(const QJsonArray &responses)
{
    return QJsonObject{{"args", QJsonArray{"connect", "192.168.1.20:5555"}},
                       {"responses", responses}};
}

// Imitates scrcpy's encoder listing with one video and one audio entry. Only the video encoder
// varies: listingOf("slow.encoder") is expected to come out of the controller as "h264 :
// slow.encoder", while the audio option is "opus : c2.android.opus.encoder" whatever the argument.
QString listingOf(const QString &videoEncoder)
{
    return QStringLiteral(
               "[server] INFO: List of video encoders:\n"
               "    --video-codec=h264 --video-encoder=%1    (hw)\n"
               "[server] INFO: List of audio encoders:\n"
               "    --audio-codec=opus --audio-encoder=c2.android.opus.encoder    (sw)\n")
        .arg(videoEncoder);
}
} // namespace

// The wireless adb operations and the home controller's device actions built on them: the
// Wi-Fi connect decision, and the encoder choices asked of scrcpy (their decisions are
// test_encoder_choices').
class TestDeviceActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void wirelessResultTexts_data();
    void wirelessResultTexts();
    void wirelessWithoutAdb_data();
    void wirelessWithoutAdb();

    void connectDecision_data();
    void connectDecision();
    void connectGivesUpWithAdbsReason();
    void disconnectUsesTheListedSerial();

    void storedChoicesShowBeforeTheListing();

private:
    QString logText() const;

    // Owns everything the pointers below refer to. They are borrowed from it, so they must be set
    // again whenever the fixture is rebuilt and not used after cleanup().
    std::unique_ptr<HomeFixture> _home;
    BridgeFixture *_bridge = nullptr;
    DoubleSandbox *_box = nullptr;
    ADBManager *_adb = nullptr;
    ScrcpyManager *_scrcpy = nullptr;
    IndexController *_controller = nullptr;
};

// Builds a new fixture and then takes the shortcuts from it. The order matters, since each pointer
// is read out of the fixture that was just made.
void TestDeviceActions::init()
{
    // The adb wrapper's diagnostics stay with QtTest, to be expected by QTest::ignoreMessage.
    _home = std::make_unique<HomeFixture>(
        HomeParts{.debugPrint = BridgeFixture::DebugPrintToTest, .settingsController = false});
    _bridge = &_home->bridge;
    _box = &_home->box;
    _adb = _bridge->adb;
    _scrcpy = _bridge->scrcpy;
    _controller = _home->controller;
    // Set for every test so that the retried rows of connectDecision have room to reach their
    // successful answer. connectGivesUpWithAdbsReason replaces it with a shorter limit.
    _home->reconnector()->connectRetry = {3000, 20};
}

void TestDeviceActions::cleanup()
{
    _home.reset();
}

// Returns the whole log as one string, so that an entry spanning several lines can be matched in
// one piece. The flush comes first so that entries still pending are in the file when it is read.
QString TestDeviceActions::logText() const
{
    Logger::flush();
    QFile file(_bridge->documents() + QStringLiteral("/Pelmora/log.txt"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Each row gives the raw output of one adb command and the status and message expected from it.
// The rule in wirelessResultTexts answers with exit code 0 in each row, so the failed rows can be
// told apart only by their text.
void TestDeviceActions::wirelessResultTexts_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("adbArgs");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // The trailing "\r\n" must be gone from the message, so that it can be shown or compared as it
    // is.
    QTest::newRow("connect, stderr empty")
        << "connect" << QStringList{"connect", "192.168.1.20:5555"}
        << "connected to 192.168.1.20:5555\r\n"
        << QString() << int(AdbConnection::Succeeded) << "connected to 192.168.1.20:5555";
    // Leading spaces are trimmed as well as the line end, and the exit code of 0 does not turn the
    // refusal into a success.
    QTest::newRow("connect refused")
        << "connect" << QStringList{"connect", "192.168.1.20:5555"}
        << "  failed to connect to '192.168.1.20:5555': Connection refused\n"
        << QString() << int(AdbConnection::Failed)
        << "failed to connect to '192.168.1.20:5555': Connection refused";
    // When both streams carry text, the message comes from stdout. The daemon notice on stderr
    // neither replaces it nor makes the operation a failure.
    QTest::newRow("tcpip, both streams")
        << "tcpip" << QStringList{"-s", "R58M", "tcpip", "5555"}
        << "restarting in TCP mode port: 5555\n"
        << "\n* daemon started successfully\n"
        << int(AdbConnection::Succeeded) << "restarting in TCP mode port: 5555";
    // With nothing on stdout the message falls back to stderr, and the status is Failed.
    QTest::newRow("disconnect, only stderr")
        << "disconnect" << QStringList{"disconnect", "192.168.1.20:5555"} << QString()
        << "error: no such device '192.168.1.20:5555'\n"
        << int(AdbConnection::Failed) << "error: no such device '192.168.1.20:5555'";
}

// Runs one operation per row and checks status, message and the recorded command line. The last
// branch takes whatever is neither "connect" nor "tcpip", so a new operation name in the table
// needs its own branch here or it would run as a disconnect.
void TestDeviceActions::wirelessResultTexts()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, adbArgs);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, status);
    QFETCH(QString, message);
    _box->setScenario({{"adb", QJsonArray{DoubleSandbox::rule(adbArgs, out, 0, err)}}});
    AdbConnection result;
    if (operation == u"connect")
        result = QCoro::waitFor(_adb->connectToDevice("192.168.1.20", "5555"));
    else if (operation == u"tcpip")
        result = QCoro::waitFor(_adb->setDeviceTcpIp("R58M", "5555"));
    else
        result = QCoro::waitFor(_adb->disconnectToDevice("192.168.1.20:5555"));
    QCOMPARE(int(result.status), status);
    QCOMPARE(result.message, message);
    // Comparing the whole list also proves that ADBManager runs adb exactly once per operation.
    // Retrying belongs to the layer above, which connectDecision covers.
    QCOMPARE(_box->callsOf("adb"), QList<QStringList>{adbArgs});
}

// Pairs each operation with the diagnostic it must print when adb cannot be started. The patterns
// end in ".+" because the reason comes from the system and only has to be present. The connect
// text names the address alone, the disconnect text the full serial with its port.
void TestDeviceActions::wirelessWithoutAdb_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("diagnostic");
    QTest::newRow("tcpip") << "tcpip"
                           << "^Error setting TCP IP for device \\[R58M\\]: .+";
    QTest::newRow("connect") << "connect"
                             << "^Error connecting to device at \\[192.168.1.20\\]: .+";
    QTest::newRow("disconnect") << "disconnect"
                                << "^Error disconnecting device \\[192.168.1.20:5555\\]: .+";
}

// Points adbPath at a file that does not exist, so the process cannot start at all. The failure
// must come back as an ordinary AdbConnection with a message, not as an exception leaving the
// coroutine.
void TestDeviceActions::wirelessWithoutAdb()
{
    QFETCH(QString, operation);
    QFETCH(QString, diagnostic);
    _adb->adbPath = _bridge->documents() + QStringLiteral("/missing/adb");
    // Must stand before the call, because QtTest matches only messages that arrive afterwards. It
    // also fails the test when the expected message never comes, so this line is a check as well
    // as a filter.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(diagnostic));
    AdbConnection result;
    if (operation == u"connect")
        result = QCoro::waitFor(_adb->connectToDevice("192.168.1.20", "5555"));
    else if (operation == u"tcpip")
        result = QCoro::waitFor(_adb->setDeviceTcpIp("R58M", "5555"));
    else
        result = QCoro::waitFor(_adb->disconnectToDevice("192.168.1.20:5555"));
    QCOMPARE(result.status, AdbConnection::Failed);
    QVERIFY(!result.message.isEmpty());
}

// Each row scripts the answers to successive connect commands and lists the adb calls that must
// follow, in order. The calls are the proof of the decision: a tcpip entry shows that the first
// connect was taken as a failure.
void TestDeviceActions::connectDecision_data()
{
    QTest::addColumn<QString>("serial"); // empty: opened without a device
    QTest::addColumn<QJsonArray>("connectAnswers");
    QTest::addColumn<QList<QStringList>>("expectedCalls");

    const QStringList connect{"connect", "192.168.1.20:5555"};
    const QStringList tcpip{"-s", "R58M", "tcpip", "5555"};
    const QJsonObject refused =
        answer("failed to connect to '192.168.1.20:5555': Connection refused\n");
    const QJsonObject connected = answer("connected to 192.168.1.20:5555\n");

    // "already connected" counts as success, so the phone's adb is not restarted by a needless
    // tcpip.
    QTest::newRow("already connected: no tcpip")
        << "R58M" << QJsonArray{answer("already connected to 192.168.1.20:5555\n")}
        << QList<QStringList>{connect};
    QTest::newRow("connected at once")
        << "R58M" << QJsonArray{connected} << QList<QStringList>{connect};
    QTest::newRow("refused: tcpip on the same port, connect again")
        << "R58M" << QJsonArray{refused, connected} << QList<QStringList>{connect, tcpip, connect};
    // Empty stdout with an error on stderr must lead to the same fallback as a refusal on stdout.
    QTest::newRow("error on stderr only counts as failed")
        << "R58M" << QJsonArray{answer("", "error: device unauthorized.\n"), connected}
        << QList<QStringList>{connect, tcpip, connect};
    // Four answers give five calls: the first refusal leads to tcpip, two more refusals are each
    // followed by another connect, and the fourth answer ends the loop. The tcpip command is sent
    // once and not repeated with each retry.
    QTest::newRow("refused while the phone's adb restarts: retried until connected")
        << "R58M" << QJsonArray{refused, refused, refused, connected}
        << QList<QStringList>{connect, tcpip, connect, connect, connect};
    // Looking for the word "connected" anywhere in the output would take this as a success and
    // stop after one call. The three expected calls show that it is treated as a failure.
    QTest::newRow("a time-out text that mentions \"connected\" is a failure")
        << "R58M"
        << QJsonArray{answer("failed to connect to 192.168.1.20:5555: A connection attempt failed "
                             "because the connected party did not properly respond\n"),
                      connected}
        << QList<QStringList>{connect, tcpip, connect};
    // Without a serial there is no device to address with "-s ... tcpip", so the failed connect is
    // final and is not retried.
    QTest::newRow("no serial: one connect even when it fails")
        << QString() << QJsonArray{refused} << QList<QStringList>{connect};
    QTest::newRow("no serial, connected")
        << QString() << QJsonArray{connected} << QList<QStringList>{connect};
}

void TestDeviceActions::connectDecision()
{
    QFETCH(QString, serial);
    QFETCH(QJsonArray, connectAnswers);
    QFETCH(QList<QStringList>, expectedCalls);
    // The tcpip rule is present in every row, even where it must not be used. An unwanted tcpip
    // call then shows up in the recorded calls.
    _box->setScenario({{"adb", QJsonArray{
                                   connectRule(connectAnswers),
                                   DoubleSandbox::rule({"-s", "R58M", "tcpip", "5555"},
                                                       "restarting in TCP mode port: 5555\n"),
                               }}});
    // An empty serial in the table becomes nullopt, which is how connectWifi is told that no
    // device is known.
    const std::optional<QString> known = serial.isEmpty() ? std::nullopt : std::optional(serial);
    QCoro::waitFor(_controller->connectWifi("192.168.1.20", "5555", known));
    QCOMPARE(_box->callsOf("adb"), expectedCalls);
}

// Every connect is refused here, so the retries must end by themselves and the result must carry
// adb's own text, trimmed, as its message.
void TestDeviceActions::connectGivesUpWithAdbsReason()
{
    const QString refused = "failed to connect to '192.168.1.20:5555': Connection refused";
    _box->setScenario(
        {{"adb", QJsonArray{connectRule(QJsonArray{answer(refused + "\n")}),
                            DoubleSandbox::rule({"-s", "R58M", "tcpip", "5555"},
                                                "restarting in TCP mode port: 5555\n")}}});
    _home->reconnector()->connectRetry = {300, 50};
    const AdbConnection result =
        QCoro::waitFor(_controller->connectWifi("192.168.1.20", "5555", QString("R58M")));
    QCOMPARE(result.status, AdbConnection::Failed);
    QCOMPARE(result.message, refused);
    const QList<QStringList> calls = _box->callsOf("adb");
    // The count covers the first connect, the tcpip call and two to seven further connects. The
    // upper bound fits pauses of 50 within a limit of 300: six pauses leave room for seven
    // attempts. A range is used because the time each adb run takes changes how many fit.
    QVERIFY2(calls.size() >= 4 && calls.size() <= 9, qPrintable(QString::number(calls.size())));
    QCOMPARE(calls.at(1), (QStringList{"-s", "R58M", "tcpip", "5555"}));
    QVERIFY(_bridge->logLines().contains("Wi-Fi connect attempt 2: " + refused));
}

// The serial goes to adb unchanged, with the port it already contains. Appending or splitting off
// a port would no longer match the expected arguments.
void TestDeviceActions::disconnectUsesTheListedSerial()
{
    _box->setScenario(
        {{"adb", QJsonArray{DoubleSandbox::rule({"disconnect", "192.168.1.20:5555"},
                                                "disconnected 192.168.1.20:5555\n")}}});
    QCoro::waitFor(_controller->disconnectWifi("192.168.1.20:5555"));
    QCOMPARE(_box->callsOf("adb"), (QList<QStringList>{{"disconnect", "192.168.1.20:5555"}}));
}

void TestDeviceActions::storedChoicesShowBeforeTheListing()
{
    _bridge->store->write("A_videoEncoder", "h264 : c2.qti.avc.encoder");
    _box->setScenario(
        {{"scrcpy", QJsonArray{QJsonObject{{"args", QJsonArray{"-s", "A", "--list-encoders"}},
                                           {"stdout", listingOf("c2.qti.avc.encoder")},
                                           {"delayMs", 300}}}}});
    EncoderChoices *choices = _controller->encoders();
    QSignalSpy listed(choices, &EncoderChoices::deviceEncodersChanged);
    auto fetch = choices->fetchEncoders("A");
    // Before scrcpy has answered: the stored choices, no list yet.
    QCOMPARE(choices->videoEncoder(), std::optional<QString>("h264 : c2.qti.avc.encoder"));
    QCOMPARE(choices->audioEncoder(), std::nullopt);
    QVERIFY(choices->videoOptionsFor("A").isEmpty());
    QCOMPARE(choices->videoEncoderValue(), QVariant("h264 : c2.qti.avc.encoder"));
    QVERIFY(choices->audioEncoderValue().isNull());

    QCoro::waitFor(fetch);
    QCOMPARE(listed.count(), 1);
    QCOMPARE(choices->videoOptionsFor("A"), QStringList{"h264 : c2.qti.avc.encoder"});
    QCOMPARE(choices->audioOptionsFor("A"), QStringList{"opus : c2.android.opus.encoder"});
    QVERIFY(choices->deviceEncodersMap().value("A").canConvert<EncoderList>());
    // One log entry, four lines.
    QVERIFY(logText().contains(
        QStringLiteral(": EncoderList(\n  Video Encoders: [{h264, c2.qti.avc.encoder}],\n"
                       "  Audio Encoders: [{opus, c2.android.opus.encoder}]\n)")));
}

QTEST_GUILESS_MAIN(TestDeviceActions)
#include "test_device_actions.moc"
