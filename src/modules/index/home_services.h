#pragma once

class ADBManager;
class AdbShutdown;
class AppMessenger;
class CastSessions;
class CompanionApp;
class DeviceMonitor;
class FileSender;
class KeyValueStore;
class LiveSettings;
class PhoneCastSettings;
class Router;
class ScrcpyManager;
class WifiReconnector;
class WindowManager;

// What the home screen works with, handed in by its route's binding. The messenger, the router
// and the window may be missing (tests of other screens): then nothing is shown, no page opens
// and no close is handled.
struct HomeServices {
    ADBManager *adb = nullptr;
    CompanionApp *companion = nullptr;
    ScrcpyManager *scrcpy = nullptr;
    DeviceMonitor *monitor = nullptr;
    CastSessions *casts = nullptr;
    WifiReconnector *reconnector = nullptr;
    AdbShutdown *shutdown = nullptr;
    FileSender *sender = nullptr; // without it no row takes files
    LiveSettings *live = nullptr;
    PhoneCastSettings *phoneSettings = nullptr; // a phone's own cast settings
    KeyValueStore *store = nullptr;
    AppMessenger *messenger = nullptr;
    Router *router = nullptr;
    WindowManager *windows = nullptr;
};
