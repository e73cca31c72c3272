// What only Windows can show, run on Windows' own APIs (Wine's in CI): the real cmd.exe,
// tasklist and taskkill, the registry, file sharing, shell folders, named pipes, the execution
// state. The platform values themselves are tested on every system by test_platform.
//
// Stand-ins play scrcpy, adb, tasklist and Windows' settings broadcast.

#include "adb/adb_output.h"
#include "adb/remembered_phones.h"
#include "app/file_manager.h"
#include "scrcpy/cast_arguments.h"
#include "scrcpy/cast_settings.h"
#include "scrcpy/encoder_list.h"
#include "scrcpy/scrcpy_launch.h"
#include "scrcpy/scrcpy_output.h"
#include "storage/key_value_store.h"
#include "themes/desktop_appearance.h"
#include "user_folders.h"
#include "utils/display_wake_lock.h"
#include "utils/logger.h"
#include "utils/platform.h"
#include "utils/process_setup.h"
#include "utils/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>

#include <qt_windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace {

struct Ran {
    bool started = false;
    bool finished = false; // started and ended on its own
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString error;
    QString said() const { return QString::fromLocal8Bit(out + err).trimmed(); }
};

// Starts the child as the program does (configureProcess) and waits for its end in the event
// loop, so that this thread's window keeps answering messages meanwhile.
Ran run(const ProcessSpec &spec, int ms = 60000)
{
    QProcess process;
    configureProcess(process, spec);
    QSignalSpy ended(&process, &QProcess::finished);
    Ran ran;
    process.start();
    if (!process.waitForStarted(30000)) {
        ran.error = process.errorString();
        return ran;
    }
    ran.started = true;
    if (ended.isEmpty() && !ended.wait(ms)) {
        ran.error = QStringLiteral("still running after %1 ms").arg(ms);
        process.kill();
        process.waitForFinished(5000);
        return ran;
    }
    ran.finished = process.exitStatus() == QProcess::NormalExit;
    ran.exitCode = process.exitCode();
    ran.out = process.readAllStandardOutput();
    ran.err = process.readAllStandardError();
    return ran;
}

Ran run(const QString &program, const QStringList &arguments)
{
    ProcessSpec spec;
    spec.program = program;
    spec.arguments = arguments;
    return run(spec);
}

// What the argv_echo stand-in reported: hex-encoded UTF-8 values, one per line.
struct Echo {
    QStringList arguments;
    std::optional<QString> adb;
    std::optional<QString> path;
    QString workingDirectory;
};

Echo parseEcho(const QByteArray &output)
{
    Echo echo;
    for (const QByteArray &raw : output.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype space = line.indexOf(' ');
        const QByteArray tag = space < 0 ? line : line.left(space);
        const QString value =
            space < 0 ? QString() : QString::fromUtf8(QByteArray::fromHex(line.mid(space + 1)));
        if (tag == "ARG")
            echo.arguments << value;
        else if (tag == "ADB")
            echo.adb = value;
        else if (tag == "PATH")
            echo.path = value;
        else if (tag == "CWD")
            echo.workingDirectory = value;
    }
    return echo;
}

bool copyOver(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    return QFile::copy(from, to);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QStringList keptAside(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files,
                                QDir::Name);
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

const QString chineseHome = QStringLiteral("C:/users/张伟");

// For one case, a Windows user whose name is in Chinese: the shell folders point under
// C:\users\张伟 until the case ends (other cases and the shared test code rely on the
// prefix's own), the program's folder there starts empty and the log is written into it.
class ChineseUser {
public:
    ChineseUser() : _folders(chineseHome)
    {
        QDir(pelmoraFolder()).removeRecursively();
        Logger::init();
        Logger::createLogFile();
    }
    ~ChineseUser() { Logger::flush(); }

    QString documents() const { return documentsFolder(); }
    QString pelmoraFolder() const { return documents() + QStringLiteral("/Pelmora"); }

private:
    UserFolders _folders;
};

const QString personalizeKey =
    QStringLiteral(R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)");

// Set through reg.exe, another program, as a person's settings app would; an empty value
// removes it.
Ran setAppsUseLightTheme(const QString &value)
{
    const QStringList named{personalizeKey, QStringLiteral("/v"),
                            QStringLiteral("AppsUseLightTheme"), QStringLiteral("/f")};
    if (value.isEmpty())
        return run(QStringLiteral("reg"), QStringList{QStringLiteral("delete")} + named);
    return run(QStringLiteral("reg"),
               QStringList{QStringLiteral("add")} + named +
                   QStringList{QStringLiteral("/t"), QStringLiteral("REG_DWORD"),
                               QStringLiteral("/d"), value});
}

SingleInstanceAddress addressFor(const QString &documents)
{
    return singleInstanceAddress(Platform::Windows, documents, {}, QDir::tempPath());
}

// This program started again with --claim <documents> [--hold] is a later start of the program
// for that folder: its exit code says what the claim came to (0 handed over, 1 not answered,
// 3 first); with --hold a first start says "listening" and stays.
int claimAsAnotherStart(const QStringList &arguments)
{
    SingleInstance instance(addressFor(arguments.value(2)));
    const SingleInstance::Claim claim = instance.claim();
    switch (claim) {
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::NotAnswered:
        return 1;
    case SingleInstance::Claim::First:
        break;
    }
    if (arguments.value(3) != QStringLiteral("--hold"))
        return 3;
    std::fputs("listening\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

class TestWindowsPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void logLinesEndInALineFeed_data();
    void logLinesEndInALineFeed();
    void documentsOfANonAsciiUser();
    void settingsReplacedWhileAnotherReaderReads();
    void unreadableSettingsKeptAside();
    void fileHeldExclusivelyIsLeftAlone();
    void devicesFileUnderANonAsciiUser();

    void toolPathsFromADriveLetterWorkingDirectory();
    void directStartArrivesAsOneArgument_data();
    void directStartArrivesAsOneArgument();
    void directStartEnvironmentAndFolder();
    void cmdFallback_data();
    void cmdFallback();
    void cmdFallbackTellsAMissingScrcpyApart();
    void cmdFallbackMissingFolder();
    void sweepEndsEveryAdbAndNothingElse();

    void themeReadFromTheRegistry_data();
    void themeReadFromTheRegistry();
    void themeFollowsTheSettingChangeMessage();
    void displayWakeLockSetsTheExecutionState();

    void laterStartHandsOverToTheFirst_data();
    void laterStartHandsOverToTheFirst();
    void killedProgramLeavesNoPipe();

    void parsersReadCrLf();
    void castArgumentsOnWindows();

private:
    struct ScrcpyStart {
        ProcessSpec direct;
        QString folder;
        QString bundledAdb;
    };
    ScrcpyStart scrcpyStart(const QString &scrcpyPath, const QString &serial) const;
    static QStringList hostileSerials();

    QString _argvEcho; // the stand-ins
    QString _sleeper;
    QString _tasklist;
    QString _settingChange;
    QString _initialDirectory;
    QString _root; // the installed program's folder, its working directory
    QString _adbPath;
    QString _scrcpyPath;
    // A cast's arguments with a recording, after "-s <serial>".
    QStringList _castTail;
};

void TestWindowsPlatform::initTestCase()
{
    QVERIFY(hostPlatform() == Platform::Windows);
    // The build's paths have no drive: they are on the one the tests start from, which a
    // working directory on C: would change.
    for (auto [path, member] : {std::pair{ARGV_ECHO_PATH, &_argvEcho},
                                {SLEEPER_PATH, &_sleeper},
                                {TASKLIST_PATH, &_tasklist},
                                {SETTING_CHANGE_PATH, &_settingChange}}) {
        *member = QFileInfo(QString::fromUtf8(path)).absoluteFilePath();
        QVERIFY2(QFileInfo(*member).isFile(), path);
    }

    _castTail =
        castArguments(CastSettings{}, CastMode::ScreenCast,
                      QStringLiteral("h264 : c2.android.avc.encoder"), std::nullopt, {},
                      chineseHome + QStringLiteral("/Videos/Pelmora/SM_S918B-20240501-123000.mp4"));

    // The program as installed: the tools under the working directory, which has a drive
    // letter, backslashes and a space.
    _initialDirectory = QDir::currentPath();
    _root = QStringLiteral(R"(C:\Program Files\Pelmora Desktop)");
    QDir(_root).removeRecursively();
    QVERIFY(QDir().mkpath(_root));
    QVERIFY(QDir::setCurrent(_root));
    const FileManager files; // as start-up makes it
    _adbPath = files.setupADB();
    _scrcpyPath = files.setupScrcpy();
    const QString assets = _root + QStringLiteral("/data/pelmora_assets/assets/");
    QVERIFY(copyOver(_sleeper, _adbPath));
    QVERIFY(copyOver(_argvEcho, _scrcpyPath));
    QVERIFY(copyOver(_sleeper, assets + QStringLiteral("scrcpy/windows/adb.exe")));
}

void TestWindowsPlatform::cleanupTestCase()
{
    QDir::setCurrent(_initialDirectory);
    QDir(_root).removeRecursively();
    setAppsUseLightTheme({});
}

// ---- Files under the user's Documents ----

void TestWindowsPlatform::logLinesEndInALineFeed_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("the prefix's own user") << false;
    QTest::newRow("a user named 张伟") << true;
}

void TestWindowsPlatform::logLinesEndInALineFeed()
{
    QFETCH(bool, chinese);
    std::optional<ChineseUser> user;
    if (chinese)
        user.emplace();
    Logger::init();
    const QString path = Logger::logFilePath();
    QCOMPARE(path, documentsFolder() + QStringLiteral("/Pelmora/log.txt"));
    const QString native = QDir::toNativeSeparators(path);
    QVERIFY2(native.startsWith(QStringLiteral("C:\\users\\"), Qt::CaseInsensitive) &&
                 native.endsWith(QStringLiteral("\\Documents\\Pelmora\\log.txt")),
             qPrintable(native));
    if (chinese)
        QVERIFY2(native.contains(QStringLiteral("\\张伟\\")), qPrintable(native));

    QFile::remove(path);
    QVERIFY(Logger::createLogFile());
    QVERIFY(QFileInfo(path).isFile());
    Logger::log(QStringLiteral("first line"));
    Logger::log(QStringLiteral("second line, 张伟的日志"));
    Logger::flush();
    const QByteArray bytes = readAll(path);
    QVERIFY2(bytes.count('\n') == 2 && !bytes.contains('\r'), bytes.toHex(' ').right(120));
    QVERIFY2(bytes.endsWith(QStringLiteral(": second line, 张伟的日志\n").toUtf8()),
             bytes.constData());
    QFile::remove(path);
}

void TestWindowsPlatform::documentsOfANonAsciiUser()
{
    const QString before = documentsFolder();
    {
        const ChineseUser user;
        QCOMPARE(QDir::toNativeSeparators(user.documents()),
                 QStringLiteral(R"(C:\users\张伟\Documents)"));
        QCOMPARE(KeyValueStore::defaultFilePath(),
                 user.pelmoraFolder() + QStringLiteral("/settings.json"));
    }
    // Given back at the end of the case: the rest of the program relies on it.
    QCOMPARE(documentsFolder(), before);
}

void TestWindowsPlatform::settingsReplacedWhileAnotherReaderReads()
{
    const ChineseUser user;
    const QString path = KeyValueStore::defaultFilePath();
    constexpr int rounds = 30;
    std::atomic<bool> stop{false};
    std::atomic<int> opened{0};
    std::atomic<int> torn{0};
    std::atomic<int> notOpened{0};
    QString firstTorn;
    {
        KeyValueStore store(path);
        store.write(QStringLiteral("round"), -1);
        store.waitForFlush();
        // Another reader (another start of this program, an editor, a virus scanner) opening
        // the file now and then while it is replaced. Qt opens it as most programs do, without
        // sharing its deletion, which is what a replacing rename needs on Windows. The pause
        // between reads is the reader's habit, not a wait for anything.
        std::thread reader([&] {
            while (!stop) {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly)) {
                    ++notOpened;
                    continue;
                }
                const QByteArray bytes = file.readAll();
                file.close();
                ++opened;
                if (!QJsonDocument::fromJson(bytes).isObject() && torn++ == 0)
                    firstTorn = QString::number(bytes.size()) + QStringLiteral(" bytes");
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        for (int i = 0; i < rounds; ++i) {
            store.write(QStringLiteral("payload"), QString(200000, QChar(u'a' + i % 26)));
            store.write(QStringLiteral("round"), i);
            store.waitForFlush();
        }
        stop = true;
        reader.join();
    }
    QVERIFY2(torn == 0 && opened > 0,
             qPrintable(QStringLiteral("%1 reads, %2 torn (first: %3), %4 could not open")
                            .arg(opened.load())
                            .arg(torn.load())
                            .arg(firstTorn)
                            .arg(notOpened.load())));
    Logger::flush();
    QCOMPARE(readAll(Logger::logFilePath()).count("Settings file could not be written"), 0);
    const KeyValueStore again(path);
    QCOMPARE(again.readNumber(QStringLiteral("round"), -2), double(rounds - 1));
    QCOMPARE(again.readText(QStringLiteral("payload")),
             QString(200000, QChar(u'a' + (rounds - 1) % 26)));
}

void TestWindowsPlatform::unreadableSettingsKeptAside()
{
    const ChineseUser user;
    const QString folder = user.pelmoraFolder() + QStringLiteral("/kept aside");
    const QString path = folder + QStringLiteral("/settings.json");
    const QByteArray broken = "{\"theme\": tru";
    QVERIFY(writeAll(path, broken));
    {
        const KeyValueStore first(path);
        QVERIFY(!first.isMemoryOnly());
    }
    QVERIFY(writeAll(path, broken + "e"));
    KeyValueStore second(path);
    QVERIFY(!second.isMemoryOnly());
    const QStringList aside = keptAside(path);
    QCOMPARE(aside.size(), 2); // each under a name of its own
    QVERIFY(readAll(folder + u'/' + aside.value(0)).startsWith(broken));
    QVERIFY(readAll(folder + u'/' + aside.value(1)).startsWith(broken));
    QVERIFY(!QFile::exists(path));

    second.write(QStringLiteral("theme"), QStringLiteral("dark"));
    second.waitForFlush();
    QCOMPARE(QJsonDocument::fromJson(readAll(path)).object().value(QStringLiteral("theme")),
             QStringLiteral("dark"));
}

void TestWindowsPlatform::fileHeldExclusivelyIsLeftAlone()
{
    // Held open by a program that shares it with nobody: it can be neither read nor moved, and
    // it must not be overwritten either.
    const ChineseUser user;
    const QString locked = user.pelmoraFolder() + QStringLiteral("/locked.json");
    const QByteArray original = "{\"keep\": true}";
    QVERIFY(writeAll(locked, original));
    HANDLE holder =
        CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(locked).utf16()),
                    GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(holder != INVALID_HANDLE_VALUE);
    bool memoryOnly = false;
    {
        KeyValueStore store(locked);
        memoryOnly = store.isMemoryOnly();
        store.write(QStringLiteral("keep"), false);
        store.waitForFlush();
    }
    CloseHandle(holder);
    QVERIFY(memoryOnly);
    QCOMPARE(readAll(locked), original);
    QCOMPARE(keptAside(locked), QStringList());
}

void TestWindowsPlatform::devicesFileUnderANonAsciiUser()
{
    const ChineseUser user;
    const QString path = user.pelmoraFolder() + QStringLiteral("/devices.json");
    RememberedPhone phone;
    phone.address = QStringLiteral("192.168.1.23:5555");
    phone.model = QStringLiteral("SM_S918B");
    phone.mdnsInstance = QStringLiteral("adb-R58M123ABC-Xyz12a");
    phone.lastSeen = QDateTime(QDate(2024, 5, 1), QTime(12, 30), Qt::UTC);
    phone.connected = true;
    {
        RememberedPhones phones(path);
        phones.remember(phone);
        phones.waitForFlush();
    }
    const RememberedPhones again(path);
    QCOMPARE(again.phones(), QList<RememberedPhone>{phone});

    QVERIFY(writeAll(path, "[not json"));
    const RememberedPhones broken(path);
    QVERIFY(broken.phones().isEmpty());
    QCOMPARE(keptAside(path).size(), 1);
    QVERIFY(!QFile::exists(path));
}

// ---- Tool paths and starting scrcpy ----

void TestWindowsPlatform::toolPathsFromADriveLetterWorkingDirectory()
{
    QCOMPARE(_adbPath,
             _root + QStringLiteral("/data/pelmora_assets/assets/adb_tools/windows/adb.exe"));
    QCOMPARE(_scrcpyPath,
             _root + QStringLiteral("/data/pelmora_assets/assets/scrcpy/windows/scrcpy.exe"));
    QVERIFY(QFileInfo(_adbPath).isFile());
    QVERIFY(QFileInfo(_scrcpyPath).isFile());
}

// The direct start of a cast, composed the way ScrcpyManager::startScrcpy composes it.
TestWindowsPlatform::ScrcpyStart TestWindowsPlatform::scrcpyStart(const QString &scrcpyPath,
                                                                  const QString &serial) const
{
    ScrcpyStart start;
    const Platform platform = hostPlatform();
    start.direct.program =
        QDir::isAbsolutePath(scrcpyPath) ? scrcpyPath : QDir::currentPath() + u'/' + scrcpyPath;
    start.folder = pathDirectoryPart(start.direct.program);
    start.bundledAdb = start.folder + nativePathSeparator(platform) +
                       executableName(platform, QStringLiteral("adb"));
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QMap<QString, QString> base;
    for (const QString &name : system.keys())
        base.insert(name, system.value(name));
    QProcessEnvironment environment;
    const QMap<QString, QString> map =
        scrcpyChildEnvironment(platform, base, start.folder, start.bundledAdb);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        environment.insert(it.key(), it.value());
    start.direct.arguments = QStringList{QStringLiteral("-s"), serial} + _castTail;
    start.direct.workingDirectory = start.folder;
    start.direct.environment = environment;
    return start;
}

// Serials (and the arguments after them) that a phone or a setting could bring.
QStringList TestWindowsPlatform::hostileSerials()
{
    return {
        QStringLiteral("R58M123ABC"),
        QStringLiteral("192.168.1.23:5555"),
        QStringLiteral("adb-R58M 1&calc^x"),
        QStringLiteral("R58 M&1^x | y < z > w (x)"),
        QStringLiteral(R"(R58M\)"),
        QStringLiteral(R"(two\\)"),
        QStringLiteral(R"(mid\dle\\x)"),
        QStringLiteral("手机 1"),
        QStringLiteral("!PATH! ^^ @x"),
        QStringLiteral(R"(R58 M&1^"x)"),
        QStringLiteral("50%off"),
        QStringLiteral("%PATH%"),
        QStringLiteral(R"(quote"at\"end\)"),
    };
}

void TestWindowsPlatform::directStartArrivesAsOneArgument_data()
{
    QTest::addColumn<QString>("serial");
    for (const QString &serial : hostileSerials())
        QTest::newRow(qPrintable(serial)) << serial;
}

void TestWindowsPlatform::directStartArrivesAsOneArgument()
{
    QFETCH(QString, serial);
    const ScrcpyStart start = scrcpyStart(_scrcpyPath, serial);
    const Ran ran = run(start.direct);
    QVERIFY2(ran.finished, qPrintable(ran.error));
    QCOMPARE(ran.exitCode, 0);
    // What CommandLineToArgvW gives scrcpy, as scrcpy reads its arguments.
    QCOMPARE(parseEcho(ran.out).arguments, start.direct.arguments);
}

void TestWindowsPlatform::directStartEnvironmentAndFolder()
{
    const ScrcpyStart start = scrcpyStart(_scrcpyPath, QStringLiteral("R58M123ABC"));
    const Ran ran = run(start.direct);
    QVERIFY2(ran.finished && ran.exitCode == 0, qPrintable(ran.error));
    const Echo echo = parseEcho(ran.out);
    // ADB names the adb beside scrcpy.
    QCOMPARE(echo.adb, std::optional<QString>(start.bundledAdb));
    QVERIFY(QFileInfo(start.bundledAdb).isFile());
    // PATH begins with scrcpy's folder and ';', the rest kept.
    QVERIFY2(echo.path && echo.path->startsWith(start.folder + u';') &&
                 echo.path->size() > start.folder.size() + 1,
             qPrintable(echo.path.value_or(QStringLiteral("(absent)")).left(200)));
    QCOMPARE(QDir::toNativeSeparators(echo.workingDirectory).toLower(),
             QDir::toNativeSeparators(start.folder).toLower());
}

void TestWindowsPlatform::cmdFallback_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("refused");
    // What cmd would expand even inside quotes stays refused.
    for (const QString &serial : hostileSerials())
        QTest::newRow(qPrintable(serial))
            << serial << (serial.contains(u'%') || serial.contains(u'"'));
}

void TestWindowsPlatform::cmdFallback()
{
    QFETCH(QString, serial);
    QFETCH(bool, refused);
    const ScrcpyStart start = scrcpyStart(_scrcpyPath, serial);
    QString refusal;
    const std::optional<ProcessSpec> viaCmd =
        throughInterpreter(hostPlatform(), start.direct, &refusal);
    if (refused) {
        QVERIFY(!viaCmd);
        QVERIFY(!refusal.isEmpty());
        return;
    }
    QVERIFY2(viaCmd, qPrintable(QStringLiteral("refused: ") + refusal));
    // Through the real cmd.exe, with the exact native command line the program hands it.
    const Ran ran = run(*viaCmd);
    QVERIFY2(ran.finished && ran.exitCode == 0,
             qPrintable(QStringLiteral("exit %1 %2; line %3")
                            .arg(ran.exitCode)
                            .arg(ran.error, viaCmd->nativeCommandLine)));
    const Echo echo = parseEcho(ran.out);
    QCOMPARE(echo.arguments, start.direct.arguments);
    QCOMPARE(echo.adb, std::optional<QString>(start.bundledAdb));
    QVERIFY(echo.path.value_or(QString()).startsWith(start.folder + u';'));
}

void TestWindowsPlatform::cmdFallbackTellsAMissingScrcpyApart()
{
    // cmd's own exit code says the program is not there, not scrcpy's.
    const ScrcpyStart start = scrcpyStart(
        _root + QStringLiteral("/data/pelmora_assets/assets/scrcpy/windows/missing.exe"),
        QStringLiteral("R58M123ABC"));
    const std::optional<ProcessSpec> viaCmd =
        throughInterpreter(hostPlatform(), start.direct, nullptr);
    QVERIFY(viaCmd);
    const Ran ran = run(*viaCmd);
    QVERIFY2(ran.finished, qPrintable(ran.error));
    QVERIFY2(interpreterCouldNotRun(hostPlatform(), ran.exitCode),
             qPrintable(QStringLiteral("exit %1: %2").arg(ran.exitCode).arg(ran.said())));
}

void TestWindowsPlatform::cmdFallbackMissingFolder()
{
    const ScrcpyStart start = scrcpyStart(_root + QStringLiteral("/data/no such folder/scrcpy.exe"),
                                          QStringLiteral("R58M123ABC"));
    const std::optional<ProcessSpec> viaCmd =
        throughInterpreter(hostPlatform(), start.direct, nullptr);
    QVERIFY(viaCmd);
    // Both starts run in scrcpy's folder, which Windows refuses before anything runs.
    for (const ProcessSpec &spec : {start.direct, *viaCmd}) {
        const Ran ran = run(spec);
        QVERIFY2(!ran.started && !ran.error.isEmpty(), qPrintable(spec.program + ran.said()));
    }
    // From a folder that is there, cmd itself says the program cannot be run: on Windows "The
    // system cannot find the path specified." with code 3.
    ProcessSpec fromRoot = *viaCmd;
    fromRoot.workingDirectory = _root;
    const Ran ran = run(fromRoot);
    QVERIFY2(ran.finished, qPrintable(ran.error));
    QVERIFY2(interpreterCouldNotRun(hostPlatform(), ran.exitCode),
             qPrintable(QStringLiteral("exit %1: %2").arg(ran.exitCode).arg(ran.said())));
    if (ran.exitCode != 3)
        QSKIP(qPrintable(QStringLiteral("NOT SHOWN: Windows' cmd ends with 3 here; this one (Wine "
                                        "8's) ends with %1, which is told apart too")
                             .arg(ran.exitCode)));
}

void TestWindowsPlatform::sweepEndsEveryAdbAndNothingElse()
{
    // A program named without a path is looked for in the starting program's folder, then in
    // the working directory, before System32 (the installed program's folder is both): the
    // stand-in in the working directory is preferred to Wine's tasklist, which prints nothing.
    const QString tasklist = _root + QStringLiteral("/tasklist.exe");
    QVERIFY(copyOver(_tasklist, tasklist));
    const auto removeTasklist = qScopeGuard([&] { QFile::remove(tasklist); });
    const QString keeperPath = _root + QStringLiteral("/pelmora_keeper.exe");
    QVERIFY(copyOver(_sleeper, keeperPath));
    QProcess adb;
    QProcess scrcpysAdb;
    QProcess keeper;
    const auto stopAll = qScopeGuard([&] {
        for (QProcess *left : {&adb, &scrcpysAdb, &keeper}) {
            if (left->state() != QProcess::NotRunning) {
                left->kill();
                left->waitForFinished(10000);
            }
        }
    });
    adb.setProgram(_adbPath);
    scrcpysAdb.setProgram(pathDirectoryPart(_scrcpyPath) + QStringLiteral("\\adb.exe"));
    keeper.setProgram(keeperPath);
    for (QProcess *process : {&adb, &scrcpysAdb, &keeper}) {
        process->start();
        QVERIFY2(process->waitForStarted(30000), qPrintable(process->program()));
    }

    const Command list = adbProcessListCommand(hostPlatform());
    const Ran listed = run(list.program, list.arguments);
    QVERIFY2(listed.finished && listed.exitCode == 0, qPrintable(listed.error + listed.said()));
    // As ADBManager reads tasklist's CSV: every adb.exe, nothing else.
    QStringList pids = parseAdbProcessList(hostPlatform(), QString::fromLocal8Bit(listed.out));
    pids.sort();
    QStringList expected{QString::number(adb.processId()), QString::number(scrcpysAdb.processId())};
    expected.sort();
    QVERIFY2(pids == expected, qPrintable(QString::fromLocal8Bit(listed.out)));

    QSignalSpy adbEnded(&adb, &QProcess::finished);
    QSignalSpy otherEnded(&scrcpysAdb, &QProcess::finished);
    for (const QString &pid : std::as_const(pids)) {
        const Command kill = processKillCommand(hostPlatform(), pid);
        const Ran ran = run(kill.program, kill.arguments);
        QVERIFY2(ran.finished && ran.exitCode == 0, qPrintable(ran.error + ran.said()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(adbEnded.count() == 1 && otherEnded.count() == 1, 30000);
    QCOMPARE(keeper.state(), QProcess::Running);
}

// ---- Theme and display ----

void TestWindowsPlatform::themeReadFromTheRegistry_data()
{
    QTest::addColumn<QString>("value"); // empty: no value at all
    QTest::addColumn<DesktopAppearance::Scheme>("scheme");
    QTest::newRow("dark") << "0" << DesktopAppearance::Scheme::Dark;
    QTest::newRow("light") << "1" << DesktopAppearance::Scheme::Light;
    QTest::newRow("no value is no preference") << "" << DesktopAppearance::Scheme::NoPreference;
}

void TestWindowsPlatform::themeReadFromTheRegistry()
{
    QFETCH(QString, value);
    QFETCH(DesktopAppearance::Scheme, scheme);
    const Ran set = setAppsUseLightTheme(value);
    // Removing what is not there fails, which is as good.
    if (!value.isEmpty())
        QVERIFY2(set.finished && set.exitCode == 0, qPrintable(set.said()));
    const DesktopAppearance appearance;
    QVERIFY(appearance.hasAnswered());
    QCOMPARE(appearance.scheme(), scheme);
    QCOMPARE(appearance.prefersDark(), scheme == DesktopAppearance::Scheme::Dark);
}

void TestWindowsPlatform::themeFollowsTheSettingChangeMessage()
{
    QVERIFY(setAppsUseLightTheme(QStringLiteral("0")).exitCode == 0);
    DesktopAppearance appearance;
    QCOMPARE(appearance.scheme(), DesktopAppearance::Scheme::Dark);
    // Windows announces the change to top-level windows; the program has its main window.
    QWindow window;
    window.create();
    QSignalSpy changes(&appearance, &DesktopAppearance::prefersDarkChanged);

    QVERIFY(setAppsUseLightTheme(QStringLiteral("1")).exitCode == 0);
    // Another area's announcement is not one to re-read on. The broadcast returns once every
    // window has handled it.
    const Ran other = run(_settingChange, {QStringLiteral("Environment")});
    QVERIFY2(other.finished && other.exitCode == 0, qPrintable(other.error));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(appearance.scheme(), DesktopAppearance::Scheme::Dark);

    const Ran announced = run(_settingChange, {});
    QVERIFY2(announced.finished && announced.exitCode == 0, qPrintable(announced.error));
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, 10000);
    QCOMPARE(appearance.scheme(), DesktopAppearance::Scheme::Light);
    QVERIFY(!appearance.prefersDark());
}

void TestWindowsPlatform::displayWakeLockSetsTheExecutionState()
{
    // SetThreadExecutionState answers with the state before the call: asked by setting the
    // state expected, a right answer leaves it as it was.
    const EXECUTION_STATE held = ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED;
    const EXECUTION_STATE released = ES_CONTINUOUS;
    SetThreadExecutionState(released);
    {
        DisplayWakeLock lock;
        lock.setHeld(true);
        QCOMPARE(SetThreadExecutionState(held), held);
        lock.setHeld(false);
        QCOMPARE(SetThreadExecutionState(released), released);
        lock.setHeld(true);
        QCOMPARE(SetThreadExecutionState(held), held);
    }
    // Gone while held: released.
    QCOMPARE(SetThreadExecutionState(released), released);
}

// ---- One program per user, over a named pipe ----

void TestWindowsPlatform::laterStartHandsOverToTheFirst_data()
{
    QTest::addColumn<QString>("given"); // what the later start's documents folder is, from ours
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("broughtForward");
    QTest::newRow("the same folder") << "same" << 0 << 1;
    QTest::newRow("in other case and separators") << "native upper" << 0 << 1;
    QTest::newRow("another user's folder gets a program of its own") << "other" << 3 << 0;
}

void TestWindowsPlatform::laterStartHandsOverToTheFirst()
{
    QFETCH(QString, given);
    QFETCH(int, exitCode);
    QFETCH(int, broughtForward);
    const QString documents =
        QDir::tempPath() +
        QStringLiteral("/张伟 %1/Documents").arg(QCoreApplication::applicationPid());
    SingleInstance first(addressFor(documents));
    int forward = 0;
    first.setActivationHandler([&forward] {
        ++forward;
        return true;
    });
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    QVERIFY(first.isListening());

    const QString later = given == QStringLiteral("same") ? documents
                          : given == QStringLiteral("other")
                              ? documents + QStringLiteral(" 2")
                              : QDir::toNativeSeparators(documents).toUpper();
    const Ran ran =
        run(QCoreApplication::applicationFilePath(), {QStringLiteral("--claim"), later});
    QVERIFY2(ran.finished, qPrintable(ran.error));
    QCOMPARE(ran.exitCode, exitCode);
    QCOMPARE(forward, broughtForward);
}

void TestWindowsPlatform::killedProgramLeavesNoPipe()
{
    const QString documents =
        QDir::tempPath() +
        QStringLiteral("/张伟 %1/Documents killed").arg(QCoreApplication::applicationPid());
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--claim"), documents, QStringLiteral("--hold")});
    QVERIFY(holder.waitForStarted(10000));
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("listening"));
    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    // The pipe went with the program: the next start is the first again.
    SingleInstance next(addressFor(documents));
    QCOMPARE(next.claim(), SingleInstance::Claim::First);
    QVERIFY(next.isListening());
}

// ---- Pure units, built by MinGW and run on Windows' Qt ----

void TestWindowsPlatform::parsersReadCrLf()
{
    const QList<ConnectInfo> devices = parseDevicesOutput(QStringLiteral(
        "List of devices attached\r\n"
        "192.168.1.23:5555      device product:dm3q model:SM_S918B device:dm3q transport_id:3\r\n"
        "R58M123ABC             unauthorized usb:1-1 transport_id:2\r\n\r\n"));
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices.value(0).serial, QStringLiteral("192.168.1.23:5555"));
    QCOMPARE(devices.value(0).model, QStringLiteral("SM_S918B"));
    QVERIFY(devices.value(0).connectable);
    QVERIFY(!devices.value(1).connectable);

    QCOMPARE(parseScrcpyVersion(QStringLiteral("scrcpy 3.1 <https://github.com/Genymobile/scrcpy>"
                                               "\r\n\r\nDependencies (compiled / linked):\r\n")),
             QVersionNumber(3, 1));

    const EncoderList encoders = parseEncoderList(QStringLiteral(
        "scrcpy 3.1 <https://github.com/Genymobile/scrcpy>\r\n"
        "[server] INFO: List of video encoders:\r\n"
        "    --video-codec=h264 --video-encoder=c2.android.avc.encoder     (sw)\r\n"
        "[server] INFO: List of audio encoders:\r\n"
        "    --audio-codec=opus --audio-encoder=c2.android.opus.encoder    (sw)\r\n"));
    QCOMPARE(encoders.videoOptions(), QStringList{QStringLiteral("h264 : c2.android.avc.encoder")});
    QCOMPARE(encoders.audioOptions(),
             QStringList{QStringLiteral("opus : c2.android.opus.encoder")});
}

void TestWindowsPlatform::castArgumentsOnWindows()
{
    QCOMPARE(castArguments(CastSettings{}, CastMode::ScreenCast, std::nullopt, std::nullopt),
             (QStringList{"--max-size", "1920", "-b", "16M", "--max-fps", "60", "--mouse-bind=++++",
                          "-M", "-K", "-G", "--stay-awake", "--disable-screensaver",
                          "--shortcut-mod=ralt"}));
    // A recording's file in Windows' own separators.
    QCOMPARE(
        _castTail.last(),
        QStringLiteral(R"(--record=C:\users\张伟\Videos\Pelmora\SM_S918B-20240501-123000.mp4)"));
}

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (QCoreApplication::arguments().value(1) == QStringLiteral("--claim"))
        return claimAsAnotherStart(QCoreApplication::arguments());
    TestWindowsPlatform test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_windows_platform.moc"
