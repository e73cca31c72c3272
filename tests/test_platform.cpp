#include "app/file_manager.h"
#include "log_capture.h"
#include "utils/platform.h"

#include <QDir>
#include <QtTest>

namespace {
// Splits the arguments of a Windows command line as the C runtime and CommandLineToArgvW do
// (backslashes count only before a quote; 2n+1 of them make a literal quote). The quoting is
// checked against this reading, not only against expected text.
QStringList splitWindowsArguments(const QString &line)
{
    QStringList arguments;
    // One cursor is shared by the nested loops. Each pass of the inner loop must move it, through
    // the backslashes, the quote or an ordinary character, or the loop would not end.
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        while (i < n && (line.at(i) == u' ' || line.at(i) == u'\t'))
            ++i;
        // Checked after the blanks are skipped, so trailing blanks do not add an empty argument.
        if (i >= n)
            break;
        QString argument;
        // Starts afresh for each argument. An unclosed quote makes the argument run to the end of
        // the line, blanks included.
        bool quoted = false;
        while (i < n && (quoted || (line.at(i) != u' ' && line.at(i) != u'\t'))) {
            qsizetype backslashes = 0;
            while (i < n && line.at(i) == u'\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && line.at(i) == u'"') {
                // Half of the backslashes before a quote are kept. Three of them and a quote give
                // 3 / 2 = 1 backslash, and the odd one left over makes the quote literal.
                argument += QString(backslashes / 2, u'\\');
                if (backslashes % 2) {
                    argument += u'"';
                } else if (quoted && i + 1 < n && line.at(i + 1) == u'"') {
                    argument += u'"'; // "" inside quotes: a literal quote
                    // Steps over the first quote of the pair. The increment below takes the
                    // second, and the argument stays quoted.
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                // Backslashes with no quote after them are kept one for one, as in C:\dir.
                argument += QString(backslashes, u'\\');
                // The backslashes may have run up to the end of the line or to a blank that ends
                // the argument, so both are tested again before a character is taken.
                if (i < n && (quoted || (line.at(i) != u' ' && line.at(i) != u'\t')))
                    argument += line.at(i++);
            }
        }
        // Added even when empty: a pair of quotes on its own is an empty argument, not a missing
        // one.
        arguments << argument;
    }
    return arguments;
}
} // namespace

// Platform-specific choices are values, so both platforms are checked here.
class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolPaths_data();
    void toolPaths();
    void adbProcessList_data();
    void adbProcessList();
    void sweepCommands();
    void ownAdbProcesses_data();
    void ownAdbProcesses();
    void canonicalProgramPathResolves();
    void killNeedsAProcessId_data();
    void killNeedsAProcessId();
    void interpreterKeepsArgumentsApart();
    void windowsQuoting_data();
    void windowsQuoting();
    void cmdLineReadsBackAsGiven_data();
    void cmdLineReadsBackAsGiven();
    void singleInstanceNamedAfterTheDocuments_data();
    void singleInstanceNamedAfterTheDocuments();
    void singleInstancePlace_data();
    void singleInstancePlace();

private:
    // Shared by the rows of adbProcessList, so messages logged for one row can still be there in
    // the next.
    QTemporaryDir _documents;
};

// The expected values are only the part below the working directory. toolPaths puts the directory
// in front, as it is different in each run.
void TestPlatform::toolPaths_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("adb");
    QTest::addColumn<QString>("scrcpy");
    QTest::newRow("linux") << int(Platform::Linux)
                           << "/data/pelmora_assets/assets/adb_tools/linux/adb"
                           << "/data/pelmora_assets/assets/scrcpy/linux/scrcpy";
    QTest::newRow("windows") << int(Platform::Windows)
                             << "/data/pelmora_assets/assets/adb_tools/windows/adb.exe"
                             << "/data/pelmora_assets/assets/scrcpy/windows/scrcpy.exe";
}

void TestPlatform::toolPaths()
{
    QFETCH(int, platform);
    QFETCH(QString, adb);
    QFETCH(QString, scrcpy);
    // Paths hang off the working directory, whatever it is, with nothing checked or cleaned.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/with space XXXXXX"));
    // The working directory belongs to the whole process, so it has to be remembered before it is
    // changed.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const FileManager files(static_cast<Platform>(platform));
    // Read back from QDir instead of taken from dir.path(), since the system may spell the
    // directory differently when a symlink leads to it. toNativeSeparators follows the system the
    // test runs on, so on Linux it changes nothing.
    const QString cwd = static_cast<Platform>(platform) == Platform::Windows
                            ? QDir::toNativeSeparators(QDir::currentPath())
                            : QDir::currentPath();
    QCOMPARE(files.setupADB(), cwd + adb);
    QCOMPARE(files.setupScrcpy(), cwd + scrcpy);
    // The fresh directory holds no adb, so the path above was built for a file that does not
    // exist, and asking for it created nothing.
    QVERIFY(!QFile::exists(files.setupADB()));
    // Leaves the directory before the destructor of dir removes it.
    QDir::setCurrent(previous);
}

void TestPlatform::adbProcessList_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("pids");
    QTest::addColumn<QStringList>("skipped"); // logged as not a number
    // The id is the second field. The memory field has a comma of its own, which belongs to the
    // field because it stands between quotes.
    QTest::newRow("tasklist two processes")
        << int(Platform::Windows)
        << "\"adb.exe\",\"4120\",\"Console\",\"1\",\"12,345 K\"\r\n"
           "\"adb.exe\",\"9876\",\"Console\",\"1\",\"8,100 K\"\r\n"
        << QStringList{"4120", "9876"} << QStringList{};
    // This message is not a process row. It gives no id and is not logged as a skipped one either.
    QTest::newRow("tasklist no match message")
        << int(Platform::Windows)
        << "INFO: No tasks are running which match the specified criteria.\r\n"
        << QStringList{} << QStringList{};
    // Line ends are mixed: a blank line ending in CR LF comes first and a bare LF doubles at the
    // end. Neither blank line may be logged.
    QTest::newRow("tasklist empty lines skipped")
        << int(Platform::Windows) << "\r\n\"adb.exe\",\"77\",\"Console\",\"1\",\"1 K\"\n\n"
        << QStringList{"77"} << QStringList{};
    // A comma inside the quoted id field must not shift the fields: "1,5~" is one field.
    QTest::newRow("tasklist comma inside the id field")
        << int(Platform::Windows)
        << "\"adb.exe\",\"1,5~\",\"Console\",\"1\",\"1 K\"\r\n"
           "\"adb.exe\",\"300\",\"Console\",\"1\",\"1 K\"\r\n"
        << QStringList{"300"} << QStringList{"1,5~"};
    // Both texts are numbers but name no single process, so they are refused and logged like text
    // that is no number.
    QTest::newRow("tasklist negative and zero ids")
        << int(Platform::Windows)
        << "\"adb.exe\",\"-1\",\"Console\",\"1\",\"1 K\"\r\n"
           "\"adb.exe\",\"0\",\"Console\",\"1\",\"1 K\"\r\n"
        << QStringList{} << QStringList{"-1", "0"};
    // A doubled quote stands for one quote inside the field, so the first field is adb "x".exe and
    // 88 is still the second.
    QTest::newRow("tasklist doubled quote inside a field")
        << int(Platform::Windows) << "\"adb \"\"x\"\".exe\",\"88\",\"Console\",\"1\",\"1 K\"\r\n"
        << QStringList{"88"} << QStringList{};
    // Linux reads /proc instead (ownProcessesRunning); a listing is never looked at there.
    QTest::newRow("linux has no listing") << int(Platform::Linux) << "123\n4567\n"
                                          << QStringList{} << QStringList{};
}

void TestPlatform::adbProcessList()
{
    QFETCH(int, platform);
    QFETCH(QString, output);
    QFETCH(QStringList, pids);
    QFETCH(QStringList, skipped);
    captureLog(_documents.path());
    // Messages are counted before the parser runs, and only those after this position are
    // compared, which keeps earlier rows out of the result.
    const qsizetype before = logMessages(_documents.path()).size();
    QCOMPARE(parseAdbProcessList(static_cast<Platform>(platform), output), pids);
    QStringList expectedLog;
    for (const QString &text : skipped)
        expectedLog << QStringLiteral("Skipped process id that is not a number: ") + text;
    QCOMPARE(logMessages(_documents.path()).mid(before), expectedLog);
}

void TestPlatform::sweepCommands()
{
    const Command tasklist = adbProcessListCommand(Platform::Windows);
    QCOMPARE(tasklist.program, QStringLiteral("tasklist"));
    // CSV without a header line (/NH) is the form the parser is tested with above. With a header,
    // the column titles would arrive as a process row.
    QCOMPARE(tasklist.arguments, (QStringList{"/FI", "IMAGENAME eq adb.exe", "/FO", "CSV", "/NH"}));
    const Command taskkill = processKillCommand(Platform::Windows, QStringLiteral("4120"));
    QCOMPARE(taskkill.program, QStringLiteral("taskkill"));
    QCOMPARE(taskkill.arguments, (QStringList{"/F", "/PID", "4120"}));
    // An empty program is how a Command says that there is nothing to run.
    const Command linuxList = adbProcessListCommand(Platform::Linux);
    QVERIFY(linuxList.program.isEmpty() && linuxList.arguments.isEmpty());
    QCOMPARE(processKillCommand(Platform::Linux, "12").arguments, (QStringList{"-9", "12"}));
    QCOMPARE(pathListSeparator(Platform::Windows), QChar(u';'));
    QCOMPARE(pathListSeparator(Platform::Linux), QChar(u':'));
}

void TestPlatform::ownAdbProcesses_data()
{
    // Each entry is "<name of the folder under proc>=<what its exe link points at>":
    // ours (the packaged adb), ourLink (the same file through a second symlink), ide (an adb at
    // another path), other (not adb), dangling (a replaced or unreadable file), none (no link).
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("otherUser"); // asked for a uid that owns none of the folders
    QTest::addColumn<QStringList>("pids");
    // 9876 is given first but expected last. 4120 counts as ours because its link resolves to the
    // same file, while 77 runs an adb from another path.
    QTest::newRow("only our adb, ascending")
        << QStringList{"9876=ours", "77=ide", "300=other", "4120=ourLink", "12=none"} << false
        << QStringList{"4120", "9876"};
    QTest::newRow("nothing running") << QStringList{} << false << QStringList{};
    QTest::newRow("another user's server runs the same file")
        << QStringList{"4120=ours"} << true << QStringList{};
    QTest::newRow("replaced or unreadable executable")
        << QStringList{"5=dangling", "6=none", "7=ours"} << false << QStringList{"7"};
    // Only a folder named as the kernel names processes: "-1" would be every process, 0 the
    // sweep's own group, and "007" names no process folder.
    QTest::newRow("folder names that are no process id")
        << QStringList{"0=ours",   "-1=ours",   "+5=ours", "12abc=ours",     "2147483648=ours",
                       "007=ours", "self=ours", "42=ours", "2147483647=ours"}
        << false << QStringList{"42", "2147483647"};
}

void TestPlatform::ownAdbProcesses()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, otherUser);
    QFETCH(QStringList, pids);
    if (hostPlatform() == Platform::Windows)
        QSKIP("Linux's process tree: /proc with symbolic links (Windows lists with tasklist)");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    const auto makeFile = [&](const QString &relative) {
        QVERIFY(dir.mkpath(QFileInfo(dir.filePath(relative)).path()));
        QFile file(dir.filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
    };
    makeFile("app/assets/adb_tools/linux/adb");
    makeFile("ide/platform-tools/adb");
    makeFile("bin/sleep");
    QVERIFY(QFile::link(dir.filePath("app/assets/adb_tools/linux/adb"), dir.filePath("adb-link")));
    const QMap<QString, QString> targets{
        {"ours", dir.filePath("app/assets/adb_tools/linux/adb")},
        {"ourLink", dir.filePath("adb-link")},
        {"ide", dir.filePath("ide/platform-tools/adb")},
        {"other", dir.filePath("bin/sleep")},
        {"dangling", dir.filePath("app/assets/adb_tools/linux/adb.old")},
    };
    QVERIFY(dir.mkdir("proc"));
    for (const QString &entry : entries) {
        const QString name = entry.section(u'=', 0, 0);
        const QString kind = entry.section(u'=', 1);
        const QString process = dir.filePath("proc/" + name);
        QVERIFY(dir.mkpath(process));
        if (kind != "none")
            QVERIFY(QFile::link(targets.value(kind), process + "/exe"));
    }
    const QString ours = canonicalProgramPath(targets.value("ours"));
    QVERIFY(!ours.isEmpty());
    const uint uid = otherUser ? currentUserId() + 1 : currentUserId();
    QCOMPARE(ownProcessesRunning(dir.filePath("proc"), uid, ours), pids);
    // Without an adb to compare with, or without a process tree, nothing is ours.
    QVERIFY(ownProcessesRunning(dir.filePath("proc"), uid, QString()).isEmpty());
    QVERIFY(ownProcessesRunning(dir.filePath("no-proc"), uid, ours).isEmpty());
}

void TestPlatform::canonicalProgramPathResolves()
{
    // Used by the Linux sweep only; Windows' QFile::link makes a shortcut, not a link.
    if (hostPlatform() == Platform::Windows)
        QSKIP("symbolic links to programs: Linux only");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    QVERIFY(dir.mkpath("real/tools"));
    QFile adb(dir.filePath("real/tools/adb"));
    QVERIFY(adb.open(QIODevice::WriteOnly));
    adb.close();
    QVERIFY(QFile::link(dir.filePath("real/tools/adb"), dir.filePath("adb")));
    const QString expected = QFileInfo(adb.fileName()).canonicalFilePath();

    const QString previous = QDir::currentPath();
    QDir::setCurrent(root.path());
    // Relative paths count from the working directory, and symlinks are followed to the file.
    const QString relative = canonicalProgramPath("adb");
    const QString dotted = canonicalProgramPath("real/../adb");
    const QString missing = canonicalProgramPath("real/tools/missing-adb");
    QDir::setCurrent(previous);
    QCOMPARE(relative, expected);
    QCOMPARE(dotted, expected);
    QCOMPARE(canonicalProgramPath(dir.filePath("adb")), expected);
    QVERIFY(missing.isEmpty());
    QVERIFY(canonicalProgramPath(QString()).isEmpty());
}

void TestPlatform::killNeedsAProcessId_data()
{
    QTest::addColumn<QString>("pid");
    QTest::addColumn<QString>("passed"); // empty: nothing to run
    QTest::newRow("plain") << "4120"
                           << "4120";
    QTest::newRow("blanks around") << " 12 "
                                   << "12";
    // Read as decimal and written back without the zeros: 0012 becomes 12, not the octal 10. A
    // process folder named with leading zeros is refused, but a typed id is not.
    QTest::newRow("leading zeros") << "0012"
                                   << "12";
    QTest::newRow("minus one") << "-1" << QString();
    QTest::newRow("zero") << "0" << QString();
    // With a leading minus, kill would take the text for an option or a process group.
    QTest::newRow("option") << "-9" << QString();
    QTest::newRow("too large for an int") << "99999999999" << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("trailing junk") << "5~" << QString();
}

void TestPlatform::killNeedsAProcessId()
{
    QFETCH(QString, pid);
    QFETCH(QString, passed);
    const Command onLinux = processKillCommand(Platform::Linux, pid);
    const Command onWindows = processKillCommand(Platform::Windows, pid);
    if (passed.isEmpty()) {
        QVERIFY(onLinux.program.isEmpty() && onLinux.arguments.isEmpty());
        QVERIFY(onWindows.program.isEmpty() && onWindows.arguments.isEmpty());
        // The parser must refuse the same texts as the command builder, so the two cannot drift
        // apart.
        QVERIFY(!parseProcessId(pid));
    } else {
        QCOMPARE(onLinux.arguments, (QStringList{"-9", passed}));
        QCOMPARE(onWindows.arguments, (QStringList{"/F", "/PID", passed}));
        QCOMPARE(parseProcessId(pid), std::optional<int>(passed.toInt()));
    }
}

void TestPlatform::interpreterKeepsArgumentsApart()
{
    const Command sh = interpreterCommand(Platform::Linux, "/opt/x y/scrcpy", {"-s", "$(id)"});
    QCOMPARE(sh.program, QStringLiteral("/bin/sh"));
    // The shell takes the first word after the script as $0 and the rest as $@. Both are quoted in
    // the script, so the path with a blank stays one word and $(id) is passed on as text instead
    // of being run.
    QCOMPARE(sh.arguments, (QStringList{"-c", "\"$0\" \"$@\"", "/opt/x y/scrcpy", "-s", "$(id)"}));
}

void TestPlatform::windowsQuoting_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("quoted");
    // Every argument is quoted: cmd takes & | < > ^ literally only between quotes.
    QTest::newRow("plain word") << "scrcpy"
                                << R"("scrcpy")";
    QTest::newRow("spaces") << "--window-title=My Phone"
                            << R"("--window-title=My Phone")";
    QTest::newRow("empty") << ""
                           << R"("")";
    QTest::newRow("tab") << "a\tb"
                         << "\"a\tb\"";
    // A single backslash here would escape the closing quote, so it is doubled: one becomes two,
    // and in the next row two become four.
    QTest::newRow("trailing backslash") << R"(R58M\)"
                                        << R"("R58M\\")";
    QTest::newRow("two trailing backslashes") << R"(C:\dir\\)"
                                              << R"("C:\dir\\\\")";
    QTest::newRow("backslashes inside stay single") << R"(C:\Program Files\scrcpy\scrcpy.exe)"
                                                    << R"("C:\Program Files\scrcpy\scrcpy.exe")";
    QTest::newRow("embedded quote") << R"(say "hi")"
                                    << R"("say \"hi\"")";
    // The backslash is doubled and the quote gets one of its own, which makes three backslashes
    // before the quote.
    QTest::newRow("backslash before a quote") << R"(a\"b)"
                                              << R"("a\\\"b")";
    QTest::newRow("cmd specials") << "a&b|c<d>e^f"
                                  << R"("a&b|c<d>e^f")";
}

void TestPlatform::windowsQuoting()
{
    QFETCH(QString, argument);
    QFETCH(QString, quoted);
    QCOMPARE(quoteWindowsArgument(argument), quoted);
    // Read back as one argument, unchanged, also when another follows it.
    QCOMPARE(splitWindowsArguments(quoted + QStringLiteral(" next")),
             (QStringList{argument, QStringLiteral("next")}));
}

void TestPlatform::cmdLineReadsBackAsGiven_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("refused");
    QTest::newRow("serial with trailing backslash")
        << QStringList{"-s", R"(R58M\)", "--video-bit-rate=8M"} << false;
    // The empty argument in the middle must survive as well, or x would move up one place.
    QTest::newRow("title with spaces and specials")
        << QStringList{"--window-title=Tom & Jerry's (Phone)", "", "x"} << false;
    // cmd replaces %PATH% even between quotes, so quoting cannot keep this text as it is and the
    // builder refuses it.
    QTest::newRow("variable") << QStringList{"--window-title=%PATH%"} << true;
    QTest::newRow("quote") << QStringList{R"(a"b)"} << true;
    QTest::newRow("line break") << QStringList{"a\nb"} << true;
}

void TestPlatform::cmdLineReadsBackAsGiven()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, refused);
    const QString program = QStringLiteral(R"(C:\Pelmora\scrcpy\windows\scrcpy.exe)");
    QString refusal;
    const Command cmd = interpreterCommand(Platform::Windows, program, arguments, &refusal);
    if (refused) {
        QVERIFY(cmd.program.isEmpty());
        QVERIFY(refusal.startsWith(QStringLiteral("argument holds a character cmd would")));
        return;
    }
    QCOMPARE(cmd.program, QStringLiteral("cmd"));
    // The line is already quoted and travels whole in nativeCommandLine. Anything listed here as
    // well would be a second copy of the arguments.
    QVERIFY(cmd.arguments.isEmpty());
    // cmd /c drops the first and the last quote and runs the rest, which scrcpy's runtime splits.
    QString line = cmd.nativeCommandLine;
    QVERIFY(line.startsWith(QStringLiteral("/c \"")) && line.endsWith(u'"'));
    // Takes off the four characters of /c, blank and quote at the front and one quote at the end,
    // which leaves what cmd would run.
    line = line.mid(4).chopped(1);
    QCOMPARE(splitWindowsArguments(line), QStringList{program} + arguments);
}

void TestPlatform::singleInstanceNamedAfterTheDocuments_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("otherDocuments");
    QTest::addColumn<bool>("oneProgram");
    const int onLinux = int(Platform::Linux);
    const int onWindows = int(Platform::Windows);
    QTest::newRow("linux, same folder") << onLinux << "/home/ana/Documents"
                                        << "/home/ana/Documents" << true;
    QTest::newRow("linux, same folder written otherwise") << onLinux << "/home/ana/Documents"
                                                          << "/home/ana//Documents/" << true;
    QTest::newRow("linux, another user") << onLinux << "/home/ana/Documents"
                                         << "/home/bo/Documents" << false;
    QTest::newRow("linux, case tells folders apart") << onLinux << "/home/ana/Documents"
                                                     << "/home/ana/documents" << false;
    QTest::newRow("windows, case and separators do not") << onWindows << "C:/Users/Ana/Documents"
                                                         << R"(c:\users\ana\DOCUMENTS\)" << true;
    QTest::newRow("windows, another user") << onWindows << "C:/Users/Ana/Documents"
                                           << "C:/Users/Bo/Documents" << false;
    QTest::newRow("windows, Chinese user name") << onWindows << "C:/Users/安娜/Documents"
                                                << "C:/Users/安/Documents" << false;
}

void TestPlatform::singleInstanceNamedAfterTheDocuments()
{
    QFETCH(int, platform);
    QFETCH(QString, documents);
    QFETCH(QString, otherDocuments);
    QFETCH(bool, oneProgram);
    const auto p = static_cast<Platform>(platform);
    const QString runtime = QStringLiteral("/run/user/1000");
    const QString temp = QStringLiteral("C:/Users/Ana/AppData/Local/Temp");
    const SingleInstanceAddress first = singleInstanceAddress(p, documents, runtime, temp);
    const SingleInstanceAddress second = singleInstanceAddress(p, otherDocuments, runtime, temp);
    QCOMPARE(first.serverName == second.serverName, oneProgram);
    QCOMPARE(first.lockFile == second.lockFile, oneProgram);
    QVERIFY(first.lockFile != first.serverName);
}

void TestPlatform::singleInstancePlace_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("runtime");
    // Where the server's name and the lock file go: "" for a bare pipe name.
    QTest::addColumn<QString>("serverFolder");
    QTest::addColumn<QString>("lockFolder");
    QTest::addColumn<bool>("staleFile");
    const int onLinux = int(Platform::Linux);
    // "/" and 32 characters of name after the folder; a socket path takes 107 bytes at most.
    const QString longest = QStringLiteral("/r") + QString(72, u'x');
    const QString wideLongest = u'/' + QString(36, u'é') + u'x';
    const QString wideTooLong = u'/' + QString(37, u'é');
    QTest::newRow("linux, runtime folder") << onLinux << "/run/user/1000"
                                           << "/run/user/1000"
                                           << "/run/user/1000" << true;
    QTest::newRow("linux, runtime folder written otherwise") << onLinux << "/run/user/1000/"
                                                             << "/run/user/1000"
                                                             << "/run/user/1000" << true;
    QTest::newRow("linux, no runtime folder") << onLinux << ""
                                              << "/tmp"
                                              << "/tmp" << true;
    QTest::newRow("linux, longest socket path") << onLinux << longest << longest << longest << true;
    QTest::newRow("linux, one byte too long") << onLinux << longest + u'x' << "/tmp"
                                              << "/tmp" << true;
    QTest::newRow("linux, counted in bytes, fits")
        << onLinux << wideLongest << wideLongest << wideLongest << true;
    QTest::newRow("linux, counted in bytes, too long") << onLinux << wideTooLong << "/tmp"
                                                       << "/tmp" << true;
    QTest::newRow("windows, a pipe and a lock in the user's temp folder")
        << int(Platform::Windows) << "/run/user/1000"
        << ""
        << "C:/Users/Ana/AppData/Local/Temp" << false;
}

void TestPlatform::singleInstancePlace()
{
    QFETCH(int, platform);
    QFETCH(QString, runtime);
    QFETCH(QString, serverFolder);
    QFETCH(QString, lockFolder);
    QFETCH(bool, staleFile);
    const SingleInstanceAddress address = singleInstanceAddress(
        static_cast<Platform>(platform), QStringLiteral("/home/ana/Documents"), runtime,
        QStringLiteral(R"(C:\Users\Ana\AppData\Local\Temp)"));
    static const QRegularExpression leaf(QStringLiteral("^pelmora-desktop-[0-9a-f]{16}$"));
    const qsizetype cut = address.serverName.lastIndexOf(u'/');
    QCOMPARE(address.serverName.left(qMax<qsizetype>(cut, 0)), serverFolder);
    const QString name = address.serverName.mid(cut + 1);
    QVERIFY2(leaf.match(name).hasMatch(), qPrintable(name));
    // A pipe name must not hold a path separator of either kind.
    QVERIFY(!name.contains(u'\\'));
    QCOMPARE(address.lockFile, lockFolder + u'/' + name + QStringLiteral(".lock"));
    QCOMPARE(address.leavesStaleFile, staleFile);
    if (staleFile)
        QVERIFY(QFile::encodeName(address.serverName).size() <= maxSocketPathBytes);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
