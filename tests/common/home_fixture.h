#pragma once

// One test's home world: the tool double with every app-wide service registered against it
// (BridgeFixture), the notice bar with a spy on its notices, the router, the settings controller,
// and a home controller that is not in the registry, so no device poll runs unless a test starts
// one. Recordings and screenshots are named by a fixed clock.

#include "bridge_fixture.h"

#include <QDateTime>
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

class HomeFixture {
public:
    explicit HomeFixture(BridgeFixture::DebugPrint debugPrint = BridgeFixture::DebugPrintToLog);
    ~HomeFixture();

    // 2026-12-15 18:30:05: names recordings and screenshots.
    static QDateTime fixedTime();

    DeviceMonitor *monitor() const;
    WifiReconnector *reconnector() const;
    RememberedPhones *phones() const;
    CastSessions *casts() const;

    // Every notice shown so far, "title\nmessage" each; and those that `action` shows.
    QStringList notices() const;
    QStringList noticesDuring(const std::function<void()> &action);
    QStringList logLines() const { return bridge.logLines(); }
    // Ends every cast still running and waits until each has ended.
    void stopRunningCasts();

    BridgeFixture bridge;
    std::unique_ptr<AppMessenger> messenger;
    std::unique_ptr<QSignalSpy> noticeSpy;
    std::unique_ptr<Router> router;
    SettingsController *settings = nullptr;
    IndexController *controller = nullptr;
};
