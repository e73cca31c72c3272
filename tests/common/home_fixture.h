#pragma once

// One test's home world: the tool double with every app-wide service registered against it
// (BridgeFixture), the notice bar with a spy on its notices, the router, the settings controller,
// and a home controller that is not in the registry, so no device poll runs unless a test starts
// one. Recordings and screenshots are named by a fixed clock.

#include "bridge_fixture.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringList>

#include <functional>
#include <memory>

class AppMessenger;
class CastSessions;
class DeviceMonitor;
class IndexController;
class RememberedPhones;
class Router;
class SettingsController;
class WifiReconnector;

// What a test wants of the home world beside the services.
struct HomeParts {
    BridgeFixture::DebugPrint debugPrint = BridgeFixture::DebugPrintToLog;
    bool settingsController = true; // registered, as the home route does
    bool homeController = true;     // tests of the services alone go without one
};

class HomeFixture {
public:
    explicit HomeFixture(const HomeParts &parts = {});
    ~HomeFixture();

    // 2026-12-15 18:30:05: names recordings and screenshots.
    static QDateTime fixedTime();

    DeviceMonitor *monitor() const;
    WifiReconnector *reconnector() const;
    RememberedPhones *phones() const;
    CastSessions *casts() const;

    // Writes each key of `values` to the settings file.
    void writeStore(const QJsonObject &values);
    // Where recording tests record: Videos/Pelmora in the documents folder, not made beforehand.
    QString recordingFolder() const;

    // Every notice shown so far, "title\nmessage" each; and those that `action` shows.
    QStringList notices() const;
    QStringList noticesDuring(const std::function<void()> &action);
    QStringList logLines() const { return bridge.logLines(); }
    // Ends every cast still running and waits until each has ended.
    void stopRunningCasts();
    // Presses an action pane button and waits until the work it started has ended.
    void press(void (IndexController::*button)());
    // Whether every button's work has ended (waits for it).
    bool settled() const;
    // Whether every child process started so far has ended (waits for it): after that, anything
    // a finished action still started would show in the journal.
    bool childrenEnded() const;

    BridgeFixture bridge;
    DoubleSandbox &box;
    std::unique_ptr<AppMessenger> messenger;
    std::unique_ptr<QSignalSpy> noticeSpy;
    std::unique_ptr<Router> router;
    SettingsController *settings = nullptr;
    IndexController *controller = nullptr;
};
