/*
 * Works out the folder, the environment and the interpreter form of a scrcpy start. These
 * functions build values from their arguments and start nothing themselves.
 */
#include "scrcpy_launch.h"

#include <algorithm>

QString pathDirectoryPart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (cut < 0)
        return QString();
    QString dir = path.left(cut);
    while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\')))
        dir.chop(1);
    return dir;
}

QMap<QString, QString> scrcpyChildEnvironment(Platform platform, const QMap<QString, QString> &base,
                                              const QString &scrcpyDir, const QString &adbPath)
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
    // Written under the key found above, so the old value is replaced and no second variable is
    // added.
    environment.insert(pathName, scrcpyDir + pathListSeparator(platform) + previous);
    return environment;
}

std::optional<ProcessSpec> throughInterpreter(Platform platform, const ProcessSpec &direct,
                                              QString *refusal)
{
    const Command command = interpreterCommand(platform, direct.program, direct.arguments, refusal);
    if (command.program.isEmpty())
        return std::nullopt;
    // Starts from a copy so that the working directory, environment and time limit carry over;
    // only the command changes.
    ProcessSpec spec = direct;
    spec.program = command.program;
    spec.arguments = command.arguments;
    spec.nativeCommandLine = command.nativeCommandLine;
    return spec;
}
