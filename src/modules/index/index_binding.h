#pragma once

#include <QVariantMap>

class ServiceRegistry;

struct IndexBinding {
    static QVariantMap dependencies(ServiceRegistry &registry, int routeId, const QVariantMap &arguments);
};
