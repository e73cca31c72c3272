#pragma once

#include <QString>
#include <QStringList>

// Everything that differs between Windows and Linux is decided here, from a value rather than
// from #ifdef, so both behaviours are compiled and tested on either machine.
enum class Platform { Linux, Windows };

Platform hostPlatform();

// "windows" or "linux": the folder under which the bundled tools live.
QString platformFolder(Platform platform);
// "adb" -> "adb.exe" on Windows.
QString executableName(Platform platform, const QString &baseName);
// Separator between entries of PATH.
QChar pathListSeparator(Platform platform);
// Separator the platform uses inside a path.
QChar nativePathSeparator(Platform platform);

struct Command {
    QString program;
    QStringList arguments;
    // Windows only: a complete command line handed to the program verbatim (cmd's quoting rules
    // are not the C runtime's, so the usual per-argument quoting cannot be used for it).
    QString nativeCommandLine;
};

// The process sweep that ends every adb left on the machine at shutdown.
Command adbProcessListCommand(Platform platform);
QStringList parseAdbProcessList(Platform platform, const QString &output);
Command processKillCommand(Platform platform, const QString &pid);

// Second way of starting a program that could not be started directly: through the platform's
// command interpreter. No argument may change what the interpreter runs; on Windows an argument
// that cmd would interpret even inside quotes makes the attempt impossible (empty program).
Command interpreterCommand(Platform platform, const QString &program, const QStringList &arguments,
                           QString *refusal = nullptr);
