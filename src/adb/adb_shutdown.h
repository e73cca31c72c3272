#pragma once

#include <QObject>
#include <QPointer>

#include <QCoroTask>

class ADBManager;
class WifiReconnector;

// What closing the window does to adb: no Wi-Fi phone is brought back any more, adb's server is
// stopped and every adb ended, while the window closes at once and the program waits for that
// work before it exits.
class AdbShutdown : public QObject {
    Q_OBJECT
public:
    AdbShutdown(QPointer<ADBManager> adb, WifiReconnector *reconnector, QObject *parent = nullptr);

    // Started from the window's close event.
    void closeWindow();
    // Stops adb's server and ends every adb; logs how that went.
    QCoro::Task<> terminateADB();

private:
    QPointer<ADBManager> _adb;
    QPointer<WifiReconnector> _reconnector;
};
