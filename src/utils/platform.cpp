#include "platform.h"

#include "logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

Platform hostPlatform()
{
#ifdef Q_OS_WIN
    return Platform::Windows;
#else
    return Platform::Linux;
#endif
}

QString platformFolder(Platform platform)
{
    return platform == Platform::Windows ? QStringLiteral("windows") : QStringLiteral("linux");
}

QString executableName(Platform platform, const QString &baseName)
{
    return platform == Platform::Windows ? baseName + QStringLiteral(".exe") : baseName;
}

QChar pathListSeparator(Platform platform)
{
    return platform == Platform::Windows ? QChar(u';') : QChar(u':');
}

int fileReplaceAttempts(Platform platform)
{
    return platform == Platform::Windows ? 50 : 1;
}

QChar nativePathSeparator(Platform platform)
{
    return platform == Platform::Windows ? QChar(u'\\') : QChar(u'/');
}

Command adbProcessListCommand(Platform platform)
{
    if (platform == Platform::Windows) {
        return {QStringLiteral("tasklist"),
                {QStringLiteral("/FI"), QStringLiteral("IMAGENAME eq adb.exe"),
                 QStringLiteral("/FO"), QStringLiteral("CSV"), QStringLiteral("/NH")},
                {}};
    }
    return {};
}

namespace {
// The fields of one CSV line as tasklist writes it: each in double quotes, a doubled quote
// inside standing for one, commas inside quotes (the memory column's "12,345 K", or anything a
// process managed to put there) belonging to the field.
QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

void logSkippedId(const QString &text)
{
    Logger::log(QStringLiteral("Skipped process id that is not a number: ") + text);
}
} // namespace

std::optional<int> parseProcessId(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    bool fits = false;
    const int id = trimmed.toInt(&fits, 10);
    // 0 is the caller's own process group for kill; it is never a process of its own.
    if (!fits || id <= 0)
        return std::nullopt;
    return id;
}

QStringList parseAdbProcessList(Platform platform, const QString &output)
{
    if (platform != Platform::Windows)
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList pids;
    for (const QString &line : output.split(lineBreak)) {
        // "adb.exe","4120","Console","1","12,345 K": the id is the second field. A line with
        // fewer fields is tasklist's "no tasks" message.
        const QStringList fields = csvFields(line);
        if (fields.size() < 2)
            continue;
        const QString text = fields.at(1);
        // Whatever the lister printed becomes a kill argument, so only a plain process id is
        // let through.
        if (const std::optional<int> id = parseProcessId(text))
            pids << QString::number(*id);
        else
            logSkippedId(text);
    }
    return pids;
}

QStringList ownProcessesRunning(const QString &procRoot, uint uid, const QString &executable)
{
    if (executable.isEmpty())
        return {};
    QList<int> ids;
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        // Only a process directory's own name: "self", "-1" or "007" never reach kill.
        const std::optional<int> id = parseProcessId(entry);
        if (!id || QString::number(*id) != entry)
            continue;
        const QString dir = procRoot + u'/' + entry;
        // The directory's owner is the process's user; another user's adb is not ours to end
        // even when it runs the same file.
        if (QFileInfo(dir).ownerId() != uid)
            continue;
        // Unreadable (gone meanwhile, another user's) or a replaced file ("... (deleted)")
        // resolves to nothing and is skipped.
        if (QFileInfo(dir + QStringLiteral("/exe")).canonicalFilePath() == executable)
            ids << *id;
    }
    std::sort(ids.begin(), ids.end());
    QStringList pids;
    for (const int id : ids)
        pids << QString::number(id);
    return pids;
}

QString canonicalProgramPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    return QFileInfo(QDir::current().absoluteFilePath(path)).canonicalFilePath();
}

uint currentUserId()
{
#ifdef Q_OS_UNIX
    return uint(::getuid());
#else
    return uint(-2); // what QFileInfo::ownerId answers where there are no user ids
#endif
}

Command processKillCommand(Platform platform, const QString &pid)
{
    const std::optional<int> id = parseProcessId(pid);
    if (!id) {
        logSkippedId(pid);
        return {};
    }
    const QString number = QString::number(*id);
    if (platform == Platform::Windows)
        return {
            QStringLiteral("taskkill"), {QStringLiteral("/F"), QStringLiteral("/PID"), number}, {}};
    return {QStringLiteral("kill"), {QStringLiteral("-9"), number}, {}};
}

QString quoteWindowsArgument(const QString &argument)
{
    QString quoted(u'"');
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            // 2n+1 backslashes and a quote read back as n backslashes and a literal quote.
            quoted += QString(backslashes * 2 + 1, u'\\') + c;
        } else {
            // Backslashes not followed by a quote are taken literally.
            quoted += QString(backslashes, u'\\') + c;
        }
        backslashes = 0;
    }
    // Before the closing quote 2n backslashes read back as n; otherwise "R58M\" would leave
    // the quote open and swallow the arguments after it.
    quoted += QString(backslashes * 2, u'\\') + u'"';
    return quoted;
}

Command interpreterCommand(Platform platform, const QString &program, const QStringList &arguments,
                           QString *refusal)
{
    if (platform == Platform::Linux) {
        // The script never contains the program or an argument: they arrive as positional
        // parameters, so no character in them reaches the shell's parser.
        QStringList args{QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\""), program};
        args += arguments;
        return {QStringLiteral("/bin/sh"), args, {}};
    }

    // cmd expands %VAR% even inside double quotes and has no escape for a double quote inside
    // one; line breaks end the command. Every other special character (& | < > ^ ( ) !) is
    // literal between double quotes.
    static const QRegularExpression unquotable(QStringLiteral("[\"%\\r\\n\\x00-\\x1f]"));
    QStringList quoted;
    for (const QString &piece : QStringList{program} + arguments) {
        if (piece.contains(unquotable)) {
            if (refusal)
                *refusal =
                    QStringLiteral("argument holds a character cmd would interpret: ") + piece;
            return {};
        }
        quoted << quoteWindowsArgument(piece);
    }
    // cmd /c strips the first and the last quote of the line when it holds more than two, so
    // the whole line gets one more pair around it.
    const QString line = QStringLiteral("/c \"") + quoted.join(u' ') + u'"';
    return {QStringLiteral("cmd"), {}, line};
}

bool interpreterCouldNotRun(Platform platform, int exitCode)
{
    if (platform == Platform::Linux)
        return exitCode == 126 || exitCode == 127;
    return exitCode == 9009 || exitCode == 3;
}

SingleInstanceAddress singleInstanceAddress(Platform platform, const QString &documentsFolder,
                                            const QString &runtimeFolder, const QString &tempFolder)
{
    // Windows names one folder in either case and with either separator; Linux does not.
    const auto windowsPath = [](const QString &path) {
        return QDir::cleanPath(QString(path).replace(u'\\', u'/'));
    };
    const QString folder = platform == Platform::Windows
                               ? windowsPath(documentsFolder).toCaseFolded()
                               : QDir::cleanPath(documentsFolder);
    const QString name =
        QStringLiteral("pelmora-desktop-") +
        QString::fromLatin1(
            QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    if (platform == Platform::Windows) {
        return {name, windowsPath(tempFolder) + u'/' + name + QStringLiteral(".lock"), false};
    }
    QString socket = QStringLiteral("/tmp/") + name;
    if (!runtimeFolder.isEmpty()) {
        const QString inRuntimeFolder = QDir::cleanPath(runtimeFolder) + u'/' + name;
        if (QFile::encodeName(inRuntimeFolder).size() <= maxSocketPathBytes)
            socket = inRuntimeFolder;
    }
    return {socket, socket + QStringLiteral(".lock"), true};
}
