/*
 * Declares the static hook through which the Wi-Fi connect route is registered.
 */
#pragma once

#include <QVariantMap>

class ServiceRegistry;

struct WifiConnectBinding {
    static void dependencies(ServiceRegistry &registry, int routeId, const QVariantMap &arguments);
};
