#pragma once

#include "modules/index/home_services.h"

#include <QVariantMap>

class ServiceRegistry;

struct IndexBinding {
    // The home screen's services as the registry holds them.
    static HomeServices services(const ServiceRegistry &registry);
    static QVariantMap dependencies(ServiceRegistry &registry, int routeId,
                                    const QVariantMap &arguments);
};
