/*
 * Checks the plain decisions around a transfer, with no process, file or phone involved. Tables of
 * paths, finished runs, failure texts, device states and names go in, and each row holds the
 * expected answer. The decisions build on one another: the path and the folder flag choose an
 * action, the action shapes the command and the reading of its result, and the failure text tells
 * whether the phone is still there. Every check function takes its rows from the function of the
 * same name ending in _data.
 */
#include "adb/file_sending.h"

#include <QtTest>

// Lets a ProcessResult be a column of a test table; addColumn() and QFETCH need the type known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(ProcessResult)

namespace {

// A run that started and exited by itself. The crash flag and the error string keep their
// defaults, so rows for other endings set those themselves.
ProcessResult ended(int exitCode, const QByteArray &out, const QByteArray &err = {})
{
    ProcessResult run;
    run.started = true;
    run.exitCode = exitCode;
    run.standardOutput = out;
    run.standardError = err;
    return run;
}

} // namespace

// What a send means before and after adb runs: which command, and how adb's answer reads.
class TestFileSending : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void actionAndArguments_data();
    void actionAndArguments();
    void failure_data();
    void failure();
    void phoneWentAway_data();
    void phoneWentAway();
    void statesThatTakeFiles_data();
    void statesThatTakeFiles();
    void sentName_data();
    void sentName();
};

void TestFileSending::actionAndArguments_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<QStringList>("arguments");
    const QStringList install{"-s", "R58M", "install", "-r"};
    const QStringList push{"-s", "R58M", "push"};
    QTest::newRow("apk") << "/home/u/app.apk" << false << install + QStringList{"/home/u/app.apk"};
    // The suffix counts in any mix of capitals, and the path is passed on as written.
    QTest::newRow("APK in capitals")
        << "/home/u/APP.APK" << false << install + QStringList{"/home/u/APP.APK"};
    QTest::newRow("mixed case, a space")
        << "/home/u/My App.Apk" << false << install + QStringList{"/home/u/My App.Apk"};
    // Only the end of the name decides: app.apk.txt is pushed like any other file.
    QTest::newRow("apk only inside the name")
        << "/home/u/app.apk.txt" << false
        << push + QStringList{"/home/u/app.apk.txt", "/sdcard/Download/"};
    QTest::newRow("other file") << "/home/u/photo 1.jpg" << false
                                << push + QStringList{"/home/u/photo 1.jpg", "/sdcard/Download/"};
    QTest::newRow("folder") << "/home/u/Holiday" << true
                            << push + QStringList{"/home/u/Holiday", "/sdcard/Download/"};
    // The folder flag outranks the suffix, as a folder cannot be installed.
    QTest::newRow("folder named like an apk")
        << "/home/u/build.apk" << true
        << push + QStringList{"/home/u/build.apk", "/sdcard/Download/"};
}

void TestFileSending::actionAndArguments()
{
    QFETCH(QString, path);
    QFETCH(bool, isFolder);
    QFETCH(QStringList, arguments);
    // Feeds one function's choice into the other, so a row checks both: /home/u/APP.APK becomes
    // Install and then "-s R58M install -r /home/u/APP.APK".
    QCOMPARE(sendArguments("R58M", path, sendActionFor(path, isFolder)), arguments);
}

void TestFileSending::failure_data()
{
    // The action travels through the table as an int and is turned back into a SendAction in
    // failure().
    QTest::addColumn<int>("action");
    QTest::addColumn<ProcessResult>("run");
    QTest::addColumn<QString>("reason"); // null: it worked
    const int install = int(SendAction::Install);
    const int push = int(SendAction::Push);

    QTest::newRow("installed") << install << ended(0, "Performing Streamed Install\r\nSuccess\r\n")
                               << QString();
    // The first line only says what adb is doing; the reason is the line with the failure.
    QTest::newRow("install refused, stdout, exit 1")
        << install
        << ended(1, "Performing Streamed Install\nFailure [INSTALL_FAILED_VERSION_DOWNGRADE]\n")
        << "Failure [INSTALL_FAILED_VERSION_DOWNGRADE]";
    // Older adb exits 0 whatever the package manager said.
    QTest::newRow("install refused, exit 0")
        << install << ended(0, "Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\n")
        << "Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]";
    // The reason starts at "Failure [", so the words before it, with the path on the computer, are
    // dropped. Older and newer adb thus give reasons of the same form.
    QTest::newRow("install refused, newer adb on stderr")
        << install
        << ended(1, "Performing Streamed Install\n",
                 "adb: failed to install /home/u/a.apk: Failure [INSTALL_FAILED_OLDER_SDK: "
                 "Requires newer sdk version #34 (current version is #30)]\n")
        << "Failure [INSTALL_FAILED_OLDER_SDK: Requires newer sdk version #34 (current version "
           "is #30)]";
    // Debian's adb 29, as it answers for a serial it does not know.
    QTest::newRow("install, phone gone, adb 29")
        << install
        << ended(255,
                 "Performing Push Install\nadb: error: failed to get feature set: device 'R58M' "
                 "not found\n",
                 "error: device 'R58M' not found\n")
        << "adb: error: failed to get feature set: device 'R58M' not found";
    QTest::newRow("install, phone gone")
        << install << ended(1, {}, "adb: device 'R58M' not found\n")
        << "adb: device 'R58M' not found";
    QTest::newRow("pushed") << push
                            << ended(0, "/home/u/a.txt: 1 file pushed, 0 skipped. 4.1 MB/s (12 "
                                        "bytes in 0.000s)\n")
                            << QString();
    // The trailing carriage return must not end up in the reason.
    QTest::newRow("push refused")
        << push
        << ended(1, {},
                 "adb: error: failed to copy '/home/u/a.txt' to '/sdcard/Download/a.txt': remote "
                 "couldn't create file: Permission denied\r\n")
        << "adb: error: failed to copy '/home/u/a.txt' to '/sdcard/Download/a.txt': remote "
           "couldn't create file: Permission denied";
    // Progress on standard output is not taken for the reason, though the exit code alone already
    // marks the run as failed.
    QTest::newRow("error line before the progress line")
        << push << ended(1, "[ 10%] /sdcard/Download/big.iso\n", "adb: error: cannot stat 'x'\n")
        << "adb: error: cannot stat 'x'";
    QTest::newRow("push, phone gone, adb 29")
        << push << ended(1, {}, "error: device 'R58M' not found\n")
        << "error: device 'R58M' not found";
    // Blank lines at the end are skipped, and standard error goes before standard output: "second"
    // is chosen, not "one" and not an empty line.
    QTest::newRow("failed without an error word: the last line")
        << push << ended(1, "one\n", "first\nsecond\n\n") << "second";
    // With both streams empty the text is made from the exit code. A null string here would read
    // as success.
    QTest::newRow("failed silently") << push << ended(3, {}) << "adb exited with code 3";
    // Left at its defaults apart from the error string: a run that never began has no output to
    // read, so the system's message is the reason.
    ProcessResult missing;
    missing.errorString = "execve: No such file or directory";
    QTest::newRow("adb not started") << install << missing << "execve: No such file or directory";
    // The crash outranks the exit code: the reason is "Process crashed", not "adb exited with code
    // 9".
    ProcessResult killed = ended(9, {});
    killed.crashed = true;
    killed.errorString = "Process crashed";
    QTest::newRow("killed from outside") << push << killed << "Process crashed";
}

void TestFileSending::failure()
{
    QFETCH(int, action);
    QFETCH(ProcessResult, run);
    QFETCH(QString, reason);
    const QString found = sendFailure(SendAction(action), run);
    QCOMPARE(found, reason);
    // QString compares a null and an empty string as equal, so the line above cannot tell them
    // apart. Null means the transfer worked, hence the separate check.
    QCOMPARE(found.isNull(), reason.isNull());
}

void TestFileSending::phoneWentAway_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("gone");
    QTest::newRow("adb 29") << "error: device 'R58M' not found" << true;
    QTest::newRow("newer adb") << "adb: device 'R58M' not found" << true;
    QTest::newRow("feature set")
        << "adb: error: failed to get feature set: device '1.2.3.4:5555' not found" << true;
    // A phone that is still listed but offline or not authorized counts as gone too, as the next
    // files would fail in the same way.
    QTest::newRow("offline") << "error: device offline" << true;
    QTest::newRow("unauthorized") << "error: device unauthorized." << true;
    QTest::newRow("none left") << "adb: no devices/emulators found" << true;
    QTest::newRow("install refused") << "Failure [INSTALL_FAILED_VERSION_DOWNGRADE]" << false;
    // Troubles with one file or with storage say nothing about the connection, so they must not be
    // read as a lost phone.
    QTest::newRow("file missing on the computer")
        << "adb: error: cannot stat 'x': No such file or directory" << false;
    QTest::newRow("phone full") << "adb: error: failed to copy 'a' to 'b': No space left on device"
                                << false;
}

void TestFileSending::phoneWentAway()
{
    QFETCH(QString, reason);
    QFETCH(bool, gone);
    // The leading :: is needed, because inside the class the plain name means this test function.
    QCOMPARE(::phoneWentAway(reason), gone);
}

void TestFileSending::statesThatTakeFiles_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("takes");
    QTest::newRow("device") << "device" << true;
    // Each state also serves as its row's name. The empty string stands for a phone whose state is
    // not known, and it must not take files either.
    for (const char *state : {"unauthorized", "offline", "authorizing", "connecting", "recovery",
                              "sideload", "bootloader", "no permissions", "host", ""})
        QTest::newRow(state) << QString::fromLatin1(state) << false;
}

void TestFileSending::statesThatTakeFiles()
{
    QFETCH(QString, state);
    QFETCH(bool, takes);
    QCOMPARE(canTakeFiles(state), takes);
}

void TestFileSending::sentName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("file") << "/home/u/photo 1.jpg"
                          << "photo 1.jpg";
    // Cutting at the last separator without dropping the trailing one first would leave an empty
    // name.
    QTest::newRow("folder with its separator") << "/home/u/Holiday/"
                                               << "Holiday";
    // Backslashes separate folders here on every platform the test runs on, and the row after this
    // one mixes both kinds in one path.
    QTest::newRow("windows path") << "C:\\Users\\u\\Downloads\\app.apk"
                                  << "app.apk";
    QTest::newRow("windows folder") << "C:/Users/u/Pictures\\"
                                    << "Pictures";
    QTest::newRow("bare name") << "notes.txt"
                               << "notes.txt";
}

void TestFileSending::sentName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(::sentName(path), name);
}

QTEST_GUILESS_MAIN(TestFileSending)
#include "test_file_sending.moc"
