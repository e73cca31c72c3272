#include "app_services.h"

#include "adb/adb_manager.h"
#include "adb/adb_shutdown.h"
#include "adb/device_monitor.h"
#include "adb/file_sender.h"
#include "adb/remembered_phones.h"
#include "adb/wifi_reconnector.h"
#include "companion/companion_app.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/service_registry.h"
#include "utils/window_manager.h"

#include <QFileInfo>
#include <QPointer>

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
    auto *casts =
        registry.put(new CastSessions(adb, companion, scrcpy, monitor, store, live), {}, true);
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
