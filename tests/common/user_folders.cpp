/*
 * Points this process, and the children that inherit its environment, at another home folder. The
 * constructor saves the old HOME and, on Windows, the old registry values before overwriting them;
 * the destructor puts those back. The state is shared by the whole process, so objects that
 * overlap must end in reverse order.
 */
#include "user_folders.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {
#ifdef Q_OS_WIN
const char shellFoldersKey[] =
    R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders)";
// Registry value name and the folder under the home, as Linux names it.
const QList<QPair<QString, QString>> shellFolders = {
    {QStringLiteral("Personal"), QStringLiteral("Documents")},
    {QStringLiteral("My Pictures"), QStringLiteral("Pictures")},
    // Windows names the videos folder "My Video", Wine "My Videos": both, so either reads it.
    {QStringLiteral("My Video"), QStringLiteral("Videos")},
    {QStringLiteral("My Videos"), QStringLiteral("Videos")},
};
#endif
} // namespace

UserFolders::UserFolders(const QString &home) : _home(home)
{
    QDir().mkpath(home + QStringLiteral("/Documents"));
    _hadHome = qEnvironmentVariableIsSet("HOME");
    _previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
#ifdef Q_OS_WIN
    QSettings registry(QString::fromLatin1(shellFoldersKey), QSettings::NativeFormat);
    for (const auto &[name, folder] : shellFolders) {
        // A missing value reads as an empty string, which the destructor takes as a sign to remove
        // the entry.
        _previousShellFolders.append({name, registry.value(name).toString()});
        const QString path = home + QLatin1Char('/') + folder;
        QDir().mkpath(path);
        registry.setValue(name, QDir::toNativeSeparators(path));
    }
    // Writes the values out now, so that a child started next reads the new folders.
    registry.sync();
#endif
}

UserFolders::~UserFolders()
{
    // A HOME that was set but empty comes back empty, not unset.
    if (_hadHome)
        qputenv("HOME", _previousHome);
    else
        qunsetenv("HOME");
#ifdef Q_OS_WIN
    QSettings registry(QString::fromLatin1(shellFoldersKey), QSettings::NativeFormat);
    for (const auto &[name, previous] : std::as_const(_previousShellFolders)) {
        if (previous.isEmpty())
            registry.remove(name);
        else
            registry.setValue(name, previous);
    }
#endif
}
