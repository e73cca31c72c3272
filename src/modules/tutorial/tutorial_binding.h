/*
 * Declares the function that gives the tutorial route its controller.
 */
#pragma once

#include <QVariantMap>

class ServiceRegistry;

struct TutorialBinding {
    static QVariantMap dependencies(ServiceRegistry &registry, int routeId,
                                    const QVariantMap &arguments);
};
