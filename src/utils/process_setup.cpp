/*
 * Copies launch settings onto a QProcess before start(); the time-out and output cap are not
 * applied here.
 */
#include "process_setup.h"

#include <QProcess>

void configureProcess(QProcess &process, const ProcessSpec &request)
{
    process.setProgram(request.program);
    process.setArguments(request.arguments);
#ifdef Q_OS_WIN
    if (!request.nativeCommandLine.isEmpty())
        process.setNativeArguments(request.nativeCommandLine);
#endif
    if (!request.workingDirectory.isEmpty())
        process.setWorkingDirectory(request.workingDirectory);
    // Replaces the whole inherited environment instead of adding to it.
    if (request.environment)
        process.setProcessEnvironment(*request.environment);
}
