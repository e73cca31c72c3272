#include "double_sandbox.h"
#include "user_folders.h"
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
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    box.installAdb();
    box.installScrcpy();
    // The shutdown's sweep must meet stand-ins: the real one ends every adb on the machine.
    const DoubleSandbox::SweepTools sweep = DoubleSandbox::sweepTools();
    box.installSystemStandIn(sweep.lister);
    box.installSystemStandIn(sweep.killer);
    const QStringList listing = adbProcessListCommand(hostPlatform()).arguments;
    box.setScenario({
        {"adb",
         QJsonArray{
             DoubleSandbox::rule(
                 {"devices", "-l"},
                 "List of devices attached\nR58M123ABC device usb:1-4 model:SM_S921B\n\n"),
             QJsonObject{{"prefix", QJsonArray{"-s"}}, {"stdout", "inet 192.168.1.23/24"}},
             DoubleSandbox::rule({"kill-server"}, ""),
         }},
        {"pgrep", QJsonArray{DoubleSandbox::rule({"-x", "adb"}, "31337\n")}},
        {"kill", QJsonArray{QJsonObject{{"exit", 0}}}},
        {"tasklist", QJsonArray{DoubleSandbox::rule(
                         listing, "\"adb.exe\",\"31337\",\"Console\",\"1\",\"9,000 K\"\r\n")}},
        {"taskkill", QJsonArray{QJsonObject{{"exit", 0}}}},
    });
    const UserFolders folders(box.root() + QStringLiteral("/home"));
    const QString home = folders.home();
    const QString logPath = home + QStringLiteral("/Documents/Pelmora/log.txt");
    QVERIFY(QDir().mkpath(QFileInfo(logPath).absolutePath()));
    QFile(logPath).open(QIODevice::WriteOnly);

    QProcessEnvironment env = box.environment();
    // Windows has no offscreen platform; there the program draws in a real window.
    if (hostPlatform() != Platform::Windows)
        env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(box.root());
    program.setProgram(QStringLiteral(PELMORA_EXECUTABLE));
    program.start();
    QVERIFY(program.waitForStarted());

    auto log = [&] {
        QFile file(logPath);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    };
    // The splash hands over to home, whose first poll lists the device and its address.
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("Ips: {R58M123ABC: 192.168.1.23}")),
                             15000);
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
    if (hostPlatform() == Platform::Windows) {
        // Windows lists the adb processes and ends each one listed.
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
