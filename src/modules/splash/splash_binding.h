/*
 * Declares the static hook through which the splash route is registered.
 */
#pragma once

#include <QVariantMap>

class ServiceRegistry;

struct SplashBinding {
    static void dependencies(ServiceRegistry &registry, int routeId, const QVariantMap &arguments);
};
