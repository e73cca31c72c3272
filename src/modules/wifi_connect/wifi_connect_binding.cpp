/*
 * Registers the Wi-Fi connect controller for its route and passes the route arguments to its
 * constructor.
 */
#include "wifi_connect_binding.h"

#include "modules/wifi_connect/wifi_connect_controller.h"

void WifiConnectBinding::dependencies(ServiceRegistry &registry, int routeId,
                                      const QVariantMap &arguments)
{
    registry.put(new WifiConnectController(arguments), {}, false, routeId);
}
