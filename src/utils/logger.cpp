/*
 * Appends timestamped lines to one text file through a single background thread, and echoes debug
 * output to stderr. A line is stamped and encoded on the caller's thread, then queued; whether the
 * file exists is checked at each write and acts as the on/off switch. Until init has set the path,
 * lines are dropped.
 */
#include "logger.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QThreadPool>

#include <cstdio>
#include <ctime>

namespace {

QMutex pathMutex;
QString logFile; // empty until init has run

QThreadPool &writer()
{
    // One thread: writes never overlap and keep the order of the calls.
    static QThreadPool *pool = [] {
        // Never deleted, so static destruction at exit does not touch it. The expiry of -1 keeps
        // its thread alive between writes.
        auto *p = new QThreadPool();
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

void writeLine(const QString &path, const QByteArray &line)
{
    if (path.isEmpty() || !QFile::exists(path))
        return; // logging is off until the file exists
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // a failed write drops its line and nothing else
    file.write(line);
}

} // namespace

void Logger::init()
{
    initWithDocumentsFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void Logger::initWithDocumentsFolder(const QString &documentsFolder)
{
    const QString folder = documentsFolder + QStringLiteral("/Pelmora");
    // Makes the folder only; the file itself comes from createLogFile, so logging stays off until
    // then.
    QDir().mkpath(folder);
    QMutexLocker lock(&pathMutex);
    logFile = folder + QStringLiteral("/log.txt");
}

QString Logger::logFilePath()
{
    QMutexLocker lock(&pathMutex);
    return logFile;
}

QString Logger::formatTimestamp(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(time.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1000000);
    long long fraction = sinceEpoch % 1000000;
    // Division truncates towards zero, so a time before 1970 leaves a negative remainder: -1 µs
    // gives 0 s and -1, corrected here to -1 s and 999999.
    if (fraction < 0) {
        fraction += 1000000;
        --seconds;
    }
    std::tm local{};
    // The thread-safe local-time call: localtime_s on Windows (MSVC has no localtime_r).
#ifdef Q_OS_WIN
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03lld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, fraction / 1000);
    QString text = QString::fromLatin1(buffer);
    // Microsecond digits appear only when they are not zero: a fraction of 123000 prints as
    // ".123", 123005 as ".123005".
    if (fraction % 1000 != 0)
        text += QStringLiteral("%1").arg(fraction % 1000, 3, 10, QChar(u'0'));
    return text;
}

QString Logger::formatLine(std::chrono::system_clock::time_point time, const QString &message)
{
    return formatTimestamp(time) + QStringLiteral(": ") + message + u'\n';
}

void Logger::log(const QString &message)
{
    // The time is that of the call, not of the write.
    const QByteArray line = formatLine(std::chrono::system_clock::now(), message).toUtf8();
    // Copied now, so the queued write needs no lock and keeps this path even if init runs again.
    const QString path = logFilePath();
    writer().start([path, line] { writeLine(path, line); });
}

bool Logger::createLogFile()
{
    // Lines queued while the file was missing are dropped before it is created, so they cannot
    // slip into it.
    flush();
    const QString path = logFilePath();
    if (path.isEmpty())
        return false;
    if (QFile::exists(path))
        return true;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void Logger::flush()
{
    // Must not be called from a job on the writer itself, which would wait for its own end.
    writer().waitForDone();
}

void Logger::customDebugPrint(const QString &message, std::optional<int> wrapWidth)
{
    if (message.isEmpty())
        return;
    log(message);
    QString printed = message;
    if (wrapWidth && *wrapWidth > 0) {
        QStringList pieces;
        for (const QString &line : message.split(u'\n')) {
            // The test for i == 0 keeps an empty line as one empty piece. A width of 4 splits
            // "abcdefghij" into "abcd", "efgh" and "ij"; the log file has already received the
            // message unwrapped.
            for (qsizetype i = 0; i < line.size() || i == 0; i += *wrapWidth)
                pieces << line.mid(i, *wrapWidth);
        }
        printed = pieces.join(u'\n');
    }
    // With the handler installed, qDebug would route its output back to this function, so stderr
    // is written directly.
    std::fprintf(stderr, "%s\n", printed.toLocal8Bit().constData());
    std::fflush(stderr);
}

namespace {
void messageHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    Logger::customDebugPrint(message);
}
} // namespace

void Logger::installMessageHandler()
{
    qInstallMessageHandler(messageHandler);
}

void debugPrint(const QString &message)
{
    // Gets to the log file only through the installed handler; noquote keeps added quotes and
    // escapes out of the text.
    qDebug().noquote() << message;
}
