/*
 * Registers the home page's controller when a route that needs it opens.
 */
#pragma once

#include <QVariantMap>

class ServiceRegistry;

struct IndexBinding {
    static void dependencies(ServiceRegistry &registry, int routeId, const QVariantMap &arguments);
};
