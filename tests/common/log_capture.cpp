/*
 * Points the application's log at a test's folder and reads its messages back without their time
 * stamps.
 */
#include "log_capture.h"

#include "utils/logger.h"

#include <QFile>
#include <QRegularExpression>

void captureLog(const QString &documentsFolder)
{
    Logger::initWithDocumentsFolder(documentsFolder);
    Logger::createLogFile();
    Logger::installMessageHandler();
}

QStringList logMessages(const QString &documentsFolder)
{
    Logger::flush();
    QFile file(documentsFolder + QStringLiteral("/Pelmora/log.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Takes three or six digits after the second. "2026-12-15T18:30:05.123: ready" gives "ready",
    // while a line without a stamp, such as the second line of a longer message, is left out.
    static const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?: "));
    QStringList messages;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QRegularExpressionMatch match = stamp.match(line);
        if (match.hasMatch())
            messages << line.mid(match.capturedLength());
    }
    return messages;
}
