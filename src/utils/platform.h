#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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
// How often a file is tried to be replaced by its new version, 20 ms apart. On Windows the
// rename fails while any program holds the file open without sharing its deletion (most
// readers: an editor, a virus scanner, another start of this one), and such holds are brief;
// elsewhere a rename does not fail that way.
int fileReplaceAttempts(Platform platform);

struct Command {
    QString program;
    QStringList arguments;
    // Windows only: a complete command line handed to the program verbatim (cmd's quoting rules
    // are not the C runtime's, so the usual per-argument quoting cannot be used for it).
    QString nativeCommandLine;
};

// The process sweep that ends the adb processes left at shutdown.
// Windows lists them with tasklist; on Linux nothing is run (empty command): the processes are
// read from /proc, see ownProcessesRunning.
Command adbProcessListCommand(Platform platform);
// tasklist's CSV: only ids that parseProcessId accepts come out, written as plain decimal
// numbers; any other text of the listing is skipped and logged. Linux has no listing: empty.
QStringList parseAdbProcessList(Platform platform, const QString &output);

// Linux: the ids of the processes under `procRoot` (normally "/proc") that belong to `uid` and
// run `executable`, which must already be canonical (see canonicalProgramPath). A process counts
// when the target of <procRoot>/<pid>/exe, symlinks resolved, is that file: other users' adb
// servers and the adb of an IDE or of another tool are left alone. Ascending ids.
QStringList ownProcessesRunning(const QString &procRoot, uint uid, const QString &executable);
// The file a program path names: made absolute against the working directory, symlinks resolved.
// Empty when it does not exist.
QString canonicalProgramPath(const QString &path);
// The real user id of this process (Unix); a value no file has elsewhere.
uint currentUserId();
// An id that parseProcessId refuses gives an empty command (nothing to run), so text such as
// "-1" never reaches kill, where it would mean every process.
Command processKillCommand(Platform platform, const QString &pid);
// A positive decimal number that fits an int, with surrounding blanks allowed; nothing else.
std::optional<int> parseProcessId(const QString &text);

// Second way of starting a program that could not be started directly: through the platform's
// command interpreter. No argument may change what the interpreter runs; on Windows an argument
// that cmd would interpret even inside quotes makes the attempt impossible (empty program).
Command interpreterCommand(Platform platform, const QString &program, const QStringList &arguments,
                           QString *refusal = nullptr);
// Whether an interpreter run by interpreterCommand ended with the code it gives for a program it
// could not run (sh: 126 not executable, 127 not found; cmd: 9009 not recognised, 3 no such
// path), rather than with the program's own code.
bool interpreterCouldNotRun(Platform platform, int exitCode);

// Where the program of one user listens for its later starts, and the lock that orders two
// starts racing to be that program. Both are named after the documents folder, so each user (each
// HOME) has a program of their own.
struct SingleInstanceAddress {
    // What QLocalServer::listen and QLocalSocket::connectToServer are given. Linux: the path of a
    // socket file in `runtimeFolder` (XDG_RUNTIME_DIR, private to the user), in /tmp when there is
    // none or the path would not fit a socket address. Windows: a bare name in the machine's
    // named-pipe namespace.
    QString serverName;
    QString lockFile;
    // Linux's socket file outlives a program that was killed and must be removed before a new
    // one can listen; a Windows pipe goes with its last handle.
    bool leavesStaleFile = false;
};
SingleInstanceAddress singleInstanceAddress(Platform platform, const QString &documentsFolder,
                                            const QString &runtimeFolder,
                                            const QString &tempFolder);
// The longest socket path Linux takes: sun_path's 108 bytes less the closing zero.
constexpr qsizetype maxSocketPathBytes = 107;

// One argument in double quotes as the Windows C runtime and CommandLineToArgvW split a command
// line: a run of backslashes is doubled when a quote follows it (the closing one included), and
// an embedded quote becomes \".
QString quoteWindowsArgument(const QString &argument);
