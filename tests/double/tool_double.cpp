// Test double for adb, scrcpy and the process tools used at shutdown
// (pgrep, kill, tasklist, taskkill). One binary, installed under each tool's
// name; what it prints is driven by a JSON scenario, and every call is
// appended to a journal so tests can check what the program ran.
// See README.md in this folder for the scenario format.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#ifdef Q_OS_WIN
#include <QProcess>
#include <qt_windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <vector>

namespace {

const char kScenarioEnv[] = "PELMORA_DOUBLE_SCENARIO";
const char kScenarioFileName[] = "double-scenario.json";
constexpr int kSetupFailure = 127;

#ifdef Q_OS_WIN
constexpr int kStdout = 1;
constexpr int kStderr = 2;
#else
constexpr int kStdout = STDOUT_FILENO;
constexpr int kStderr = STDERR_FILENO;
#endif

bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
#ifdef Q_OS_WIN
        const int n = ::_write(fd, p, unsigned(qMin<qsizetype>(left, 1 << 30)));
#else
        const ssize_t n = ::write(fd, p, size_t(left));
#endif
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false; // reader went away; nothing useful left to do
        }
        p += n;
        left -= n;
    }
    return true;
}

// Writes `text` over and over until exactly `bytes` bytes are out (the last copy cut short),
// in large blocks so that hundreds of megabytes take well under a second. The block holds
// whole copies, so the pattern runs on unbroken from one block to the next.
void writeRepeated(int fd, const QByteArray &text, qint64 bytes)
{
    if (text.isEmpty() || bytes <= 0)
        return;
    QByteArray block;
    while (block.size() < 256 * 1024)
        block += text;
    while (bytes > 0) {
        const qsizetype size = qsizetype(qMin<qint64>(block.size(), bytes));
        if (!writeAll(fd, QByteArray::fromRawData(block.constData(), size)))
            return;
        bytes -= size;
    }
}

void complain(const QString &message)
{
    writeAll(kStderr, QStringLiteral("tool double: %1\n").arg(message).toUtf8());
}

void sleepMs(qint64 ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

QString toolNameFrom(const QString &argv0)
{
    QString name = argv0.mid(
        qMax(argv0.lastIndexOf(QLatin1Char('/')), argv0.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

// The folder the double was started from, as the caller saw it. Symlinks are
// deliberately not resolved: the scenario lives next to the symlinks a test
// installed, not next to the real binary in the build tree.
QString invocationDir(const QString &argv0)
{
#ifdef Q_OS_WIN
    // Windows installs copies, not links, and a program's own file is always known.
    Q_UNUSED(argv0);
    wchar_t own[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, own, DWORD(std::size(own)));
    return QFileInfo(QDir::fromNativeSeparators(QString::fromWCharArray(own, int(length))))
        .absolutePath();
#endif
    if (argv0.contains(QLatin1Char('/')))
        return QDir::cleanPath(QFileInfo(argv0).absolutePath());

    // Started by bare name (a shell resolving a stand-in from PATH).
    const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
    for (const QString &entry : path.split(QDir::listSeparator())) {
        const QString dir = entry.isEmpty() ? QDir::currentPath() : entry;
        const QFileInfo candidate(dir + QLatin1Char('/') + argv0);
        if (candidate.isFile() && candidate.isExecutable())
            return QDir::cleanPath(QFileInfo(candidate.filePath()).absolutePath());
    }
    return QDir::currentPath();
}

QString findScenario(const QString &startDir)
{
    const QString fromEnv = QString::fromLocal8Bit(qgetenv(kScenarioEnv));
    if (!fromEnv.isEmpty())
        return QFileInfo::exists(fromEnv) ? fromEnv : QString();

    QString dir = startDir;
    for (;;) {
        const QString candidate = (dir == QLatin1String("/") ? QString() : dir) + QLatin1Char('/') +
                                  QLatin1String(kScenarioFileName);
        if (QFileInfo::exists(candidate))
            return candidate;
        const qsizetype slash = dir.lastIndexOf(QLatin1Char('/'));
        if (slash < 0 || dir == QLatin1String("/"))
            return QString();
        dir = slash == 0 ? QStringLiteral("/") : dir.left(slash);
    }
}

QStringList toStringList(const QJsonValue &value)
{
    QStringList list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &item : array)
        list.append(item.toString());
    return list;
}

// A flag is a file "<name>.flag" beside the scenario: calls can set it and later rules can
// depend on it, so a phone can come back because a connect was sent, not at a fixed time.
QString flagPath(const QDir &scenarioDir, const QJsonValue &name)
{
    return scenarioDir.absoluteFilePath(name.toString() + QStringLiteral(".flag"));
}

bool ruleMatches(const QJsonObject &rule, const QStringList &args, qint64 sinceT0,
                 const QDir &scenarioDir)
{
    if (rule.contains(QLatin1String("args")) &&
        toStringList(rule.value(QLatin1String("args"))) != args)
        return false;

    if (rule.contains(QLatin1String("prefix"))) {
        const QStringList prefix = toStringList(rule.value(QLatin1String("prefix")));
        if (prefix.size() > args.size() || args.mid(0, prefix.size()) != prefix)
            return false;
    }

    if (rule.contains(QLatin1String("argsContain"))) {
        const QStringList needed = toStringList(rule.value(QLatin1String("argsContain")));
        for (const QString &arg : needed) {
            if (!args.contains(arg))
                return false;
        }
    }

    if (rule.contains(QLatin1String("ifFlag")) &&
        !QFileInfo::exists(flagPath(scenarioDir, rule.value(QLatin1String("ifFlag")))))
        return false;
    if (rule.contains(QLatin1String("unlessFlag")) &&
        QFileInfo::exists(flagPath(scenarioDir, rule.value(QLatin1String("unlessFlag")))))
        return false;

    // A repeating clock: the windows below then recur every period.
    const qint64 period = qint64(rule.value(QLatin1String("periodMs")).toDouble());
    if (period > 0)
        sinceT0 %= period;
    if (rule.contains(QLatin1String("activeFromMs")) &&
        sinceT0 < qint64(rule.value(QLatin1String("activeFromMs")).toDouble()))
        return false;
    if (rule.contains(QLatin1String("activeUntilMs")) &&
        sinceT0 >= qint64(rule.value(QLatin1String("activeUntilMs")).toDouble()))
        return false;

    return true;
}

// The journal, locked while a call counts earlier calls and appends its own line: several
// doubles run at once.
class Journal {
public:
    explicit Journal(const QString &path)
    {
#ifdef Q_OS_WIN
        m_handle = ::CreateFileW(
            reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
            GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE)
            return;
        OVERLAPPED whole{};
        m_locked = ::LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
#else
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC,
                      0644);
        if (m_fd < 0)
            return;
        while (::flock(m_fd, LOCK_EX) < 0 && errno == EINTR) {
        }
        m_locked = true;
#endif
    }
    ~Journal()
    {
#ifdef Q_OS_WIN
        if (m_handle == INVALID_HANDLE_VALUE)
            return;
        OVERLAPPED whole{};
        if (m_locked)
            ::UnlockFileEx(m_handle, 0, MAXDWORD, MAXDWORD, &whole);
        ::CloseHandle(m_handle);
#else
        if (m_fd < 0)
            return;
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
#endif
    }
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    bool isOpen() const
    {
#ifdef Q_OS_WIN
        return m_handle != INVALID_HANDLE_VALUE && m_locked;
#else
        return m_fd >= 0 && m_locked;
#endif
    }

    QByteArray readAll() const
    {
        QByteArray data;
        char buffer[65536];
#ifdef Q_OS_WIN
        LARGE_INTEGER start{};
        ::SetFilePointerEx(m_handle, start, nullptr, FILE_BEGIN);
        DWORD n = 0;
        while (::ReadFile(m_handle, buffer, sizeof buffer, &n, nullptr) && n > 0)
            data.append(buffer, qsizetype(n));
#else
        off_t offset = 0;
        for (;;) {
            const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            data.append(buffer, n);
            offset += n;
        }
#endif
        return data;
    }

    // One write, so that a reader never sees two lines interleaved.
    bool append(const QByteArray &line)
    {
#ifdef Q_OS_WIN
        DWORD written = 0;
        return ::WriteFile(m_handle, line.constData(), DWORD(line.size()), &written, nullptr) &&
               qsizetype(written) == line.size();
#else
        return ::write(m_fd, line.constData(), size_t(line.size())) == line.size();
#endif
    }

private:
#ifdef Q_OS_WIN
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
    bool m_locked = false;
};

int countEarlierCalls(const QByteArray &journal, const QString &list, int rule)
{
    int count = 0;
    for (const QByteArray &line : journal.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QLatin1String("list")).toString() == list &&
            entry.value(QLatin1String("rule")).toInt(-1) == rule)
            ++count;
    }
    return count;
}

// "{arg3}" in an answer's text becomes the call's fourth argument, so that one rule can answer
// for whichever file adb is asked to push or install, naming it as adb does.
QByteArray answerText(const QJsonValue &text, const QStringList &args)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{arg(\\d+)\\}"));
    const QString raw = text.toString();
    QString expanded;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(raw); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        expanded += raw.mid(from, match.capturedStart() - from);
        expanded += args.value(match.captured(1).toInt());
        from = match.capturedEnd();
    }
    expanded += raw.mid(from);
    return expanded.toUtf8();
}

QJsonValue envValue(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return QJsonValue(QJsonValue::Null);
    return qEnvironmentVariable(name);
}

} // namespace

int main(int argc, char **argv)
{
    QString argv0 = QString::fromLocal8Bit(argc > 0 ? argv[0] : "");
    QStringList args;
#ifdef Q_OS_WIN
    // The arguments as scrcpy and adb read them: the wide command line split by the C runtime's
    // rules, not argv in the ANSI code page. Binary output must not get CRs added.
    Q_UNUSED(argv);
    int count = 0;
    if (wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            (i == 0 ? argv0 : args.emplace_back()) = QString::fromWCharArray(wide[i]);
        ::LocalFree(wide);
    }
    ::_setmode(kStdout, _O_BINARY);
    ::_setmode(kStderr, _O_BINARY);
    // A message queue from the start, so that a WM_CLOSE posted early is not lost.
    MSG message;
    ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
#else
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
#endif
    const QString tool = toolNameFrom(argv0);

    const QString scenarioPath = findScenario(invocationDir(argv0));
    if (scenarioPath.isEmpty()) {
        complain(QStringLiteral("no scenario"));
        return kSetupFailure;
    }

    QFile scenarioFile(scenarioPath);
    if (!scenarioFile.open(QIODevice::ReadOnly)) {
        complain(QStringLiteral("cannot read scenario %1").arg(scenarioPath));
        return kSetupFailure;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(scenarioFile.readAll(), &parseError);
    if (!doc.isObject()) {
        complain(QStringLiteral("bad scenario %1: %2").arg(scenarioPath, parseError.errorString()));
        return kSetupFailure;
    }
    const QJsonObject scenario = doc.object();
    const QFileInfo scenarioInfo(scenarioPath);

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 t0 = scenario.contains(QLatin1String("t0"))
                          ? qint64(scenario.value(QLatin1String("t0")).toDouble())
                          : scenarioInfo.lastModified().toMSecsSinceEpoch();

    // The tool's own rules first, then the shared "*" list.
    const QJsonObject tools = scenario.value(QLatin1String("tools")).toObject();
    QString matchedList;
    int matchedIndex = -1;
    QJsonObject rule;
    for (const QString &listName : {tool, QStringLiteral("*")}) {
        const QJsonArray rules = tools.value(listName).toArray();
        for (int i = 0; i < rules.size(); ++i) {
            if (ruleMatches(rules.at(i).toObject(), args, now - t0,
                            QDir(scenarioInfo.absolutePath()))) {
                matchedList = listName;
                matchedIndex = i;
                rule = rules.at(i).toObject();
                break;
            }
        }
        if (matchedIndex >= 0)
            break;
    }

    const QString journalName =
        scenario.value(QLatin1String("journal")).toString(QStringLiteral("journal.jsonl"));
    const QString journalPath = QDir(scenarioInfo.absolutePath()).absoluteFilePath(journalName);

    QJsonObject env;
    env.insert(QStringLiteral("ADB"), envValue("ADB"));
    env.insert(QStringLiteral("PATH"), envValue("PATH"));
    QJsonObject entry;
    entry.insert(QStringLiteral("tool"), tool);
    entry.insert(QStringLiteral("args"), QJsonArray::fromStringList(args));
    entry.insert(QStringLiteral("cwd"), QDir::currentPath());
    entry.insert(QStringLiteral("env"), env);
#ifdef Q_OS_WIN
    entry.insert(QStringLiteral("pid"), qint64(::GetCurrentProcessId()));
#else
    entry.insert(QStringLiteral("pid"), qint64(::getpid()));
#endif
    entry.insert(QStringLiteral("t"), now);
    entry.insert(QStringLiteral("rule"), matchedIndex);
    entry.insert(QStringLiteral("list"),
                 matchedIndex >= 0 ? QJsonValue(matchedList) : QJsonValue(QJsonValue::Null));
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';

    // Recorded before responding so that hung calls still show up. The lock
    // makes "count earlier calls of this rule, then append" atomic when
    // several doubles run at once.
    int earlierCallsOfRule = 0;
    bool written = false;
    {
        Journal journal(journalPath);
        if (!journal.isOpen()) {
            complain(QStringLiteral("cannot open journal %1").arg(journalPath));
            return kSetupFailure;
        }
        if (rule.contains(QLatin1String("responses")))
            earlierCallsOfRule = countEarlierCalls(journal.readAll(), matchedList, matchedIndex);
        written = journal.append(line);
    }
    if (!written) {
        complain(QStringLiteral("cannot write journal %1").arg(journalPath));
        return kSetupFailure;
    }

    if (matchedIndex < 0) {
        complain(QStringLiteral("no rule for %1 %2").arg(tool, args.join(QLatin1Char(' '))));
        return 1;
    }

    QJsonObject response = rule;
    const QJsonArray responses = rule.value(QLatin1String("responses")).toArray();
    if (!responses.isEmpty())
        response = responses.at(qMin(earlierCallsOfRule, int(responses.size()) - 1)).toObject();

    const QDir scenarioDir(scenarioInfo.absolutePath());
    if (response.contains(QLatin1String("setFlag")))
        QFile(flagPath(scenarioDir, response.value(QLatin1String("setFlag"))))
            .open(QIODevice::WriteOnly);
    if (response.contains(QLatin1String("clearFlag")))
        QFile::remove(flagPath(scenarioDir, response.value(QLatin1String("clearFlag"))));

    sleepMs(qint64(response.value(QLatin1String("delayMs")).toDouble()));
    writeAll(kStdout, answerText(response.value(QLatin1String("stdout")), args));
    // Binary answers (a phone's PNG), which JSON text cannot carry byte for byte.
    writeAll(kStdout, QByteArray::fromBase64(
                          response.value(QLatin1String("stdoutBase64")).toString().toLatin1()));
    writeAll(kStderr, answerText(response.value(QLatin1String("stderr")), args));

    const QJsonArray fills = response.value(QLatin1String("fill")).toArray();
    for (const QJsonValue &fillValue : fills) {
        const QJsonObject fill = fillValue.toObject();
        const bool toStderr =
            fill.value(QLatin1String("stream")).toString() == QLatin1String("stderr");
        writeRepeated(toStderr ? kStderr : kStdout,
                      fill.value(QLatin1String("text")).toString().toUtf8(),
                      qint64(fill.value(QLatin1String("bytes")).toDouble()));
    }

    // Hands over to another program (the demo's stand-in cast window), with the call's own
    // arguments after the ones the rule gives.
    const QJsonArray exec = response.value(QLatin1String("exec")).toArray();
    if (!exec.isEmpty()) {
#ifdef Q_OS_WIN
        // Windows has no exec: the program runs as a child on this console and its exit code
        // becomes the double's.
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.setInputChannelMode(QProcess::ForwardedInputChannel);
        QStringList programArgs = toStringList(exec).mid(1);
        programArgs += args;
        program.start(exec.first().toString(), programArgs);
        if (program.waitForStarted(-1)) {
            program.waitForFinished(-1);
            return program.exitCode();
        }
#else
        QList<QByteArray> pieces;
        for (const QJsonValue &piece : exec)
            pieces.append(QFile::encodeName(piece.toString()));
        for (const QString &arg : std::as_const(args))
            pieces.append(arg.toLocal8Bit());
        std::vector<char *> argvOut;
        for (QByteArray &piece : pieces)
            argvOut.push_back(piece.data());
        argvOut.push_back(nullptr);
        ::execv(argvOut.front(), argvOut.data());
#endif
        complain(QStringLiteral("cannot run %1").arg(exec.first().toString()));
        return kSetupFailure;
    }

    const QJsonArray chunks = response.value(QLatin1String("chunks")).toArray();
    for (const QJsonValue &chunkValue : chunks) {
        const QJsonObject chunk = chunkValue.toObject();
        sleepMs(qint64(chunk.value(QLatin1String("delayMs")).toDouble()));
        const bool toStderr =
            chunk.value(QLatin1String("stream")).toString() == QLatin1String("stderr");
        writeAll(toStderr ? kStderr : kStdout,
                 answerText(chunk.value(QLatin1String("text")), args));
    }

    if (response.value(QLatin1String("hang")).toBool()) {
#ifdef Q_OS_WIN
        // Windows has no SIGTERM: QProcess::terminate() posts WM_CLOSE to the main thread, which
        // a program such as scrcpy takes as a request to close. The double then ends normally.
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.message == WM_CLOSE)
                break;
        }
        return response.value(QLatin1String("exit")).toInt(0);
#else
        for (;;)
            ::pause();
#endif
    }
    sleepMs(qint64(response.value(QLatin1String("stayMs")).toDouble()));
    // Ends the double by that signal, as a child killed from outside would end.
    if (const int signalNumber = response.value(QLatin1String("signal")).toInt(0)) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
    }
    return response.value(QLatin1String("exit")).toInt(0);
}
