/*
 * Declares the function that gives the splash route its controller.
 */
#pragma once

#include <QVariantMap>

class ServiceRegistry;

struct SplashBinding {
    static QVariantMap dependencies(ServiceRegistry &registry, int routeId,
                                    const QVariantMap &arguments);
};
