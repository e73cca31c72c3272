/*
 * Declares the static hook through which the tutorial route is registered.
 */
#pragma once

#include <QVariantMap>

class ServiceRegistry;

struct TutorialBinding {
    static void dependencies(ServiceRegistry &registry, int routeId, const QVariantMap &arguments);
};
