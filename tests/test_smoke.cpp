#include "program_sandbox.h"

#include <QFile>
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
    QProcess &program = run.start();
    QVERIFY(program.waitForStarted());

    const auto log = [&run] { return run.log(); };
    // The splash hands over to home, whose first poll lists the device and its address.
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(ProgramSandbox::firstPollLine()), 15000);
    const QString text = log();
    QVERIFY(text.contains(QStringLiteral(": adb path: ") + box.root() + u'/' +
                          DoubleSandbox::adbRelativePath() + u'\n'));
    QVERIFY(text.contains(QStringLiteral(": scrcpy path: ") + box.root() + u'/' +
                          DoubleSandbox::scrcpyRelativePath() + u'\n'));
    QVERIFY(text.indexOf(QStringLiteral("adb path: ")) <
            text.indexOf(QStringLiteral("scrcpy path: ")));

    // Terminating the program asks like the close button: adb is stopped, then it exits.
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(box.callsOf("adb").last(), QStringList{"kill-server"});
    // Only our own adb is looked for, by its executable, so no process lister runs.
    QVERIFY(box.callsOf("pgrep").isEmpty());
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
