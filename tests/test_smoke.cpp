#include "program_sandbox.h"

#include "utils/platform.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

// The real executable, started headless from a working directory that holds the tool double.
class TestSmoke : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsPollsAndStopsAdbOnTheWayOut();
};

void TestSmoke::startsPollsAndStopsAdbOnTheWayOut()
{
    ProgramSandbox run;
    DoubleSandbox &box = run.box();
    const QString home = run.home();
    // Windows' sweep lists one adb, which is then ended.
    const QStringList listing = adbProcessListCommand(hostPlatform()).arguments;
    QJsonObject tools = ProgramSandbox::scenario();
    tools.insert("tasklist",
                 QJsonArray{DoubleSandbox::rule(
                     listing, "\"adb.exe\",\"31337\",\"Console\",\"1\",\"9,000 K\"\r\n")});
    box.setScenario(tools);
    QProcess &program = run.start();
    QVERIFY(program.waitForStarted());

    const auto log = [&run] { return run.log(); };
    // The splash hands over to home, whose first poll lists the device and its address.
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(ProgramSandbox::firstPollLine()), 15000);
    const QString text = log();
    // The working directory as the platform writes it, then forward slashes.
    const QString workingDirectory = QDir::toNativeSeparators(box.root());
    QVERIFY(text.contains(QStringLiteral(": adb path: ") + workingDirectory + u'/' +
                          DoubleSandbox::adbRelativePath() + u'\n'));
    QVERIFY(text.contains(QStringLiteral(": scrcpy path: ") + workingDirectory + u'/' +
                          DoubleSandbox::scrcpyRelativePath() + u'\n'));
    QVERIFY(text.indexOf(QStringLiteral("adb path: ")) <
            text.indexOf(QStringLiteral("scrcpy path: ")));

    // Terminating the program asks like the close button: adb is stopped, then it exits.
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(box.callsOf("adb").last(), QStringList{"kill-server"});
    const DoubleSandbox::SweepTools sweep = DoubleSandbox::sweepTools();
    if (hostPlatform() == Platform::Windows) {
        QCOMPARE(box.callsOf(sweep.lister), QList<QStringList>{listing});
        QCOMPARE(box.callsOf(sweep.killer),
                 QList<QStringList>{processKillCommand(hostPlatform(), "31337").arguments});
    } else {
        // Only our own adb is looked for, by its executable, so no process lister runs.
        QVERIFY(box.callsOf(sweep.lister).isEmpty());
    }
    QVERIFY(log().contains(QStringLiteral(": ADB termination process completed.\n")));
    QVERIFY(log().contains(QStringLiteral(": ADB server terminated successfully.\n")));

    QFile store(home + QStringLiteral("/Documents/Pelmora/settings.json"));
    QVERIFY(store.open(QIODevice::ReadOnly));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(store.readAll(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document.object().value("isDarkMode").toBool(), true);
}

QTEST_GUILESS_MAIN(TestSmoke)
#include "test_smoke.moc"
