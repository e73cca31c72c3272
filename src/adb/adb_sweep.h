#pragma once

#include "utils/platform.h"

#include <QString>

#include <QCoroTask>

// Where the shutdown sweep looks and how long each of its commands may take.
struct AdbSweep {
    Platform platform = hostPlatform();
    QString adbPath;                            // Linux: only processes of this program end
    QString procRoot = QStringLiteral("/proc"); // Linux: the process tree read
    int timeoutMs = 8000;
};

// Ends the adb processes left once the server was told to stop: on Windows every adb.exe that
// tasklist lists, each with taskkill; on Linux this user's processes of adbPath found under
// procRoot, each with kill. Every step and failure goes to the log.
QCoro::Task<void> sweepAdbProcesses(AdbSweep sweep);
