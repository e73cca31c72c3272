/*
 * Builds the controller for one opening of the Wi-Fi connect route from services found in the
 * registry, registers it under that route's id and returns it as the page's "controller" property.
 */
#include "wifi_connect_binding.h"

#include "adb/adb_manager.h"
#include "adb/device_monitor.h"
#include "adb/wifi_reconnector.h"
#include "modules/wifi_connect/wifi_connect_controller.h"
#include "router/router.h"
#include "storage/settings.h"
#include "utils/app_messenger.h"

QVariantMap WifiConnectBinding::dependencies(ServiceRegistry &registry, int routeId,
                                             const QVariantMap &arguments)
{
    auto *controller = new WifiConnectController(
        arguments, registry.find<ADBManager>(), registry.find<DeviceMonitor>(),
        registry.find<WifiReconnector>(), registry.find<LiveSettings>(),
        registry.find<AppMessenger>(), registry.find<Router>());
    // The page is given the pointer that put returns.
    controller = registry.put(controller, {}, false, routeId);
    return {{QStringLiteral("controller"), QVariant::fromValue(controller)}};
}
