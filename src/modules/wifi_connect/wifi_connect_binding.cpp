#include "wifi_connect_binding.h"

#include "modules/wifi_connect/wifi_connect_controller.h"

QVariantMap WifiConnectBinding::dependencies(ServiceRegistry &registry, int routeId,
                                             const QVariantMap &arguments)
{
    WifiConnectController *controller =
        registry.put(new WifiConnectController(arguments), {}, false, routeId);
    return {{QStringLiteral("controller"), QVariant::fromValue(controller)}};
}
