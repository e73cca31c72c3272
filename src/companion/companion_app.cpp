#include "companion_app.h"

#include "adb/adb_commands.h"
#include "adb/adb_output.h"
#include "utils/logger.h"

CompanionApp::CompanionApp(QPointer<ADBManager> adb, QObject *parent) : QObject(parent), _adb(adb)
{
}

QString CompanionApp::scriptCommand(Script script)
{
    return QStringLiteral("sh /sdcard/Android/data/") + package() + QStringLiteral("/files/exe/") +
           (script == Script::Activate ? QStringLiteral("activate.sh")
                                       : QStringLiteral("deactivate.sh"));
}

QList<CompanionApp::PackageCheck> CompanionApp::packageChecks(const QString &serial)
{
    const QString id = package();
    const auto shell = [&](const QStringList &words) {
        return AdbCommands::shellWords(serial, words + QStringList{id});
    };
    const auto exactLine = [id](const AdbCommandResult &result) {
        return result.exitCode == 0 && hasExactPackageLine(result.stdOut, id);
    };
    const auto pathLine = [](const AdbCommandResult &result) {
        return result.exitCode == 0 && hasPackagePathLine(result.stdOut);
    };
    const auto dumpsys = [id](const AdbCommandResult &result) {
        return result.exitCode == 0 && dumpsysHasPackage(result.stdOut, id);
    };
    return {
        {QStringLiteral("pm path --user 0"),
         shell({QStringLiteral("pm"), QStringLiteral("path"), QStringLiteral("--user"),
                QStringLiteral("0")}),
         pathLine},
        {QStringLiteral("pm list packages --user 0"),
         shell({QStringLiteral("pm"), QStringLiteral("list"), QStringLiteral("packages"),
                QStringLiteral("--user"), QStringLiteral("0")}),
         exactLine},
        {QStringLiteral("cmd package list packages --user 0"),
         shell({QStringLiteral("cmd"), QStringLiteral("package"), QStringLiteral("list"),
                QStringLiteral("packages"), QStringLiteral("--user"), QStringLiteral("0")}),
         exactLine},
        {QStringLiteral("pm list packages"),
         shell({QStringLiteral("pm"), QStringLiteral("list"), QStringLiteral("packages")}),
         exactLine},
        {QStringLiteral("dumpsys package"),
         shell({QStringLiteral("dumpsys"), QStringLiteral("package")}), dumpsys},
    };
}

QCoro::Task<bool> CompanionApp::isAppInstalled(QString serial)
{
    co_return (co_await findCompanionApp(serial, false)) == PhoneAnswer::Yes;
}

QCoro::Task<PhoneAnswer> CompanionApp::findCompanionApp(QString serial, bool stopWhenSilent)
{
    const QPointer<ADBManager> adb = _adb;
    for (const PackageCheck &check : packageChecks(serial)) {
        // Gone meanwhile (shutdown): nobody is left to ask the phone or to hear the answer.
        if (!adb)
            co_return PhoneAnswer::NoAnswer;
        const AdbRunner::Call call{check.args, AdbRunner::Logged, check.label};
        const AdbRun run = co_await adb->runner().run(call);
        if (!adb)
            co_return PhoneAnswer::NoAnswer;
        if (!run.ok && run.timedOut && stopWhenSilent)
            co_return PhoneAnswer::NoAnswer;
        if (!run.ok || !check.matches(AdbCommandResult{run.exitCode, run.stdOut}))
            continue;
        Logger::log(QStringLiteral("Found package [") + package() + QStringLiteral("] using ") +
                    check.label);
        co_return PhoneAnswer::Yes;
    }
    Logger::log(QStringLiteral("Package not found after all checks: ") + package());
    co_return PhoneAnswer::No;
}

QCoro::Task<ProcessListing> CompanionApp::readProcesses(QString serial)
{
    if (!_adb)
        return []() -> QCoro::Task<ProcessListing> { co_return ProcessListing(); }();
    return _adb->readProcessList(serial, {package(), coreProcess()});
}

QCoro::Task<QString> CompanionApp::launchApp(QString serial)
{
    const QPointer<ADBManager> adb = _adb;
    if (!adb)
        co_return QStringLiteral("Error: adb is gone");
    AdbRunner::Call call{AdbCommands::startActivity(serial, firstActivity()),
                         AdbRunner::ReportFailure | AdbRunner::LocalEncoding};
    call.failurePrefix =
        QStringLiteral("Error launching app [") + package() + QStringLiteral("]: ");
    const AdbRun run = co_await adb->runner().run(call);
    if (!run.ok)
        co_return QStringLiteral("Error: ") + run.error;
    co_return run.stdOut.trimmed();
}

void CompanionApp::runCompanionScript(const ConnectInfo &device, Script script)
{
    Logger::log((script == Script::Activate ? QStringLiteral("Activating device: ")
                                            : QStringLiteral("Deactivating device: ")) +
                device.model);
    if (_adb)
        _adb->runShellCommand(device.serial, scriptCommand(script)); // not awaited: no outcome
}
