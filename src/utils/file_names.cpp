/*
 * Builds file and folder names for the program's output and tests whether a folder can take files.
 * timestampedFile cleans its stem through safeFileStem and then counts up until the caller's check
 * reports a free name.
 */
#include "file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

QString safeFileStem(const QString &text, const QString &fallback)
{
    QString stem;
    stem.reserve(text.size());
    // Goes by UTF-16 unit, so an emoji can become two underscores. "My phone: 2" turns into
    // "My_phone__2".
    for (const QChar c : text) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
        stem += plain ? c : QChar(u'_');
    }
    // A leading dot hides the file on Linux; ".." would climb out of the folder.
    while (stem.startsWith(u'.'))
        stem.remove(0, 1);
    // The fallback is returned as it is, without cleaning, so it must already suit a file name.
    return stem.isEmpty() ? fallback : stem;
}

QString timestampedFile(const QString &folder, const QString &stem, const QDateTime &when,
                        const QString &extension, const std::function<bool(const QString &)> &taken)
{
    const QString base = QDir(folder).filePath(safeFileStem(stem) + u'-' +
                                               when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString file = base + u'.' + extension;
    // Starts at 2 because the plain name counts as the first; with that and "-2" taken, the result
    // ends in "-3". An empty function skips the check.
    for (int n = 2; taken && taken(file); ++n)
        file = base + u'-' + QString::number(n) + u'.' + extension;
    return file;
}

QString folderWriteProblem(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return QStringLiteral("no folder chosen");
    if (!QDir().mkpath(folder))
        return QStringLiteral("%1 cannot be created").arg(QDir::toNativeSeparators(folder));
    // A real write: permissions bits say little on Windows or for root, a read-only mount
    // says nothing through them at all.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".pelmora-write-XXXXXX")));
    // The probe file is deleted when it goes out of scope, on failure too.
    if (!probe.open() || probe.write("x", 1) != 1)
        return QStringLiteral("%1 cannot be written: %2")
            .arg(QDir::toNativeSeparators(folder), probe.errorString());
    return QString();
}

QString pelmoraFolderIn(QStandardPaths::StandardLocation location, const QString &homeFallback)
{
    QString folder = QStandardPaths::writableLocation(location);
    // Qt returns an empty path when it cannot determine the location. The folder is only named
    // here, not created.
    if (folder.isEmpty())
        folder = QDir::homePath() + u'/' + homeFallback;
    return folder + QStringLiteral("/Pelmora");
}
