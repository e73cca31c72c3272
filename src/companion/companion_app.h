#pragma once

#include "adb/adb_manager.h"
#include "adb/connect_info.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>

// The app on the phone that casting needs: who it is, whether it is installed, starting it and
// its activation scripts. The one place that knows the app; everything else asks here.
class CompanionApp : public QObject {
    Q_OBJECT
public:
    explicit CompanionApp(QPointer<ADBManager> adb, QObject *parent = nullptr);

    static QString package() { return QStringLiteral("com.tessvane.master"); }
    static QString firstActivity()
    {
        return package() + u'/' + package() + QStringLiteral(".SplashActivity");
    }
    // The process that runs once the app is activated.
    static QString coreProcess() { return QStringLiteral("com.tessvane.core:i"); }
    // The app's page in the app store, shown by the tutorial.
    static QString storeAddress()
    {
        return QStringLiteral("https://play.google.com/store/apps/details?id=") + package();
    }

    enum class Script { Activate, Deactivate };
    // The shell command that runs the script on the phone.
    static QString scriptCommand(Script script);

    // One way of asking the phone whether the app is installed: the log's label, the argument
    // list, and whether an answer means yes.
    struct PackageCheck {
        QString label;
        QStringList args;
        std::function<bool(const AdbCommandResult &)> matches;
    };
    // Some phones refuse one way of asking (work profiles, restricted shells), so several are
    // tried in this order before the app is declared missing.
    static QList<PackageCheck> packageChecks(const QString &serial);

    // Up to five ways of asking, each under adb's time-out; the first that finds the app ends the
    // search.
    QCoro::Task<bool> isAppInstalled(QString serial);
    // The same checks in the same order. With `stopWhenSilent`, a check that times out ends the
    // search with NoAnswer instead of moving on: a phone that let one check hang for the whole
    // time-out would most likely let the next one hang too.
    QCoro::Task<PhoneAnswer> findCompanionApp(QString serial, bool stopWhenSilent);
    // The phone's process list, read once for the app and its core process.
    QCoro::Task<ProcessListing> readProcesses(QString serial);
    // Starts the app's first screen; answers what the activity manager printed, or "Error: " and
    // the reason.
    QCoro::Task<QString> launchApp(QString serial);
    // Logged with the device's model and started without waiting, since no outcome is shown.
    void runCompanionScript(const ConnectInfo &device, Script script);

private:
    QPointer<ADBManager> _adb;
};
