/*
 * Drives Wi-Fi pairing against a scripted adb, where each test first lays down the answers and
 * then lets the real manager, watcher and session run. A QrPairing checks that mdns works, speeds
 * up the shared MdnsWatcher, waits for its own service name to be listed, pairs with it and then
 * connects to the address the phone advertises for that. The tests judge it by its outcome and by
 * the adb calls the double recorded. The fixture is rebuilt for each test, and the watcher and
 * sessions hang on one owner object that has to go before the fixture.
 */
#include "adb_calls.h"
#include "bridge_fixture.h"

#include "adb/adb_commands.h"
#include "adb/adb_manager.h"
#include "adb/mdns_watcher.h"
#include "adb/qr_pairing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <QCoroTask>

// Both enums are columns of the data tables below and need this to be stored there and fetched
// again.
Q_DECLARE_METATYPE(AdbPairing::Status)
Q_DECLARE_METATYPE(QrPairing::Outcome)

namespace {
// Put in front of each listing's body, so an empty body stands for a successful answer that lists
// no service.
const QString header = QStringLiteral("List of discovered mdns services\n");
// The session looks for a pairing service of exactly this name, and pairingLine repeats it. The
// two have to stay equal, or the session waits until it times out.
const QString name = QStringLiteral("pelmora-k3j9x0q2ab");
const QString password = QStringLiteral("Ab3dEf7hIj9K");
// A listing line holds the instance, the service type and the address, separated by tabs. The
// pairing and connect services share a host but use different ports.
const QString pairingLine =
    QStringLiteral("pelmora-k3j9x0q2ab\t_adb-tls-pairing._tcp.\t192.168.1.5:37123\n");
const QString connectLine =
    QStringLiteral("adb-R58M123ABC-Xyz12a\t_adb-tls-connect._tcp.\t192.168.1.5:41919\n");
// The guid equals the instance name in connectLine, which ties the phone just paired to the
// service it is connected through.
const QString pairedText =
    QStringLiteral("Successfully paired to 192.168.1.5:37123 [guid=adb-R58M123ABC-Xyz12a]\n");

QJsonObject answer(const QString &out, int exitCode = 0, const QString &err = {})
{
    return {{"stdout", out}, {"stderr", err}, {"exit", exitCode}};
}

// `mdns services` answering each listing in turn, the last one from then on.
QJsonObject listings(const QStringList &bodies)
{
    // Example: {"", pairingLine} answers the first call with no service and the second and later
    // ones with the phone.
    QJsonArray responses;
    for (const QString &body : bodies)
        responses << answer(header + body);
    return {{"args", QJsonArray{"mdns", "services"}}, {"responses", responses}};
}

QJsonObject
mdnsCheck(const QString &out = QStringLiteral("mdns daemon version [Openscreen discovery 0.0.0]\n"),
          int exitCode = 0)
{
    return DoubleSandbox::rule({"mdns", "check"}, out, exitCode);
}

// Keyed on the first word alone, because the address and the code after it differ from test to
// test.
QJsonObject pairAnswer(const QString &out, int exitCode = 0, const QString &err = {})
{
    QJsonObject rule = answer(out, exitCode, err);
    rule.insert("prefix", QJsonArray{"pair"});
    return rule;
}

QJsonObject connectAnswer(const QString &out)
{
    QJsonObject rule = answer(out);
    rule.insert("prefix", QJsonArray{"connect"});
    return rule;
}

// Counts the recorded calls that begin with the given words; {"mdns", "services"} leaves out "mdns
// check". A call shorter than the prefix does not match, since mid then returns a shorter list.
int countCalls(const DoubleSandbox &box, const QStringList &prefix)
{
    int count = 0;
    for (const QStringList &call : box.callsOf("adb"))
        count += call.mid(0, prefix.size()) == prefix ? 1 : 0;
    return count;
}

} // namespace

// Pairing over Wi-Fi against the adb double: adb's pair and mdns commands, the shared watcher
// of the network, and a QR pairing from the code shown to the phone connected.
class TestQrPairing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void pairCommandHidesTheCode();
    void pairOutcomes_data();
    void pairOutcomes();
    void pairIsBoundedByTheTimeout();
    void watcherKeepsTheLastListingThroughAFailure();
    void watcherStopsForAnAdbWithoutMdns();
    void watcherDiesWithItsOwner();

    void phoneScansAfterSomePollsThenConnects();
    void alreadyListedPhoneIsNotConnectedAgain();
    void outcomes_data();
    void outcomes();
    void timesOutAndStopsAsking();
    void droppedSessionStopsItsPace();

private:
    void useScenario(const QJsonArray &adb) { _bridge->box.setScenario({{"adb", adb}}); }
    // The first limit is the polling interval in milliseconds while waiting for the phone, and the
    // second is how long to wait for it.
    QrPairing *startSession(QrPairingLimits limits = {100, 5000, 2000});
    // Asks adb `times` rounds in a row from a watcher of its own, each to its answer: the clock
    // for rounds that a stopped watcher must not ask meanwhile.
    void askRounds(int times);

    std::unique_ptr<BridgeFixture> _bridge;
    // Parent of the watcher and the sessions, so resetting it deletes them all.
    std::unique_ptr<QObject> _owner;
    // Not owned here. A test that resets _owner early has to clear this pointer too.
    MdnsWatcher *_watcher = nullptr;
};

void TestQrPairing::init()
{
    _bridge = std::make_unique<BridgeFixture>();
    _bridge->registerServices();
    _owner = std::make_unique<QObject>();
    _watcher = new MdnsWatcher(_bridge->adb, _owner.get());
}

void TestQrPairing::cleanup()
{
    // The watcher and sessions were given the fixture's adb manager, so they are deleted while it
    // still exists.
    _owner.reset();
    _bridge.reset();
}

QrPairing *TestQrPairing::startSession(QrPairingLimits limits)
{
    auto *session = new QrPairing(_bridge->adb, _watcher, name, password, limits, _owner.get());
    // Callers attach their signal spies after this returns, so they depend on the session not
    // finishing inside start itself. A test that must prepare the session beforehand creates it
    // directly.
    session->start();
    return session;
}

void TestQrPairing::askRounds(int times)
{
    for (int round = 0; round < times; ++round) {
        // A new watcher for each round: it is destroyed at the end of the loop body, right after
        // its first answer, so a round adds one listing call to the count.
        MdnsWatcher probe(_bridge->adb);
        QSignalSpy polled(&probe, &MdnsWatcher::polled);
        probe.start();
        QVERIFY(polled.wait());
    }
}

void TestQrPairing::pairCommandHidesTheCode()
{
    useScenario({pairAnswer(pairedText)});
    const AdbPairing result =
        QCoro::waitFor(_bridge->adb->pairDevice("192.168.1.50", "37123", "482913"));
    QVERIFY2(result.status == AdbPairing::Paired, qPrintable(_bridge->logLines().join(u'\n')));
    // Host and port are joined into one argument and the code follows as its own, unmasked in the
    // real call.
    QCOMPARE(_bridge->box.callsOf("adb"),
             (QList<QStringList>{{"pair", "192.168.1.50:37123", "482913"}}));
    const QStringList log = _bridge->logLines();
    // The log line shows the same command with the code replaced by asterisks.
    QVERIFY(log.contains(QStringLiteral("ADB [pair] start: pair 192.168.1.50:37123 ******")));
    QVERIFY(std::any_of(log.cbegin(), log.cend(), [](const QString &line) {
        return line.startsWith(QStringLiteral("ADB [pair] exitCode=0 stdout=\"Successfully"));
    }));
    for (const QString &line : log)
        QVERIFY2(!line.contains(QStringLiteral("482913")), qPrintable(line));
    // Masking concerns pair commands; other arguments come back unchanged.
    QCOMPARE(AdbCommands::maskedPair({"devices", "-l"}), (QStringList{"devices", "-l"}));
}

void TestQrPairing::pairOutcomes_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<AdbPairing::Status>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("paired") << pairedText << "" << 0 << AdbPairing::Paired << pairedText.trimmed();
    // adb exits with 0 here, so the failure has to be read from the text. The "Failed: " in front
    // is stripped from the message.
    QTest::newRow("wrong password")
        << "Failed: Wrong password or connection was dropped.\n"
        << "" << 0 << AdbPairing::Failed << "Wrong password or connection was dropped.";
    // An adb without the command is told apart from a failed pairing, and the message is taken
    // from stderr because stdout is empty.
    QTest::newRow("adb 29, on stderr")
        << ""
        << "adb: unknown command pair\n"
        << 1 << AdbPairing::Unsupported << "adb: unknown command pair";
}

void TestQrPairing::pairOutcomes()
{
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, exitCode);
    QFETCH(AdbPairing::Status, status);
    QFETCH(QString, message);
    useScenario({pairAnswer(out, exitCode, err)});
    const AdbPairing result = QCoro::waitFor(_bridge->adb->pairDevice("10.0.0.2", "40001", "1"));
    QCOMPARE(result.status, status);
    QCOMPARE(result.message, message);
}

void TestQrPairing::pairIsBoundedByTheTimeout()
{
    QJsonObject hang{{"prefix", QJsonArray{"pair"}}, {"hang", true}};
    useScenario({hang});
    // The scripted pair call hangs, so this limit is what ends it. The 5000 ms allowed below is
    // generous, leaving room for a slow machine to start and stop the child.
    _bridge->adb->timeoutMs = 300;
    QElapsedTimer clock;
    clock.start();
    const AdbPairing result = QCoro::waitFor(_bridge->adb->pairDevice("10.0.0.2", "40001", "1"));
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(result.status, AdbPairing::Failed);
    QVERIFY2(result.message.startsWith(QStringLiteral("timed out after")),
             qPrintable(result.message));
    QVERIFY(_bridge->logLines().contains(
        QStringLiteral("ADB [pair] failed: ADB [pair] timed out after 0:00:00.300000")));
}

void TestQrPairing::watcherKeepsTheLastListingThroughAFailure()
{
    // Three answers in turn: one service, a failure, then an empty listing that repeats from there
    // on.
    QJsonArray responses{answer(header + connectLine), answer("", 1, "error: protocol fault\n"),
                         answer(header)};
    useScenario({QJsonObject{{"args", QJsonArray{"mdns", "services"}}, {"responses", responses}}});
    QSignalSpy changed(_watcher, &MdnsWatcher::servicesChanged);
    _watcher->setIntervalMs(50);
    _watcher->start();
    // The failed round counts as a round too, so 2 means the listing and the failure are both in.
    QTRY_COMPARE(_watcher->rounds(), 2);
    QCOMPARE(_watcher->services().size(), 1); // the failed round kept it
    QCOMPARE(_watcher->services().first().instance, QStringLiteral("adb-R58M123ABC-Xyz12a"));
    QTRY_VERIFY(_watcher->services().isEmpty());
    // One change when the service appeared and one when it went. Neither the failed round nor the
    // repeated empty listings announce anything.
    QCOMPARE(changed.count(), 2);
    QTRY_VERIFY(_bridge->logLines().contains(
        QStringLiteral("mDNS services not listed: error: protocol fault")));
}

void TestQrPairing::watcherStopsForAnAdbWithoutMdns()
{
    useScenario({DoubleSandbox::rule({"mdns", "services"}, "", 1, "adb: unknown command mdns\n")});
    QSignalSpy unsupported(_watcher, &MdnsWatcher::unsupported);
    // Back to back: a watcher that went on would ask again with every round of the clock.
    _watcher->setIntervalMs(1);
    _watcher->start();
    QTRY_COMPARE(unsupported.count(), 1);
    QVERIFY(_watcher->isUnsupported());
    QVERIFY(!_watcher->isRunning());
    // Neither a new start nor a shorter wait asks again.
    _watcher->start();
    _watcher->setIntervalMs(0);
    askRounds(5);
    // One call from the watcher itself and one from each of the five probes. Being unsupported is
    // remembered per watcher, so each new probe still asks once.
    QCOMPARE(countCalls(_bridge->box, {"mdns", "services"}), 1 + 5);
}

void TestQrPairing::watcherDiesWithItsOwner()
{
    useScenario({listings({""})});
    // Back to back: a watcher that outlived its owner would ask with every round of the clock.
    _watcher->setIntervalMs(1);
    _watcher->start();
    // Two calls prove that the watcher was really repeating before its owner is taken away.
    QTRY_VERIFY(countCalls(_bridge->box, {"mdns", "services"}) >= 2);
    _owner.reset();
    // The watcher was deleted with its owner, so the pointer would otherwise dangle.
    _watcher = nullptr;
    const int before = countCalls(_bridge->box, {"mdns", "services"});
    askRounds(8);
    // At most the round that was already asking when the owner went.
    QVERIFY(countCalls(_bridge->box, {"mdns", "services"}) <= before + 8 + 1);
}

void TestQrPairing::phoneScansAfterSomePollsThenConnects()
{
    useScenario({mdnsCheck(), listings({"", "", "", pairingLine, connectLine}),
                 pairAnswer(pairedText), connectAnswer("connected to 192.168.1.5:41919\n")});
    // At this pace the four gaps before the fifth listing, the one with the connect service, would
    // take 12 seconds, longer than the 10 allowed below. The test can pass in time only if the
    // session shortens the interval.
    _watcher->setIntervalMs(3000);
    QrPairing *session = startSession();
    // The text behind the QR code: the service name goes in the S field and the password in the P
    // field.
    QCOMPARE(session->qrText(), QStringLiteral("WIFI:T:ADB;S:") + name + ";P:" + password + ";;");
    QSignalSpy paired(session, &QrPairing::paired);
    QSignalSpy finished(session, &QrPairing::finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(session->outcome(), QrPairing::Outcome::Connected);
    QCOMPARE(paired.count(), 1);
    QCOMPARE(paired.first().first().toString(), QStringLiteral("192.168.1.5"));
    // Asked about once a second (here every 100 ms) until the fourth listing showed the phone.
    QVERIFY(countCalls(_bridge->box, {"mdns", "services"}) >= 4);
    // Exactly one pair call, although listings go on after the phone has been seen.
    QCOMPARE(adbCallsStartingWith(_bridge->box, "pair"),
             (QList<QStringList>{{"pair", "192.168.1.5:37123", password}}));
    // The connect call uses the port of the connect service, not the one that was used for
    // pairing.
    QCOMPARE(adbCallsStartingWith(_bridge->box, "connect"),
             (QList<QStringList>{{"connect", "192.168.1.5:41919"}}));
    QCOMPARE(session->connectService().address(), QStringLiteral("192.168.1.5:41919"));
    // The watcher is back at its own pace.
    QCOMPARE(_watcher->intervalMs(), 3000);
    // The password is not in the log; the service name is.
    for (const QString &line : _bridge->logLines())
        QVERIFY2(!line.contains(password), qPrintable(line));
}

void TestQrPairing::alreadyListedPhoneIsNotConnectedAgain()
{
    useScenario({mdnsCheck(), listings({pairingLine, connectLine}), pairAnswer(pairedText),
                 connectAnswer("connected to 192.168.1.5:41919\n")});
    // Created by hand instead of through startSession because isListed has to be in place before
    // start.
    QrPairing *session =
        new QrPairing(_bridge->adb, _watcher, name, password, {100, 5000, 2000}, _owner.get());
    QStringList asked;
    // adb connected by itself and lists the phone under its mDNS name.
    session->isListed = [&](const QString &guid, const QString &address) {
        asked << guid + u'|' + address;
        // Answers by guid alone, so the phone counts as connected whatever address is asked about.
        return guid == QStringLiteral("adb-R58M123ABC-Xyz12a");
    };
    QSignalSpy finished(session, &QrPairing::finished);
    session->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    // The outcome is the same as after a connect of its own, though no connect call is made.
    QCOMPARE(session->outcome(), QrPairing::Outcome::Connected);
    QVERIFY(adbCallsStartingWith(_bridge->box, "connect").isEmpty());
    QVERIFY(!asked.isEmpty());
}

void TestQrPairing::outcomes_data()
{
    QTest::addColumn<QJsonArray>("scenario");
    QTest::addColumn<QrPairing::Outcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("pairCalls");
    QTest::addColumn<int>("connectCalls");
    QTest::newRow("wrong password")
        << QJsonArray{mdnsCheck(), listings({"", pairingLine}),
                      pairAnswer("Failed: Wrong password or connection was dropped.\n")}
        << QrPairing::Outcome::PairingFailed << "Wrong password or connection was dropped." << 1
        << 0;
    QTest::newRow("adb cannot pair")
        << QJsonArray{mdnsCheck(), listings({pairingLine}),
                      pairAnswer("", 1, "adb: unknown command pair\n")}
        << QrPairing::Outcome::PairingUnsupported << "adb: unknown command pair" << 1 << 0;
    // The check itself fails, so the scenario needs no listing; the test also verifies that none
    // was asked for.
    QTest::newRow("adb 29 has no mdns")
        << QJsonArray{DoubleSandbox::rule({"mdns", "check"}, "", 1, "adb: unknown command mdns\n")}
        << QrPairing::Outcome::NoMdns << "adb: unknown command mdns" << 0 << 0;
    // The check exits with 0 here, so the error has to be recognised from its text.
    QTest::newRow("mdns daemon unavailable")
        << QJsonArray{mdnsCheck("ERROR: mdns daemon unavailable\n")} << QrPairing::Outcome::NoMdns
        << "ERROR: mdns daemon unavailable" << 0 << 0;
    QTest::newRow("paired, connect refused")
        << QJsonArray{mdnsCheck(), listings({pairingLine, connectLine}), pairAnswer(pairedText),
                      connectAnswer(
                          "failed to connect to '192.168.1.5:41919': Connection refused\n")}
        << QrPairing::Outcome::ConnectFailed
        << "failed to connect to '192.168.1.5:41919': Connection refused" << 1 << 1;
    // The pairing stands although no connect service shows up, so this is neither a failure nor a
    // timeout, and there is no message.
    QTest::newRow("paired, phone never advertises its connect port")
        << QJsonArray{mdnsCheck(), listings({pairingLine, ""}), pairAnswer(pairedText)}
        << QrPairing::Outcome::PairedOnly << "" << 1 << 0;
    // The service type is right but the instance name is not, so no pair call may go out and the
    // wait runs its full time.
    QTest::newRow("another phone's pairing service is not ours")
        << QJsonArray{mdnsCheck(),
                      listings({"pelmora-someoneels\t_adb-tls-pairing._tcp.\t192.168.1.8:37000\n"})}
        << QrPairing::Outcome::TimedOut << "" << 0 << 0;
}

void TestQrPairing::outcomes()
{
    QFETCH(QJsonArray, scenario);
    QFETCH(QrPairing::Outcome, outcome);
    QFETCH(QString, message);
    QFETCH(int, pairCalls);
    QFETCH(int, connectCalls);
    useScenario(scenario);
    // Shorter limits than the default, so the rows that end by waiting finish well within the 10
    // seconds below.
    QrPairing *session = startSession({100, 1500, 800});
    QSignalSpy finished(session, &QrPairing::finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(session->outcome(), outcome);
    QCOMPARE(session->message(), message);
    QCOMPARE(session->state(), QrPairing::State::Done);
    QCOMPARE(adbCallsStartingWith(_bridge->box, "pair").size(), pairCalls);
    QCOMPARE(adbCallsStartingWith(_bridge->box, "connect").size(), connectCalls);
    if (outcome == QrPairing::Outcome::NoMdns)
        QCOMPARE(countCalls(_bridge->box, {"mdns", "services"}), 0);
}

void TestQrPairing::timesOutAndStopsAsking()
{
    useScenario({mdnsCheck(), listings({""})});
    _watcher->setIntervalMs(60000);
    QElapsedTimer clock;
    // Started before the session, so the time measured covers at least the session's own
    // two-second wait.
    clock.start();
    // Two seconds: each round is a child process, which costs a few hundred milliseconds
    // under Wine.
    QrPairing *session = startSession({100, 2000, 1000});
    QSignalSpy finished(session, &QrPairing::finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(session->outcome(), QrPairing::Outcome::TimedOut);
    QVERIFY(clock.elapsed() >= 2000);
    const int asked = countCalls(_bridge->box, {"mdns", "services"});
    // About twenty here, five or more under Wine; once at the slow pace.
    QVERIFY2(asked >= 4, qPrintable(QString::number(asked)));
    QCOMPARE(_watcher->intervalMs(), 60000);
    // Back at the slow pace: at most the round already on its way, while the clock asks
    // rounds enough for several at the fast one (each a child process of its own).
    askRounds(10);
    // The probes account for 10 calls and a round already under way for 1 more. A watcher still
    // asking every 100 ms would go beyond that.
    QVERIFY(countCalls(_bridge->box, {"mdns", "services"}) <= asked + 10 + 1);
}

void TestQrPairing::droppedSessionStopsItsPace()
{
    useScenario({mdnsCheck(), listings({""})});
    _watcher->setIntervalMs(60000);
    // The 60-second wait keeps the session from timing out during the test, so nothing but the
    // deletion can end it.
    QrPairing *session = startSession({100, 60000, 1000});
    QTRY_COMPARE(session->state(), QrPairing::State::WaitingForPhone);
    QCOMPARE(_watcher->intervalMs(), 100);
    QSignalSpy finished(session, &QrPairing::finished);
    // Deleting a child directly is fine for Qt, as it removes itself from its parent. The
    // destructor has to restore the interval at once, because the next line checks it without
    // running the event loop.
    delete session;
    QCOMPARE(_watcher->intervalMs(), 60000);
    // A dropped session ends silently, so listeners get no outcome for it.
    QCOMPARE(finished.count(), 0);
}

QTEST_MAIN(TestQrPairing)
#include "test_qr_pairing.moc"
