#include "program_sandbox.h"
#include "utils/platform.h"
#include "utils/single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include <array>
#include <atomic>

namespace {
const QString startLine = QStringLiteral(": adb path: ");
const QString broughtForward =
    QStringLiteral(": Window brought to the front for another start of the program.");

bool isRunning(const QProcess &program)
{
    return program.state() == QProcess::Running;
}

// How many programs have started in this home so far.
// The address the sandbox's program uses, as it computes it.
SingleInstanceAddress addressOf(const ProgramSandbox &run)
{
    return singleInstanceAddress(hostPlatform(), run.documents(), run.runtimeFolder(),
                                 QDir::tempPath());
}

qsizetype startsLogged(const ProgramSandbox &run)
{
    return run.log().count(startLine);
}

// A later start: it must end on its own, soon and content, without touching adb.
void expectHandedOver(QProcess &later, const ProgramSandbox &from)
{
    QElapsedTimer clock;
    clock.start();
    QVERIFY(later.waitForStarted());
    QVERIFY2(later.waitForFinished(10000), "a second start must end by itself");
    qInfo("second start ended after %lld ms", qint64(clock.elapsed()));
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);
    // Its own tools and journal: it ran nothing at all.
    QVERIFY(from.journalIsEmpty());
}
} // namespace

// The real executable, several times: one program per user.
class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aSecondStartBringsTheFirstForwardAndEnds();
    void aKilledProgramLeavesNothingInTheWay();
    void twoUsersRunTwoPrograms();
    void firstStartsAtOnceLeaveOneProgram();
    void aStartWhileTheProgramClosesWaitsAndRuns();
    void claimsAtTheSameMomentMakeOneProgram();
    void aProgramThatDoesNotAnswerIsNotWaitedForEver();
};

void TestSingleInstance::aSecondStartBringsTheFirstForwardAndEnds()
{
    ProgramSandbox run;
    QProcess &first = run.start();
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(run.log().contains(ProgramSandbox::firstPollLine()), 15000);

    // The same user starting it again, from another folder with tools of its own.
    ProgramSandbox again(run.home());
    expectHandedOver(again.start(), again);
    QVERIFY(isRunning(first));
    QTRY_VERIFY(run.log().contains(broughtForward));
    QCOMPARE(startsLogged(run), 1);

    // And once more: the program keeps answering.
    ProgramSandbox third(run.home());
    expectHandedOver(third.start(), third);
    QTRY_COMPARE(run.log().count(broughtForward), 2);
    QVERIFY(isRunning(first));
}

void TestSingleInstance::aKilledProgramLeavesNothingInTheWay()
{
    ProgramSandbox run;
    QProcess &killed = run.start();
    QVERIFY(killed.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(run.log().contains(ProgramSandbox::firstPollLine()), 15000);
    killed.kill();
    QVERIFY(killed.waitForFinished());
    const SingleInstanceAddress address = addressOf(run);
    // What a killed program leaves behind (Linux: its socket file; a Windows pipe goes with the
    // process) is there, and does not stop the next start.
    if (address.leavesStaleFile)
        QVERIFY2(QFileInfo::exists(address.serverName), qPrintable(address.serverName));

    QProcess &next = run.start();
    QVERIFY(next.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(run.log().count(ProgramSandbox::firstPollLine()) == 2, 15000);
    QVERIFY(isRunning(next));

    // The new program is the one later starts find.
    ProgramSandbox again(run.home());
    expectHandedOver(again.start(), again);
    QVERIFY(isRunning(next));
    QTRY_VERIFY(run.log().contains(broughtForward));
}

void TestSingleInstance::twoUsersRunTwoPrograms()
{
    // The tests move Windows' Documents folder through the registry, which every program of
    // the Windows user shares: two users at once need two accounts (the platform test checks
    // their two names).
    if (hostPlatform() == Platform::Windows)
        QSKIP("two Documents folders at once need two Windows users");
    ProgramSandbox ana;
    ProgramSandbox bo;
    QProcess &anas = ana.start();
    QProcess &bos = bo.start();
    QVERIFY(anas.waitForStarted());
    QVERIFY(bos.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(ana.log().contains(ProgramSandbox::firstPollLine()), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(bo.log().contains(ProgramSandbox::firstPollLine()), 15000);
    QVERIFY(isRunning(anas));
    QVERIFY(isRunning(bos));
    QVERIFY(!ana.log().contains(broughtForward));
    QVERIFY(!bo.log().contains(broughtForward));
}

void TestSingleInstance::firstStartsAtOnceLeaveOneProgram()
{
    // Several starts racing for an empty place (a double click and then some).
    constexpr int starts = 5;
    ProgramSandbox first;
    std::vector<std::unique_ptr<ProgramSandbox>> runs;
    std::vector<QProcess *> programs;
    for (int i = 0; i < starts; ++i) {
        runs.push_back(i == 0 ? nullptr : std::make_unique<ProgramSandbox>(first.home()));
        programs.push_back(&(i == 0 ? first : *runs.back()).start());
    }
    for (QProcess *program : programs)
        QVERIFY(program->waitForStarted());
    const auto running = [&programs] {
        return std::count_if(programs.begin(), programs.end(),
                             [](const QProcess *program) { return isRunning(*program); });
    };
    // All but one hand over to the one that won.
    QTRY_COMPARE_WITH_TIMEOUT(running(), 1, 20000);
    for (int i = 0; i < starts; ++i) {
        if (isRunning(*programs[i]))
            continue;
        QCOMPARE(programs[i]->exitStatus(), QProcess::NormalExit);
        QCOMPARE(programs[i]->exitCode(), 0);
        QVERIFY((i == 0 ? first : *runs[i]).journalIsEmpty());
    }
    QTRY_VERIFY_WITH_TIMEOUT(first.log().contains(ProgramSandbox::firstPollLine()), 15000);
    QCOMPARE(running(), 1);
    QCOMPARE(startsLogged(first), 1);
    QTRY_COMPARE(first.log().count(broughtForward), starts - 1);
}

void TestSingleInstance::aStartWhileTheProgramClosesWaitsAndRuns()
{
    ProgramSandbox run;
    // adb's shutdown takes a while, so the next start comes while the program is still ending.
    run.box().setScenario(ProgramSandbox::scenario(3000));
    QProcess &closing = run.start();
    QVERIFY(closing.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(run.log().contains(ProgramSandbox::firstPollLine()), 15000);
    closing.terminate();
    QTRY_VERIFY_WITH_TIMEOUT(run.box().callsOf("adb").contains(QStringList{"kill-server"}), 10000);

    QProcess &next = run.start();
    QVERIFY(next.waitForStarted());
    QVERIFY(closing.waitForFinished(15000));
    // It did not hand over to a program that was going away: it runs, after that one ended.
    QTRY_VERIFY_WITH_TIMEOUT(startsLogged(run) == 2, 15000);
    QVERIFY(isRunning(next));
    const QString log = run.log();
    QVERIFY(log.indexOf(QStringLiteral("ADB server terminated successfully.")) <
            log.lastIndexOf(startLine));
    QVERIFY(!log.contains(broughtForward));
}

void TestSingleInstance::claimsAtTheSameMomentMakeOneProgram()
{
    // Two starts meeting at the very same instant, which separate processes hit too rarely to
    // show: each in a thread of its own, released together. The loser must find the winner.
    // Without the lock the very first round already ends with two programs.
    constexpr int rounds = 20;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (int round = 0; round < rounds; ++round) {
        const SingleInstanceAddress address = singleInstanceAddress(
            Platform::Linux, folder.path() + QStringLiteral("/Documents%1").arg(round),
            folder.path(), QString());
        std::atomic<int> ready{0};
        std::atomic<int> claimed{0};
        std::atomic<bool> done{false};
        std::array<SingleInstance::Claim, 2> claims{};
        std::array<std::unique_ptr<QThread>, 2> threads;
        for (int i = 0; i < 2; ++i) {
            threads[i].reset(QThread::create([&, i] {
                SingleInstance instance(address);
                ++ready;
                while (ready.load() < 2) {
                }
                claims[i] = instance.claim();
                ++claimed;
                if (claims[i] != SingleInstance::Claim::First)
                    return;
                // The winner answers until the round is over.
                QEventLoop loop;
                QTimer check;
                QObject::connect(&check, &QTimer::timeout, &loop, [&] {
                    if (done)
                        loop.quit();
                });
                check.start(5);
                loop.exec();
            }));
            threads[i]->start();
        }
        QTRY_COMPARE_WITH_TIMEOUT(claimed.load(), 2, 15000);
        done = true;
        for (const std::unique_ptr<QThread> &thread : threads)
            QVERIFY(thread->wait(5000));
        const auto firsts = std::count(claims.begin(), claims.end(), SingleInstance::Claim::First);
        QVERIFY2(firsts == 1,
                 qPrintable(QStringLiteral("round %1: %2 programs").arg(round).arg(firsts)));
        QVERIFY(std::count(claims.begin(), claims.end(), SingleInstance::Claim::HandedOver) == 1);
    }
}

void TestSingleInstance::aProgramThatDoesNotAnswerIsNotWaitedForEver()
{
    // Something holds this user's address and takes the call, but never answers: a program that
    // hangs. The start gives up, says so, and runs nothing beside it.
    ProgramSandbox run;
    QLocalServer hung;
    QVERIFY(hung.listen(addressOf(run).serverName));
    QProcess &later = run.start();
    QVERIFY(later.waitForStarted());
    QTRY_VERIFY(hung.hasPendingConnections() || later.state() == QProcess::NotRunning);
    QLocalSocket *caller = hung.nextPendingConnection();
    QVERIFY(caller);
    QTRY_VERIFY(caller->canReadLine());
    QCOMPARE(caller->readLine(), QByteArray("activate\n"));
    QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, 20000);
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 1);
    QVERIFY(
        later.readAllStandardError().contains("already runs for this user but does not answer"));
    QVERIFY(run.journalIsEmpty());
    QCOMPARE(startsLogged(run), 0);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
