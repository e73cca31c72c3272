#pragma once

#include "utils/platform.h"
#include "utils/process_setup.h"

#include <QMap>
#include <QString>

#include <optional>

// How scrcpy is started, as pure functions with no coroutine in sight, so that the Windows test
// program links them and starts children exactly as the cast start does.

// The folder part of a path: up to its last '/' or '\', trailing separators dropped.
QString pathDirectoryPart(const QString &path);

// `base` with ADB pointing at `adbPath` and `scrcpyDir` first on PATH (under the spelling the
// environment already uses on Windows, where "Path" is as common as "PATH").
QMap<QString, QString> scrcpyChildEnvironment(Platform platform, const QMap<QString, QString> &base,
                                              const QString &scrcpyDir, const QString &adbPath);

// The same start through the command interpreter (cmd on Windows, else the shell), which can
// run what a direct start could not; nothing, with the reason in `refusal`, when the command
// cannot be built safely.
std::optional<ProcessSpec> throughInterpreter(Platform platform, const ProcessSpec &direct,
                                              QString *refusal);
