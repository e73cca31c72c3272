#include "app_services.h"

#include "adb/adb_manager.h"
#include "adb/adb_shutdown.h"
#include "adb/device_monitor.h"
#include "adb/file_sender.h"
#include "adb/remembered_phones.h"
#include "adb/wifi_reconnector.h"
#include "companion/companion_app.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/cast_window_place.h"
#include "scrcpy/cast_window_tracker.h"
#include "scrcpy/phone_cast_settings.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/process_window.h"
#include "utils/service_registry.h"
#include "utils/window_manager.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {
// The screens in the desktop's pixels; none without a GUI (some tests).
QList<QRect> desktopScreens()
{
    QList<QRect> screens;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screenInPixels(screen->geometry(), screen->devicePixelRatio());
    return screens;
}

// Follows the casts' windows on this machine's window system (nothing on Wayland).
CastWindowTracker *castWindowTracker()
{
    std::unique_ptr<ProcessWindows> windows = ProcessWindows::create(
        windowSystem(hostPlatform(), QProcessEnvironment::systemEnvironment()));
    // Where no window can be found, nothing is read every couple of seconds either.
    auto *tracker = windows->available()
                        ? new CastWindowTracker(*windows)
                        : new CastWindowTracker(*windows, [](QObject *, std::function<void()>) {});
    // Its windows go with it, after it has stopped watching them.
    windows.release()->setParent(tracker);
    return tracker;
}
} // namespace

void registerAppServices(ServiceRegistry &registry, KeyValueStore *store, WindowManager *windows)
{
    if (registry.find<DeviceMonitor>())
        return;
    ADBManager *adb = registry.find<ADBManager>();
    ScrcpyManager *scrcpy = registry.find<ScrcpyManager>();

    // The screens' bindings hand the store to their controllers.
    if (store)
        registry.lend(store);
    auto *monitor = registry.put(new DeviceMonitor(adb), {}, true);
    auto *companion = registry.put(new CompanionApp(adb), {}, true);
    // Beside the settings, whichever store this run uses.
    const QString storeFile = store ? store->filePath() : KeyValueStore::defaultFilePath();
    auto *phones =
        new RememberedPhones(QFileInfo(storeFile).absolutePath() + QStringLiteral("/devices.json"));
    // Registered before the phones, so that it goes first at the end and can still note which
    // phones were connected.
    auto *reconnector = registry.put(new WifiReconnector(adb, phones, store), {}, true);
    registry.put(phones, {}, true);
    auto *live = registry.put(new LiveSettings(), {}, true);
    auto *phoneSettings = registry.put(new PhoneCastSettings(store, phones, live), {}, true);
    auto *tracker = registry.put(castWindowTracker(), {}, true);
    auto *casts = registry.put(
        new CastSessions(adb, companion, scrcpy, monitor, store, live, phoneSettings, tracker), {},
        true);
    casts->screens = desktopScreens;
    registry.put(new AdbShutdown(adb, reconnector), {}, true);
    registry.put(new FileSender(*adb), {}, true);
    if (windows) {
        casts->windowSize = [windows = QPointer<WindowManager>(windows)] {
            return windows ? windows->physicalSize() : QSize();
        };
    }

    QObject::connect(monitor, &DeviceMonitor::listApplied, reconnector, [monitor, reconnector] {
        reconnector->onListing(monitor->devices(), monitor->states());
    });
    QObject::connect(monitor, &DeviceMonitor::listApplied, casts, &CastSessions::onListing);
    QObject::connect(reconnector, &WifiReconnector::phoneMoved, casts, &CastSessions::phoneMoved);
    QObject::connect(reconnector, &WifiReconnector::letGo, casts, &CastSessions::cancelResume);
    // adb has the phone again: a listing now rather than at the next tick.
    QObject::connect(reconnector, &WifiReconnector::connected, monitor,
                     [monitor] { monitor->poll(); });
}
