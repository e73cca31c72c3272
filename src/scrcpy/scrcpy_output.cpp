/*
 * Turns text printed by scrcpy into answers. A version is read from the first line only and then
 * graded against 3.0, while a cast's whole output is reduced to one line of explanation. Nothing
 * is remembered between calls except the compiled patterns.
 */
#include "scrcpy_output.h"

#include <QRegularExpression>
#include <QStringList>

std::optional<QVersionNumber> parseScrcpyVersion(const QString &output)
{
    // The match is not anchored at its end, so a suffix is dropped: "3.0.2-dirty" gives 3.0.2.
    static const QRegularExpression firstLine(
        QStringLiteral("^\\s*scrcpy v?(\\d+\\.\\d+(?:\\.\\d+)?)"));
    const QString line = output.section(u'\n', 0, 0);
    const QRegularExpressionMatch match = firstLine.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    // A part too large for an int ends the number early ("3.99999999999" would read as 3):
    // such a version is not known.
    const QString number = match.captured(1);
    qsizetype end = 0;
    const QVersionNumber version = QVersionNumber::fromString(number, &end);
    if (end != number.size())
        return std::nullopt;
    return version;
}

QString castFailureReason(const QString &output)
{
    // A lone carriage return also ends a line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString last;
    QString lastError;
    for (const QString &raw : output.split(lineBreak)) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        last = line;
        if (line.startsWith(QStringLiteral("ERROR:")))
            lastError = line;
    }
    return lastError.isEmpty() ? last : lastError;
}

ScrcpyReadiness scrcpyReadiness(const std::optional<QVersionNumber> &version)
{
    if (!version)
        return {ScrcpyReadiness::Unknown, QString()};
    const QString found = version->toString();
    // 3.0 does not compare below the one-part 3, so it is Ready; 2.7 is TooOld.
    return {*version < QVersionNumber(3) ? ScrcpyReadiness::TooOld : ScrcpyReadiness::Ready, found,
            *version};
}
