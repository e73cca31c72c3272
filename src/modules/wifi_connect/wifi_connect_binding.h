/*
 * Declares the function that builds the Wi-Fi connect page's properties.
 */
#pragma once

#include <QVariantMap>

class ServiceRegistry;

struct WifiConnectBinding {
    static QVariantMap dependencies(ServiceRegistry &registry, int routeId,
                                    const QVariantMap &arguments);
};
