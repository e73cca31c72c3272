#include "file_manager.h"

#include <QDir>

QString FileManager::toolPath(const QString &toolFolder, const QString &tool) const
{
    const QString workingDirectory = _platform == Platform::Windows
                                         ? QDir::toNativeSeparators(QDir::currentPath())
                                         : QDir::currentPath();
    return workingDirectory + QStringLiteral("/data/") + assetFolderName() +
           QStringLiteral("/assets/") + toolFolder + u'/' + platformFolder(_platform) + u'/' +
           executableName(_platform, tool);
}

QString FileManager::setupADB() const
{
    return toolPath(QStringLiteral("adb_tools"), QStringLiteral("adb"));
}

QString FileManager::setupScrcpy() const
{
    return toolPath(QStringLiteral("scrcpy"), QStringLiteral("scrcpy"));
}
