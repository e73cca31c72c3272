#include "scrcpy_manager.h"

#include "utils/logger.h"

#include <QDir>

QString ScrcpyManager::_absoluteScrcpyPath() const
{
    if (QDir::isAbsolutePath(scrcpyPath))
        return scrcpyPath;
    return QDir::currentPath() + u'/' + scrcpyPath;
}

QString ScrcpyManager::directoryPart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (cut < 0)
        return QString();
    QString dir = path.left(cut);
    while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\')))
        dir.chop(1);
    return dir;
}

QString ScrcpyManager::_scrcpyDir() const
{
    return directoryPart(_absoluteScrcpyPath());
}

QString ScrcpyManager::_bundledAdbPath() const
{
    return _scrcpyDir() + nativePathSeparator(_platform) +
           executableName(_platform, QStringLiteral("adb"));
}

QMap<QString, QString> ScrcpyManager::scrcpyEnvironment(Platform platform,
                                                        const QMap<QString, QString> &base,
                                                        const QString &scrcpyDir,
                                                        const QString &adbPath)
{
    QMap<QString, QString> environment = base;
    environment.insert(QStringLiteral("ADB"), adbPath);
    // Windows spells it "Path" as often as "PATH"; the child must see one variable, starting
    // with scrcpy's folder.
    QString pathName = QStringLiteral("PATH");
    if (platform == Platform::Windows) {
        for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
            if (it.key().compare(QStringLiteral("PATH"), Qt::CaseInsensitive) == 0) {
                pathName = it.key();
                break;
            }
        }
    }
    const QString previous = environment.value(pathName);
    environment.insert(pathName, scrcpyDir + pathListSeparator(platform) + previous);
    return environment;
}

QProcessEnvironment ScrcpyManager::_buildScrcpyEnvironment() const
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QMap<QString, QString> base;
    for (const QString &name : system.keys())
        base.insert(name, system.value(name));
    const QString adb = _bundledAdbPath();
    const QMap<QString, QString> map = scrcpyEnvironment(_platform, base, _scrcpyDir(), adb);
    Logger::log(QStringLiteral("ScrcpyManager: Using bundled ADB at: ") + adb);
    QProcessEnvironment environment;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}
