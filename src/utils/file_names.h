#pragma once

#include <QDateTime>
#include <QStandardPaths>
#include <QString>

#include <functional>

// A text as a piece of a file name: every character other than an ASCII letter, a digit, "-",
// "_" or "." becomes "_" (Windows refuses ":", "?" and the like); leading dots go. `fallback`
// when nothing is left.
QString safeFileStem(const QString &text, const QString &fallback = QStringLiteral("phone"));

// "<folder>/<stem>-<yyyyMMdd-HHmmss>.<extension>", with "-2", "-3" ... before the extension
// while `taken` says the name is in use (a second file within the same second).
QString timestampedFile(const QString &folder, const QString &stem, const QDateTime &when,
                        const QString &extension,
                        const std::function<bool(const QString &)> &taken);

// The program's own subfolder "Pelmora" of one of the user's folders (Pictures, Videos), or of
// `homeFallback` under the home folder when the desktop names none.
QString pelmoraFolderIn(QStandardPaths::StandardLocation location, const QString &homeFallback);

// Creates the folder when it is missing and proves that a file can be written into it. Empty
// when it can; otherwise why not, for a notice.
QString folderWriteProblem(const QString &folder);
