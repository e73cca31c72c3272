#include "platform.h"

#include <QRegularExpression>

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
    return {QStringLiteral("pgrep"), {QStringLiteral("-x"), QStringLiteral("adb")}, {}};
}

QStringList parseAdbProcessList(Platform platform, const QString &output)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList pids;
    for (const QString &line : output.split(lineBreak)) {
        if (platform == Platform::Windows) {
            // "adb.exe","4120","Console","1","12,345 K": only the second field is used, so the
            // thousands separator inside the memory column does not matter.
            const QStringList fields = line.split(u',');
            if (fields.size() < 2)
                continue;
            pids << QString(fields.at(1)).remove(u'"');
        } else {
            const QString pid = line.trimmed();
            if (!pid.isEmpty())
                pids << pid;
        }
    }
    return pids;
}

Command processKillCommand(Platform platform, const QString &pid)
{
    if (platform == Platform::Windows)
        return {
            QStringLiteral("taskkill"), {QStringLiteral("/F"), QStringLiteral("/PID"), pid}, {}};
    return {QStringLiteral("kill"), {QStringLiteral("-9"), pid}, {}};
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
        quoted << u'"' + piece + u'"';
    }
    // cmd /c strips the first and the last quote of the line when it holds more than two, so
    // the whole line gets one more pair around it.
    const QString line = QStringLiteral("/c \"") + quoted.join(u' ') + u'"';
    return {QStringLiteral("cmd"), {}, line};
}
