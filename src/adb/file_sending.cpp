#include "file_sending.h"

#include <QRegularExpression>

namespace {

QStringList lines(const QByteArray &bytes)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    QStringList result;
    for (const QString &line : QString::fromUtf8(bytes).split(lineBreak)) {
        if (!line.trimmed().isEmpty())
            result << line.trimmed();
    }
    return result;
}

// An install's verdict, wherever adb put it: older adb prints "Failure [CODE]" on stdout and
// may still exit 0, newer adb writes "adb: failed to install <file>: Failure [CODE: text]" on
// stderr. The file is shown beside the reason anyway, so the reason starts at "Failure [".
QString installVerdict(const QStringList &output)
{
    for (const QString &line : output) {
        const qsizetype at = line.indexOf(QLatin1String("Failure ["));
        if (at >= 0)
            return line.mid(at);
    }
    return QString();
}

} // namespace

SendAction sendActionFor(const QString &path, bool isFolder)
{
    if (!isFolder && path.endsWith(QLatin1String(".apk"), Qt::CaseInsensitive))
        return SendAction::Install;
    return SendAction::Push;
}

QString sentName(const QString &path)
{
    QString trimmed = path;
    // A folder dropped from a file manager may come with its trailing separator.
    while (trimmed.size() > 1 && (trimmed.endsWith(u'/') || trimmed.endsWith(u'\\')))
        trimmed.chop(1);
    const qsizetype slash = qMax(trimmed.lastIndexOf(u'/'), trimmed.lastIndexOf(u'\\'));
    return trimmed.mid(slash + 1);
}

QStringList sendArguments(const QString &serial, const QString &path, SendAction action)
{
    if (action == SendAction::Install)
        return {QStringLiteral("-s"), serial, QStringLiteral("install"), QStringLiteral("-r"),
                path};
    return {QStringLiteral("-s"), serial, QStringLiteral("push"), path,
            QString::fromLatin1(kPhoneDownloadFolder)};
}

QString sendFailure(SendAction action, const ProcessResult &run)
{
    if (!run.started || run.outputCapped)
        return run.errorString;
    const QStringList out = lines(run.standardOutput);
    const QStringList err = lines(run.standardError);
    const QStringList both = out + err;
    if (action == SendAction::Install) {
        if (const QString verdict = installVerdict(both); !verdict.isNull())
            return verdict;
    }
    if (run.exitCode == 0 && !run.crashed)
        return QString();
    // adb's error lines: "adb: error: failed to copy ...", "error: device 'X' not found".
    for (const QString &line : both) {
        if (line.contains(QLatin1String("error:")))
            return line;
    }
    if (!err.isEmpty())
        return err.last();
    if (!out.isEmpty())
        return out.last();
    if (run.crashed)
        return run.errorString;
    return QStringLiteral("adb exited with code %1").arg(run.exitCode);
}

bool phoneWentAway(const QString &reason)
{
    static const QRegularExpression gone(
        QStringLiteral("device '[^']*' not found|device offline|device unauthorized|"
                       "no devices/emulators found|device not found"));
    return gone.match(reason).hasMatch();
}

bool canTakeFiles(const QString &deviceState)
{
    return deviceState == QLatin1String("device");
}
