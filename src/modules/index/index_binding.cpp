#include "index_binding.h"

#include "adb/adb_manager.h"
#include "adb/adb_shutdown.h"
#include "adb/device_monitor.h"
#include "adb/file_sender.h"
#include "adb/wifi_reconnector.h"
#include "companion/companion_app.h"
#include "modules/index/index_controller.h"
#include "router/router.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/phone_cast_settings.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/app_messenger.h"
#include "utils/window_manager.h"

HomeServices IndexBinding::services(const ServiceRegistry &registry)
{
    return {.adb = registry.find<ADBManager>(),
            .companion = registry.find<CompanionApp>(),
            .scrcpy = registry.find<ScrcpyManager>(),
            .monitor = registry.find<DeviceMonitor>(),
            .casts = registry.find<CastSessions>(),
            .reconnector = registry.find<WifiReconnector>(),
            .shutdown = registry.find<AdbShutdown>(),
            .sender = registry.find<FileSender>(),
            .live = registry.find<LiveSettings>(),
            .phoneSettings = registry.find<PhoneCastSettings>(),
            .store = registry.find<KeyValueStore>(),
            .messenger = registry.find<AppMessenger>(),
            .router = registry.find<Router>(),
            .windows = registry.find<WindowManager>()};
}

QVariantMap IndexBinding::dependencies(ServiceRegistry &registry, int, const QVariantMap &)
{
    // A second opening of the home route keeps the first controller, which lives for the rest of
    // the run; only the first is built.
    IndexController *controller = registry.find<IndexController>();
    if (!controller) {
        const HomeServices services = IndexBinding::services(registry);
        // The app-wide services are built before any screen (app_services); without them there
        // is nothing to show.
        Q_ASSERT(services.monitor && services.reconnector && services.casts && services.shutdown &&
                 services.live);
        controller = registry.put(new IndexController(services), {}, true);
    }
    return {{QStringLiteral("controller"), QVariant::fromValue(controller)}};
}
