#pragma once

#include <QObject>
#include <QPointer>

#include <QCoroTask>

class ADBManager;
class WifiReconnector;

// What closing the window does to adb: no Wi-Fi phone is brought back any more, adb's server is
// stopped and every adb ended. The caller closes the window at once and holds the program's exit
// until that work is done.
class AdbShutdown : public QObject {
    Q_OBJECT
public:
    AdbShutdown(QPointer<ADBManager> adb, WifiReconnector *reconnector, QObject *parent = nullptr);

    // The reconnector stops, then adb's server and every adb end; logs how that went.
    QCoro::Task<> shutDown();
    // Only adb's part: its server and every adb end; logs how that went.
    QCoro::Task<> terminateADB();

private:
    QPointer<ADBManager> _adb;
    QPointer<WifiReconnector> _reconnector;
};
