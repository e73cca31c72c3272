// The Windows test program: the platform-facing units, built for Windows and run on Windows
// APIs (under Wine in CI). QtTest is not in the Windows kit, so this is a plain program: one
// line per case, a closing "N passed, N failed" line, and a non-zero exit on any failure.
//
// It expects its stand-ins beside it: pelmora_argv_echo.exe (scrcpy), pelmora_sleeper.exe
// (adb), tasklist.exe and pelmora_setting_change.exe.

#include "adb/adb_output.h"
#include "adb/file_manager.h"
#include "adb/remembered_phones.h"
#include "scrcpy/cast_arguments.h"
#include "scrcpy/cast_settings.h"
#include "scrcpy/encoder_list.h"
#include "scrcpy/scrcpy_launch.h"
#include "scrcpy/scrcpy_output.h"
#include "storage/key_value_store.h"
#include "themes/desktop_appearance.h"
#include "utils/logger.h"
#include "utils/platform.h"
#include "utils/process_setup.h"
#include "utils/single_instance.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <qt_windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

namespace {

// Changed in check and nowhere else, then read once by main for the closing line and the exit
// code. Plain integers are enough because the one extra thread, the reader in
// settingsWrittenAtomically, calls no check.
int passed = 0;
int failed = 0;

void say(const QString &line)
{
    // The text goes out as UTF-8 bytes with an explicit length, so Chinese names in the case
    // titles do not depend on the console's locale.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Flushed line by line. A child started with --hold prints "listening" and then stays in its
    // event loop, so without the flush its parent would wait for a line still sitting in the
    // buffer.
    std::fflush(stdout);
}

// Counts and prints one case, then returns whatever the result, so a caller must itself guard
// later code that relies on the condition. The detail is built by the caller in either case but
// printed for a failure alone.
void check(const QString &name, bool ok, const QString &detail = {})
{
    if (ok) {
        ++passed;
        say(QStringLiteral("PASS ") + name);
    } else {
        ++failed;
        say(QStringLiteral("FAIL ") + name +
            (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
    }
}

QString shown(const QStringList &list)
{
    // Each item gets its own brackets, so spaces and empty items stay visible: the list "a b", ""
    // prints as [a b] [].
    QStringList quoted;
    for (const QString &item : list)
        quoted << QStringLiteral("[") + item + u']';
    return quoted.join(u' ');
}

// Runs the event loop until `done` says so, or `ms` have passed. Returns `done()`.
bool waitFor(const std::function<bool()> &done, int ms,
             const std::function<void(QEventLoop &)> &hook)
{
    // A condition that already holds returns before any loop exists, which covers a child that
    // failed inside start().
    if (done())
        return true;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The caller connects its signals to the loop's quit here. Without such a connection nothing
    // but the time limit would end exec(), and every wait would last its full length.
    hook(loop);
    bound.start(ms);
    // A wake-up is a reason to ask again, not proof of the end: a signal may come from one of two
    // awaited processes, and then the loop is entered again. The single-shot timer turns inactive
    // when it fires, which is what ends the waiting at the limit.
    while (!done() && bound.isActive())
        loop.exec();
    // Asked once more, so a result that arrives together with the time limit still counts.
    return done();
}

// The defaults describe a child that did not run: not finished, exit code -1, no output.
// interpreterStarts uses a bare Ran{} in this sense when there is no command to run.
struct Ran {
    bool started = false;
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString error;
};

// Starts the child as the program does (configureProcess) and waits for its end, bounded.
Ran run(const ProcessSpec &spec, int ms = 60000)
{
    QProcess process;
    configureProcess(process, spec);
    bool over = false;
    Ran ran;
    QObject::connect(&process, &QProcess::started, [&] { ran.started = true; });
    QObject::connect(&process, &QProcess::finished, [&] { over = true; });
    QObject::connect(&process, &QProcess::errorOccurred, [&](QProcess::ProcessError error) {
        // After a failed start QProcess emits no finished signal, so this error has to end the
        // wait. A crash emits finished as well, so other errors leave the flag alone.
        if (error == QProcess::FailedToStart)
            over = true;
    });
    process.start();
    waitFor([&] { return over; }, ms,
            [&](QEventLoop &loop) {
                // Both signals wake the loop, since a failed start reports through errorOccurred
                // alone.
                QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
                QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
            });
    // The time limit passed. The child is killed and waited for before the QProcess goes out of
    // scope, and the result keeps finished at false and the exit code at -1, without any output
    // collected.
    if (process.state() != QProcess::NotRunning) {
        ran.error = QStringLiteral("still running after %1 ms").arg(ms);
        process.kill();
        process.waitForFinished(5000);
        return ran;
    }
    // Both halves are needed: a process that was never started also reports NormalExit, and a
    // crashed one did start.
    ran.finished = ran.started && process.exitStatus() == QProcess::NormalExit;
    ran.exitCode = process.exitCode();
    ran.out = process.readAllStandardOutput();
    ran.err = process.readAllStandardError();
    if (!ran.started)
        ran.error = process.errorString();
    return ran;
}

Ran run(const QString &program, const QStringList &arguments, int ms = 60000)
{
    // Shorthand for tools such as reg and tasklist: everything in the spec beyond program and
    // arguments stays at its default, and the same bounded wait applies.
    ProcessSpec spec;
    spec.program = program;
    spec.arguments = arguments;
    return run(spec, ms);
}

// What the argv_echo stand-in reported.
struct Echo {
    QStringList arguments;
    // Optional, so a variable missing from the child's environment can be told from one that is
    // set but empty.
    std::optional<QString> adb;
    std::optional<QString> path;
    QString workingDirectory;
};

Echo parseEcho(const QByteArray &output)
{
    Echo echo;
    for (const QByteArray &raw : output.split('\n')) {
        // Trimming drops the carriage return of a CR LF line end. It also drops the space after a
        // tag with an empty value, and the missing space is then read as an empty value.
        const QByteArray line = raw.trimmed();
        const qsizetype space = line.indexOf(' ');
        const QByteArray tag = space < 0 ? line : line.left(space);
        // Values travel as the hex form of their UTF-8 bytes, so spaces, line feeds and Chinese
        // characters inside an argument cannot disturb the splitting. "ARG 2d73" becomes the
        // argument "-s", and a bare "ARG" becomes an empty argument that still counts in the list.
        const QString value =
            space < 0 ? QString() : QString::fromUtf8(QByteArray::fromHex(line.mid(space + 1)));
        // ARG lines add up in the order they were printed, which is the order of the child's argv.
        // The other tags hold one value each, and a line with an unknown tag is passed over.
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
    // QFile::copy refuses to replace an existing file, so a copy left from an earlier run has to
    // go first. The result is not looked at because the file may simply be absent; if it could not
    // be removed, the copy fails and says so.
    QFile::remove(to);
    return QFile::copy(from, to);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that is missing or cannot be opened reads as empty, so a comparison with expected
    // content fails in the normal way and a count of some text gives 0.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // True when the old content is gone and the whole array was accepted; a shorter write counts
    // as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

const QString personalizeKey =
    QStringLiteral(R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)");

// Sets the value the way `wine reg add` does: Wine's (or Windows') reg.exe.
Ran setAppsUseLightTheme(const QString &value)
{
    // The /f switch overwrites an existing value without asking. Without it reg would put a
    // question on its output and wait for an answer that nobody gives, until run's time limit.
    return run(QStringLiteral("reg"),
               {QStringLiteral("add"), personalizeKey, QStringLiteral("/v"),
                QStringLiteral("AppsUseLightTheme"), QStringLiteral("/t"),
                QStringLiteral("REG_DWORD"), QStringLiteral("/d"), value, QStringLiteral("/f")});
}

// ---- The cases ----

void logFile()
{
    Logger::init();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = Logger::logFilePath();
    const QString native = QDir::toNativeSeparators(path);
    // The user name in the middle differs between machines, so the native form is compared at its
    // beginning and its end, while the exact comparison uses Qt's own answer for Documents.
    check(QStringLiteral("log: in the user's Documents\\Pelmora"),
          path == documents + QStringLiteral("/Pelmora/log.txt") &&
              native.startsWith(QStringLiteral("C:\\users\\"), Qt::CaseInsensitive) &&
              native.endsWith(QStringLiteral("\\Documents\\Pelmora\\log.txt")),
          native);
    // A fresh start: it lets the next check see the creation itself, and it makes the count of
    // line feeds further down exact.
    QFile::remove(path);
    check(QStringLiteral("log: the file is created"),
          Logger::createLogFile() && QFileInfo(path).isFile(), path);
    Logger::log(QStringLiteral("first line"));
    Logger::log(QStringLiteral("second line, 第二行"));
    // The file is read directly below, so whatever the logger still holds has to be on disk first.
    Logger::flush();
    const QByteArray bytes = readAll(path);
    // Two messages must give exactly two line feeds, which also means that creating the file adds
    // no line of its own. The detail is in hex to show the line-end bytes; at three characters a
    // byte, the last 120 characters cover 40 bytes.
    check(QStringLiteral("log: lines end in a line feed alone"),
          bytes.count('\n') == 2 && !bytes.contains('\r') &&
              bytes.endsWith("second line, " + QStringLiteral("第二行").toUtf8() + '\n'),
          QString::fromLatin1(bytes.toHex(' ')).right(120));
}

// A Windows user whose name is in Chinese: the Documents folder under it, as Windows reports it.
QString chineseDocuments()
{
    const QString documents = QStringLiteral("C:\\users\\张伟\\Documents");
    // The folder is made before the registry names it, so that Windows is pointed at a place that
    // exists.
    QDir().mkpath(documents);
    // This changes the current user's real setting and nothing here puts it back, so all later
    // cases, and the child processes they start, see the new Documents folder.
    const Ran reg = run(
        QStringLiteral("reg"),
        {QStringLiteral("add"),
         QStringLiteral(
             R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders)"),
         QStringLiteral("/v"), QStringLiteral("Personal"), QStringLiteral("/t"),
         QStringLiteral("REG_EXPAND_SZ"), QStringLiteral("/d"), documents, QStringLiteral("/f")});
    const QString reported = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt answers with forward slashes while the registry holds backslashes, so the comparison is
    // made in native form and without regard to case.
    check(QStringLiteral("paths: Documents of a user named 张伟"),
          reg.finished && reg.exitCode == 0 &&
              QDir::toNativeSeparators(reported).compare(documents, Qt::CaseInsensitive) == 0,
          QStringLiteral("reg %1, Documents %2").arg(reg.exitCode).arg(reported));
    // Qt's spelling is handed on rather than the literal above, because the later cases append
    // "/Pelmora/..." to it and compare the result exactly with paths the program built.
    return reported;
}

void logFileUnderChineseName(const QString &documents)
{
    // Initialised a second time because the Documents folder has moved since logFile ran; the path
    // check below expects the log under the new folder.
    Logger::init();
    const QString path = Logger::logFilePath();
    QFile::remove(path);
    Logger::createLogFile();
    Logger::log(QStringLiteral("张伟的日志"));
    Logger::flush();
    const QByteArray bytes = readAll(path);
    // The expected ending starts at the colon, so what the logger puts before the message is left
    // out of the comparison.
    check(QStringLiteral("log: under a non-ASCII user name"),
          path == documents + QStringLiteral("/Pelmora/log.txt") &&
              bytes.endsWith(QStringLiteral(": 张伟的日志\n").toUtf8()) && !bytes.contains('\r'),
          path + u' ' + QString::fromUtf8(bytes));
}

void settingsWrittenAtomically(const QString &documents)
{
    const QString path = KeyValueStore::defaultFilePath();
    check(QStringLiteral("settings: default file under the user's Documents\\Pelmora"),
          path == documents + QStringLiteral("/Pelmora/settings.json"), path);
    QFile::remove(path);
    constexpr int rounds = 30;
    std::atomic<bool> stop{false};
    std::atomic<int> opened{0};
    std::atomic<int> torn{0};
    std::atomic<int> notOpened{0};
    // An ordinary string shared between threads without a lock: the reader thread alone writes it,
    // and it is read after join(), which orders the two.
    QString firstTorn;
    {
        KeyValueStore store(path);
        // Puts a complete file in place before the reader starts, so its first attempts do not
        // fail merely because nothing has been written yet. The -1 also differs from every round
        // number that follows.
        store.write(QStringLiteral("round"), -1);
        store.waitForFlush();
        // Another program (another start of this one, an editor, a virus scanner) reading the
        // file now and then while it is replaced. Qt opens it as most programs do, without
        // sharing its deletion, which is what a replacing rename needs on Windows. The pause
        // between reads is the reader's habit, not a wait for anything.
        std::thread reader([&] {
            while (!stop) {
                QFile file(path);
                // Failing to open is tolerated, since the file may be in the middle of being
                // replaced. It is counted for the detail text and tried again at once, without the
                // pause below.
                if (!file.open(QIODevice::ReadOnly)) {
                    ++notOpened;
                    continue;
                }
                const QByteArray bytes = file.readAll();
                // Closed before parsing and pausing, so the handle that can hold up the writer's
                // rename is open no longer than the read itself.
                file.close();
                ++opened;
                // The counter is raised only when parsing fails, because && stops before it
                // otherwise. Its old value is 0 for the first torn read alone, so firstTorn keeps
                // the size of that one.
                if (!QJsonDocument::fromJson(bytes).isObject() && torn++ == 0)
                    firstTorn = QString::number(bytes.size()) + QStringLiteral(" bytes");
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        for (int i = 0; i < rounds; ++i) {
            // About 200 KB per round, large enough for a partly written file to be caught. The
            // letter changes with the round and starts over after 26: round 25 writes z, round 26
            // writes a again.
            store.write(QStringLiteral("payload"), QString(200000, QChar(u'a' + i % 26)));
            store.write(QStringLiteral("round"), i);
            // Waiting in every round makes each pair of values reach the disk before the next pair
            // is set, which gives the reader many replacements to run into.
            store.waitForFlush();
        }
        // The flag has to be set before join(), or the reader would go on and join() would not
        // return.
        stop = true;
        reader.join();
    }
    // At least one successful read is required; a reader that was shut out all the time would
    // otherwise pass with zero torn files.
    check(QStringLiteral("settings: a reader never sees half a file"), torn == 0 && opened > 0,
          QStringLiteral("%1 reads, %2 torn (first: %3), %4 could not open")
              .arg(opened.load())
              .arg(torn.load())
              .arg(firstTorn)
              .arg(notOpened.load()));
    Logger::flush();
    // Failed writes are counted by this exact text in the log, so it has to stay the same as the
    // message that is logged. logFileUnderChineseName started a new log, so lines from before it
    // are not counted.
    const qsizetype lost =
        readAll(Logger::logFilePath()).count("Settings file could not be written");
    KeyValueStore again(path);
    // A second store reads the file from disk instead of trusting the first one's memory. With 30
    // rounds it must find round 29 and a payload of the letter d, since 29 % 26 is 3. The fallback
    // -2 tells a missing value from the initial -1.
    check(QStringLiteral("settings: every write reaches the file while it is being read"),
          lost == 0 && again.readNumber(QStringLiteral("round"), -2) == rounds - 1 &&
              again.readText(QStringLiteral("payload")) ==
                  QString(200000, QChar(u'a' + (rounds - 1) % 26)),
          QStringLiteral("%1 of %2 writes failed; round %3 on disk")
              .arg(lost)
              .arg(rounds)
              .arg(again.readNumber(QStringLiteral("round"), -2)));
}

QStringList keptAside(const QString &path)
{
    // For settings.json the pattern is settings.json.unreadable-*, looked up in the file's own
    // folder. Sorting by name gives a repeatable order.
    const QFileInfo info(path);
    return info.dir().entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files,
                                QDir::Name);
}

void unreadableFilesKeptAside(const QString &documents)
{
    const QString folder = documents + QStringLiteral("/Pelmora/kept aside");
    // Copies kept aside by an earlier run would spoil the exact counts below.
    QDir(folder).removeRecursively();
    const QString path = folder + QStringLiteral("/settings.json");
    // JSON cut off in the middle of a word. The second version adds the missing "e" but still
    // lacks the closing brace, so it is just as unreadable, differs from the first and begins with
    // the same bytes.
    const QByteArray broken = "{\"theme\": tru";
    writeAll(path, broken);
    bool memoryOnly = true;
    {
        // The inner scope ends the first store before the file is written again, so the two stores
        // do not share the path.
        KeyValueStore first(path);
        memoryOnly = first.isMemoryOnly();
    }
    writeAll(path, broken + "e");
    KeyValueStore second(path);
    const QStringList aside = keptAside(path);
    // Two entries mean that the second copy did not replace the first, although both were made in
    // quick succession. The original path must be gone, which shows a move and not a copy. Reading
    // with value() gives an empty name for a missing entry, so a short list fails the check
    // instead of stopping the program.
    check(QStringLiteral("settings: unreadable files kept aside under unique names"),
          !memoryOnly && !second.isMemoryOnly() && aside.size() == 2 &&
              readAll(folder + u'/' + aside.value(0)).startsWith(broken) &&
              readAll(folder + u'/' + aside.value(1)).startsWith(broken) && !QFile::exists(path),
          shown(aside));
    // The same store that met the broken file goes on to write, showing that it still works with
    // the disk and creates the file anew.
    second.write(QStringLiteral("theme"), QStringLiteral("dark"));
    second.waitForFlush();
    check(QStringLiteral("settings: a fresh file after one was kept aside"),
          QJsonDocument::fromJson(readAll(path)).object().value(QStringLiteral("theme")) ==
              QStringLiteral("dark"));

    // Held open by a program that shares it with nobody: it can be neither read nor moved, and
    // it must not be overwritten either.
    const QString locked = folder + QStringLiteral("/locked.json");
    const QByteArray original = "{\"keep\": true}";
    writeAll(locked, original);
    // The share mode 0 denies every other open of the file while this handle exists. The UTF-16
    // pointer belongs to a temporary string that lives until the call has returned, which is long
    // enough.
    HANDLE holder =
        CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(locked).utf16()),
                    GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool lockedMemoryOnly = false;
    {
        KeyValueStore store(locked);
        lockedMemoryOnly = store.isMemoryOnly();
        // The opposite of what the file holds, so a write that did reach the disk would show in
        // the comparison below.
        store.write(QStringLiteral("keep"), false);
        store.waitForFlush();
    }
    // The handle is closed after the store is gone, so the lock covers anything the store does
    // when it ends, and before the check, whose own readAll would be shut out too and see an empty
    // file.
    if (holder != INVALID_HANDLE_VALUE)
        CloseHandle(holder);
    // The handle itself is part of the condition: without a real lock the case would prove
    // nothing.
    check(QStringLiteral("settings: a file another program holds exclusively is left alone"),
          holder != INVALID_HANDLE_VALUE && lockedMemoryOnly && readAll(locked) == original &&
              keptAside(locked).isEmpty(),
          QStringLiteral("memory only %1, on disk %2, aside %3")
              .arg(int(lockedMemoryOnly))
              .arg(QString::fromUtf8(readAll(locked)), shown(keptAside(locked))));
}

void rememberedPhonesFile(const QString &documents)
{
    const QString folder = documents + QStringLiteral("/Pelmora/phones");
    QDir(folder).removeRecursively();
    const QString path = folder + QStringLiteral("/devices.json");
    RememberedPhone phone;
    phone.address = QStringLiteral("192.168.1.23:5555");
    phone.model = QStringLiteral("SM_S918B");
    phone.mdnsInstance = QStringLiteral("adb-R58M123ABC-Xyz12a");
    phone.lastSeen = QDateTime(QDate(2024, 5, 1), QTime(12, 30), Qt::UTC);
    phone.connected = true;
    {
        // The store is closed before a second one opens the file, so the values compared below
        // have to come from disk.
        RememberedPhones phones(path);
        phones.remember(phone);
        phones.waitForFlush();
    }
    const RememberedPhones again(path);
    // Address, model and the connected flag are compared. On failure the raw file is printed,
    // which shows whether writing or reading went wrong.
    check(QStringLiteral("devices file: written and read back under a non-ASCII user name"),
          again.phones().size() == 1 && again.phones().value(0).address == phone.address &&
              again.phones().value(0).model == phone.model && again.phones().value(0).connected,
          QString::fromUtf8(readAll(path)));

    writeAll(path, "[not json");
    const RememberedPhones broken(path);
    // Begins with a bracket and breaks off, so it is no valid JSON. The result must be an empty
    // list, one file set aside and nothing left at the old path.
    check(QStringLiteral("devices file: an unreadable one kept aside"),
          broken.phones().isEmpty() && keptAside(path).size() == 1 && !QFile::exists(path),
          shown(keptAside(path)));
}

// ---- Tool paths and starting scrcpy ----

struct Install {
    QString root;
    QString adbPath;
    QString scrcpyPath;
};

// The program as installed: the tools under the working directory, which has a drive letter,
// backslashes and a space.
Install install(const QString &standins)
{
    Install result;
    result.root = QStringLiteral(R"(C:\Program Files\Pelmora Desktop)");
    QDir(result.root).removeRecursively();
    QDir().mkpath(result.root);
    // The working directory must be set before the file manager is made, because the expected
    // paths start from it. It stays in force for all cases that follow.
    QDir::setCurrent(result.root);
    const FileManager files; // as start-up makes it
    result.adbPath = files.setupADB();
    result.scrcpyPath = files.setupScrcpy();
    const QString assets = result.root + QStringLiteral("/data/pelmora_assets/assets/");
    // The comparison is exact: the root keeps its backslashes and the part after it is written
    // with forward slashes.
    check(QStringLiteral("tool paths: from a working directory with a drive letter"),
          hostPlatform() == Platform::Windows &&
              result.adbPath == result.root + QStringLiteral("/data/pelmora_assets/assets/"
                                                             "adb_tools/windows/adb.exe") &&
              result.scrcpyPath ==
                  result.root +
                      QStringLiteral("/data/pelmora_assets/assets/scrcpy/windows/scrcpy.exe"),
          result.adbPath + QStringLiteral(" | ") + result.scrcpyPath);
    // The sleeper plays adb because the sweep needs processes that keep running, and the echo
    // plays scrcpy because the starts need its arguments reported back. A second adb.exe goes
    // beside scrcpy, where the ADB variable is expected to point and where the sweep starts its
    // other process.
    const bool copied =
        copyOver(standins + QStringLiteral("/pelmora_sleeper.exe"), result.adbPath) &&
        copyOver(standins + QStringLiteral("/pelmora_argv_echo.exe"), result.scrcpyPath) &&
        copyOver(standins + QStringLiteral("/pelmora_sleeper.exe"),
                 assets + QStringLiteral("scrcpy/windows/adb.exe"));
    check(QStringLiteral("tool paths: the files they name are found"),
          copied && QFileInfo(result.adbPath).isFile() && QFileInfo(result.scrcpyPath).isFile());
    return result;
}

struct ScrcpyStart {
    // The folder and the adb path are kept beside the spec, so the checks compare the child's
    // report with the very values the start was built from.
    ProcessSpec direct;
    QString folder;
    QString bundledAdb;
};

// The direct start of a cast, composed the way ScrcpyManager::startScrcpy composes it.
ScrcpyStart scrcpyStart(const QString &scrcpyPath, const QString &serial,
                        const QStringList &arguments)
{
    ScrcpyStart start;
    const Platform platform = hostPlatform();
    // The child gets a working directory of its own below, so a relative program path is first
    // made absolute from the current one.
    start.direct.program =
        QDir::isAbsolutePath(scrcpyPath) ? scrcpyPath : QDir::currentPath() + u'/' + scrcpyPath;
    start.folder = pathDirectoryPart(start.direct.program);
    start.bundledAdb = start.folder + nativePathSeparator(platform) +
                       executableName(platform, QStringLiteral("adb"));
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    // The child environment is worked out on a plain map, so the system's variables are copied
    // into one and the result is copied back. The new QProcessEnvironment starts empty, which
    // makes the map the child's whole environment.
    QMap<QString, QString> base;
    for (const QString &name : system.keys())
        base.insert(name, system.value(name));
    QProcessEnvironment environment;
    const QMap<QString, QString> map =
        scrcpyChildEnvironment(platform, base, start.folder, start.bundledAdb);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        environment.insert(it.key(), it.value());
    // The serial comes directly after -s, as a single list item whatever it contains. The checks
    // compare this complete list, not the serial alone.
    start.direct.arguments = QStringList{QStringLiteral("-s"), serial} + arguments;
    start.direct.workingDirectory = start.folder;
    start.direct.environment = environment;
    return start;
}

// Serials (and the arguments after them) that a phone or a setting could bring.
const QStringList everySerial{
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

void directStarts(const Install &installed, const QStringList &castTail)
{
    // The hard part is quoting into one Windows command line. A backslash is literal in
    // mid\dle\\x, but at the end of a quoted argument it would escape the closing quote and must
    // be doubled: one becomes two in R58M\, and two become four in two\\.
    for (const QString &serial : everySerial) {
        const ScrcpyStart start = scrcpyStart(installed.scrcpyPath, serial, castTail);
        const Ran ran = run(start.direct);
        const Echo echo = parseEcho(ran.out);
        const QString name = QStringLiteral("direct start: [%1]").arg(serial);
        check(name + QStringLiteral(" arrives as one argument"),
              ran.finished && ran.exitCode == 0 && echo.arguments == start.direct.arguments,
              ran.error + u' ' + shown(echo.arguments));
        // Environment and folder do not depend on the serial, so the remaining checks run for the
        // first one and are not repeated for the other twelve.
        if (serial != everySerial.first())
            continue;
        check(QStringLiteral("direct start: ADB names the adb beside scrcpy"),
              echo.adb == start.bundledAdb && QFileInfo(echo.adb.value_or(QString())).isFile(),
              echo.adb.value_or(QStringLiteral("(absent)")));
        // The length condition asks for something after the semicolon: the folder is put in front
        // of the existing PATH and must not replace it.
        check(QStringLiteral("direct start: PATH begins with scrcpy's folder and ';'"),
              echo.path && echo.path->startsWith(start.folder + u';') &&
                  echo.path->size() > start.folder.size() + 1,
              echo.path.value_or(QStringLiteral("(absent)")).left(200));
        check(QStringLiteral("direct start: runs in scrcpy's folder"),
              QDir::toNativeSeparators(echo.workingDirectory)
                      .compare(QDir::toNativeSeparators(start.folder), Qt::CaseInsensitive) == 0,
              echo.workingDirectory);
    }
}

void interpreterStarts(const Install &installed, const QStringList &castTail)
{
    for (const QString &serial : everySerial) {
        const ScrcpyStart start = scrcpyStart(installed.scrcpyPath, serial, castTail);
        QString refusal;
        const std::optional<ProcessSpec> viaCmd =
            throughInterpreter(hostPlatform(), start.direct, &refusal);
        const QString name = QStringLiteral("cmd fallback: [%1]").arg(serial);
        // What cmd would expand even inside quotes stays refused.
        const bool refused = serial.contains(u'%') || serial.contains(u'"');
        if (refused) {
            check(name + QStringLiteral(" refused"), !viaCmd && !refusal.isEmpty(), refusal);
            continue;
        }
        // A wrong refusal is recorded and the loop moves on, since the empty optional must not be
        // dereferenced below.
        if (!viaCmd) {
            check(name + QStringLiteral(" through cmd.exe"), false,
                  QStringLiteral("refused: ") + refusal);
            continue;
        }
        const Ran ran = run(*viaCmd);
        const Echo echo = parseEcho(ran.out);
        // Everything the direct start showed must also hold with cmd in between: the same argument
        // list and the inherited ADB and PATH. The failure text includes the raw command line, as
        // that is where quoting goes wrong.
        check(name + QStringLiteral(" through cmd.exe arrives intact"),
              ran.finished && ran.exitCode == 0 && echo.arguments == start.direct.arguments &&
                  echo.adb == start.bundledAdb &&
                  echo.path.value_or(QString()).startsWith(start.folder + u';'),
              QStringLiteral("exit %1 %2; line %3; got %4")
                  .arg(ran.exitCode)
                  .arg(ran.error, viaCmd->nativeCommandLine, shown(echo.arguments)));
    }

    // A scrcpy that is not there: cmd's own exit code says so, not scrcpy's.
    {
        // The folder exists and just the program is missing, so cmd can enter the folder and fails
        // when it looks for the file. The next case takes away the folder too.
        const ScrcpyStart start = scrcpyStart(
            installed.root +
                QStringLiteral("/data/pelmora_assets/assets/scrcpy/windows/missing.exe"),
            QStringLiteral("R58M123ABC"), castTail);
        const std::optional<ProcessSpec> viaCmd =
            throughInterpreter(hostPlatform(), start.direct, nullptr);
        // If no command was produced, the empty result has finished at false, so the check fails
        // without touching the optional.
        const Ran ran = viaCmd ? run(*viaCmd) : Ran{};
        check(QStringLiteral("cmd fallback: a missing scrcpy is told apart from scrcpy's own exit"),
              ran.finished && interpreterCouldNotRun(hostPlatform(), ran.exitCode),
              QStringLiteral("exit %1: %2")
                  .arg(ran.exitCode)
                  .arg(QString::fromLocal8Bit(ran.err + ran.out).trimmed()));
    }
    // A missing folder: Windows' cmd answers "The system cannot find the path specified." with
    // code 3; Wine 8's cmd ends with 0 and says nothing, so this one is reported, not judged.
    {
        const ScrcpyStart start =
            scrcpyStart(installed.root + QStringLiteral("/data/no such folder/scrcpy.exe"),
                        QStringLiteral("R58M123ABC"), castTail);
        const std::optional<ProcessSpec> viaCmd =
            throughInterpreter(hostPlatform(), start.direct, nullptr);
        const Ran ran = viaCmd ? run(*viaCmd) : Ran{};
        // Printed with say instead of check, so it changes neither counter and cannot affect the
        // exit code.
        say(QStringLiteral("NOT SHOWN cmd fallback: a scrcpy folder that is missing (cmd exit %1, "
                           "\"%2\"; Windows gives 3)")
                .arg(ran.exitCode)
                .arg(QString::fromLocal8Bit(ran.err + ran.out).trimmed()));
    }
}

// ---- The shutdown sweep ----

bool startAndWait(QProcess &process, const QString &program)
{
    process.setProgram(program);
    process.start();
    // Waits for the start alone. The process keeps running and the caller has to end it.
    return process.waitForStarted(30000);
}

void shutdownSweep(const Install &installed, const QString &standins)
{
    // The same sleeper program under another name, so the list can tell it from the adb processes
    // by name alone.
    const QString keeperPath = standins + QStringLiteral("/pelmora_keeper.exe");
    copyOver(standins + QStringLiteral("/pelmora_sleeper.exe"), keeperPath);
    QProcess adb;
    QProcess scrcpysAdb;
    QProcess keeper;
    // Two adb.exe processes from different folders show that the sweep goes by file name and not
    // by path.
    const bool started = startAndWait(adb, installed.adbPath) &&
                         startAndWait(scrcpysAdb, pathDirectoryPart(installed.scrcpyPath) +
                                                      QStringLiteral("\\adb.exe")) &&
                         startAndWait(keeper, keeperPath);
    check(QStringLiteral("sweep: stand-in adb.exe processes and another one running"), started);

    const Command list = adbProcessListCommand(hostPlatform());
    const Ran listed = run(list.program, list.arguments);
    // As ADBManager reads it.
    const QStringList pids =
        parseAdbProcessList(hostPlatform(), QString::fromLocal8Bit(listed.out));
    const QString adbId = QString::number(adb.processId());
    const QString otherId = QString::number(scrcpysAdb.processId());
    const QString keeperId = QString::number(keeper.processId());
    // Exactly two ids are expected, so an unrelated adb.exe running on the same machine would fail
    // this case too. The keeper's id must be absent, or the loop below would kill it.
    check(QStringLiteral("sweep: tasklist's CSV lists every adb.exe and nothing else"),
          listed.finished && listed.exitCode == 0 && pids.size() == 2 && pids.contains(adbId) &&
              pids.contains(otherId) && !pids.contains(keeperId),
          QStringLiteral("ids %1 (adb %2, %3; other %4) from: %5")
              .arg(shown(pids), adbId, otherId, keeperId, QString::fromLocal8Bit(listed.out)));

    bool killed = true;
    QString said;
    for (const QString &pid : pids) {
        const Command kill = processKillCommand(hostPlatform(), pid);
        // The command runs before the results are combined, so every id gets its kill even after
        // an earlier one failed.
        const Ran ran = run(kill.program, kill.arguments);
        killed = killed && ran.finished && ran.exitCode == 0;
        said += QString::fromLocal8Bit(ran.out + ran.err).trimmed() + u' ';
    }
    // The first process to end wakes the loop while the condition is still false, and waitFor goes
    // back to waiting for the second.
    const bool ended = waitFor(
        [&] {
            return adb.state() == QProcess::NotRunning &&
                   scrcpysAdb.state() == QProcess::NotRunning;
        },
        30000,
        [&](QEventLoop &loop) {
            QObject::connect(&adb, &QProcess::finished, &loop, &QEventLoop::quit);
            QObject::connect(&scrcpysAdb, &QProcess::finished, &loop, &QEventLoop::quit);
        });
    check(QStringLiteral("sweep: taskkill /F /PID ends each adb.exe"), killed && ended, said);
    check(QStringLiteral("sweep: a process of another name survives"),
          keeper.state() == QProcess::Running);
    // The survivor is ended here because a QProcess should not be destroyed while its child runs.
    // The two others are still running at this point just when the sweep failed, which the loop
    // below covers.
    keeper.kill();
    keeper.waitForFinished(10000);
    for (QProcess *left : {&adb, &scrcpysAdb}) {
        if (left->state() != QProcess::NotRunning) {
            left->kill();
            left->waitForFinished(10000);
        }
    }
}

// ---- Dark mode ----

void darkMode(const QString &standins)
{
    const Ran dark = setAppsUseLightTheme(QStringLiteral("0"));
    // Created after the registry value is set, so its first reading already finds the 0.
    DesktopAppearance appearance;
    check(QStringLiteral("dark mode: AppsUseLightTheme 0 reads as dark"),
          dark.exitCode == 0 && appearance.hasAnswered() &&
              appearance.scheme() == DesktopAppearance::Scheme::Dark && appearance.prefersDark(),
          QString::fromLocal8Bit(dark.out + dark.err));

    // Windows announces the change to top-level windows; the program has its main window.
    QWindow window;
    // Creates the native window without showing it, which is enough to receive a broadcast.
    window.create();
    int changes = 0;
    // Connected after the first reading, so the counter holds changes alone and starts from 0.
    QObject::connect(&appearance, &DesktopAppearance::prefersDarkChanged, [&] { ++changes; });
    const QString broadcaster = standins + QStringLiteral("/pelmora_setting_change.exe");

    // The value is now 1, but nothing has announced it. If the unrelated broadcast below caused a
    // re-read, the scheme would turn to Light at once, so its staying Dark shows that the
    // announcement was ignored.
    setAppsUseLightTheme(QStringLiteral("1"));
    // Another area's announcement: not ours to re-read on. The broadcast returns once every
    // window has handled it.
    const Ran other = run(broadcaster, {QStringLiteral("Environment")});
    check(QStringLiteral("dark mode: another setting's announcement changes nothing"),
          other.finished && other.exitCode == 0 && changes == 0 &&
              appearance.scheme() == DesktopAppearance::Scheme::Dark,
          QStringLiteral("broadcast exit %1, %2 changes").arg(other.exitCode).arg(changes));

    const Ran announced = run(broadcaster, {});
    // The signal may already have come while the broadcaster was running, in which case this
    // returns at once.
    const bool noticed =
        waitFor([&] { return changes > 0; }, 10000,
                [&](QEventLoop &loop) {
                    QObject::connect(&appearance, &DesktopAppearance::prefersDarkChanged, &loop,
                                     &QEventLoop::quit);
                });
    // One announcement must give exactly one signal. More than one would mean that the same change
    // was reported again.
    check(QStringLiteral("dark mode: the change is noticed when WM_SETTINGCHANGE arrives"),
          announced.exitCode == 0 && noticed && changes == 1 &&
              appearance.scheme() == DesktopAppearance::Scheme::Light && !appearance.prefersDark(),
          QStringLiteral("broadcast exit %1, %2 changes").arg(announced.exitCode).arg(changes));

    const Ran removed =
        run(QStringLiteral("reg"), {QStringLiteral("delete"), personalizeKey, QStringLiteral("/v"),
                                    QStringLiteral("AppsUseLightTheme"), QStringLiteral("/f")});
    // A fresh object is needed because the value was deleted without an announcement, so the
    // earlier one has had no cause to read it again.
    DesktopAppearance unset;
    check(QStringLiteral("dark mode: no value is no preference"),
          removed.exitCode == 0 && unset.scheme() == DesktopAppearance::Scheme::NoPreference);
}

// ---- Pure units, built by MinGW and run on Windows' Qt ----

void pureUnits(const QStringList &castTail)
{
    // The lines end in CR LF as on Windows, and an empty line follows the last device and must not
    // become a third entry. "unauthorized" is a listed state in which the phone cannot be
    // connected to.
    const QList<ConnectInfo> devices = parseDevicesOutput(QStringLiteral(
        "List of devices attached\r\n"
        "192.168.1.23:5555      device product:dm3q model:SM_S918B device:dm3q transport_id:3\r\n"
        "R58M123ABC             unauthorized usb:1-1 transport_id:2\r\n\r\n"));
    // Entries are read with value(), which gives a default device for a missing one, so a short
    // list fails here instead of stopping the program.
    check(QStringLiteral("parsers: adb devices -l with CR LF"),
          devices.size() == 2 && devices.value(0).serial == QStringLiteral("192.168.1.23:5555") &&
              devices.value(0).model == QStringLiteral("SM_S918B") &&
              devices.value(0).connectable && !devices.value(1).connectable);
    check(QStringLiteral("parsers: scrcpy --version with CR LF"),
          parseScrcpyVersion(QStringLiteral("scrcpy 3.1 <https://github.com/Genymobile/scrcpy>"
                                            "\r\n\r\nDependencies (compiled / linked):\r\n")) ==
              QVersionNumber(3, 1));
    const EncoderList encoders = parseEncoderList(QStringLiteral(
        "scrcpy 3.1 <https://github.com/Genymobile/scrcpy>\r\n"
        "[server] INFO: List of video encoders:\r\n"
        "    --video-codec=h264 --video-encoder=c2.android.avc.encoder     (sw)\r\n"
        "[server] INFO: List of audio encoders:\r\n"
        "    --audio-codec=opus --audio-encoder=c2.android.opus.encoder    (sw)\r\n"));
    // One codec and its encoder are joined as "codec : encoder", the same form main passes in for
    // castTail. The padding, the trailing "(sw)" and the carriage return must not end up in the
    // name.
    check(QStringLiteral("parsers: scrcpy --list-encoders with CR LF"),
          encoders.videoOptions() == QStringList{QStringLiteral("h264 : c2.android.avc.encoder")} &&
              encoders.audioOptions() ==
                  QStringList{QStringLiteral("opus : c2.android.opus.encoder")},
          encoders.toString());
    const QStringList plain =
        castArguments(CastSettings{}, CastMode::ScreenCast, std::nullopt, std::nullopt);
    // Order and values are compared exactly, so a changed default in the cast settings has to be
    // changed here as well.
    check(QStringLiteral("cast arguments: the default screen cast"),
          plain ==
              QStringList{QStringLiteral("--max-size"), QStringLiteral("1920"),
                          QStringLiteral("-b"), QStringLiteral("16M"), QStringLiteral("--max-fps"),
                          QStringLiteral("60"), QStringLiteral("--mouse-bind=++++"),
                          QStringLiteral("-M"), QStringLiteral("-K"), QStringLiteral("-G"),
                          QStringLiteral("--stay-awake"), QStringLiteral("--disable-screensaver"),
                          QStringLiteral("--shortcut-mod=ralt")},
          shown(plain));
    // main passes the path with forward slashes and backslashes are expected back. Taking the last
    // item also fixes that the recording option ends the list.
    check(
        QStringLiteral("cast arguments: a recording's file in Windows' own separators"),
        castTail.last() ==
            QStringLiteral(R"(--record=C:\users\张伟\Videos\Pelmora\SM_S918B-20240501-123000.mp4)"),
        castTail.last());
}

// Exit codes of this program started with --claim: what its claim came to.
int claimExitCode(SingleInstance::Claim claim)
{
    switch (claim) {
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::NotAnswered:
        return 1;
    case SingleInstance::Claim::First:
        break;
    }
    return 3;
}

SingleInstanceAddress addressFor(const QString &documents)
{
    // Parent and child each work out the address from the folder they are given, so both must come
    // through here to meet on the same pipe.
    return singleInstanceAddress(Platform::Windows, documents, {}, QDir::tempPath());
}

// A start by another program, as a second start of the program makes it: this test started
// again with --claim.
int claimedBy(const QString &documents)
{
    // The wait has to run the event loop, because the first instance lives in this process and
    // must answer the child while the child is still running.
    return run(QCoreApplication::applicationFilePath(), {QStringLiteral("--claim"), documents},
               30000)
        .exitCode;
}

void oneProgramPerUser()
{
    // The process id in the name keeps the pipe apart from that of another test run on the same
    // machine.
    const QString documents =
        QDir::tempPath() +
        QStringLiteral("/张伟 %1/Documents").arg(QCoreApplication::applicationPid());
    SingleInstance first(addressFor(documents));
    int broughtForward = 0;
    first.setActivationHandler([&broughtForward] {
        ++broughtForward;
        return true;
    });
    check(QStringLiteral("one program: the first start listens on a named pipe"),
          first.claim() == SingleInstance::Claim::First && first.isListening(),
          addressFor(documents).serverName);
    int code = claimedBy(documents);
    check(QStringLiteral("one program: a second start hands over and ends with 0"),
          code == 0 && broughtForward == 1, QStringLiteral("exit %1").arg(code));
    // Upper case and backslashes give a different string for the same Windows folder. The address
    // must come out equal, so the child hands over once more and the count goes from 1 to 2.
    code = claimedBy(QDir::toNativeSeparators(documents).toUpper());
    check(QStringLiteral("one program: the same folder in other case and separators"),
          code == 0 && broughtForward == 2, QStringLiteral("exit %1").arg(code));
    code = claimedBy(documents + QStringLiteral(" 2"));
    // The child finds nobody on its own address, becomes first there and ends with 3. The count
    // stays at 2, so this instance was not disturbed.
    check(QStringLiteral("one program: another user's folder gets a program of its own"),
          code == 3 && broughtForward == 2, QStringLiteral("exit %1").arg(code));

    // A program that is killed takes its pipe with it: the next start is the first again.
    const QString killedDocuments = documents + QStringLiteral(" killed");
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--claim"), killedDocuments, QStringLiteral("--hold")});
    // The child prints the word after its claim, so the kill below is certain to hit a program
    // that already had the pipe. Trimming takes off the line end.
    const bool listening = holder.waitForStarted(10000) && holder.waitForReadyRead(30000) &&
                           holder.readLine().trimmed() == "listening";
    holder.kill();
    holder.waitForFinished(10000);
    SingleInstance next(addressFor(killedDocuments));
    // The flag comes first, so a holder that did not get as far as listening fails the case
    // instead of letting it pass for free.
    check(QStringLiteral("one program: after a killed program the next start runs"),
          listening && next.claim() == SingleInstance::Claim::First && next.isListening());
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    // A later start in oneProgramPerUser; with --hold a first start that stays.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QStringLiteral("--claim")) {
        SingleInstance instance(addressFor(arguments.value(2)));
        const SingleInstance::Claim claim = instance.claim();
        // Holding makes sense for the first instance alone; any other outcome is returned at once
        // even with --hold.
        if (claim != SingleInstance::Claim::First || arguments.value(3) != QStringLiteral("--hold"))
            return claimExitCode(claim);
        say(QStringLiteral("listening"));
        // The instance is a local of this block and lives as long as the loop runs, which is until
        // the parent kills the process.
        return QCoreApplication::exec();
    }
    const QString standins = QCoreApplication::applicationDirPath();
    for (const char *name : {"pelmora_argv_echo.exe", "pelmora_sleeper.exe", "tasklist.exe",
                             "pelmora_setting_change.exe"}) {
        if (!QFileInfo::exists(standins + u'/' + QLatin1String(name))) {
            say(QStringLiteral("FAIL set-up: %1 is missing beside the test")
                    .arg(QLatin1String(name)));
            // Differs from the 1 for failed cases, so an incomplete set-up is not mistaken for a
            // test result.
            return 2;
        }
    }

    // The argument list a cast with a recording gives scrcpy, after "-s <serial>".
    const QStringList castTail =
        castArguments(CastSettings{}, CastMode::ScreenCast,
                      QStringLiteral("h264 : c2.android.avc.encoder"), std::nullopt, {},
                      QStringLiteral("C:/users/张伟/Videos/Pelmora/SM_S918B-20240501-123000.mp4"));

    // The order matters. The first log case uses the Documents folder as it finds it,
    // chineseDocuments then moves it, and the next four cases work under the returned path; the
    // settings case also reads the log made just before it.
    logFile();
    const QString documents = chineseDocuments();
    logFileUnderChineseName(documents);
    settingsWrittenAtomically(documents);
    unreadableFilesKeptAside(documents);
    rememberedPhonesFile(documents);

    // Sets the working directory and lays out the tools that the next three cases start.
    const Install installed = install(standins);
    directStarts(installed, castTail);
    interpreterStarts(installed, castTail);
    shutdownSweep(installed, standins);

    darkMode(standins);
    pureUnits(castTail);
    oneProgramPerUser();

    say(QStringLiteral("%1 passed, %2 failed").arg(passed).arg(failed));
    return failed == 0 ? 0 : 1;
}
