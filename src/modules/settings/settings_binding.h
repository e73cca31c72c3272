/*
 * Declares the static function that supplies the settings page with its controller.
 */
#pragma once

#include <QVariantMap>

class ServiceRegistry;

struct SettingsBinding {
    static QVariantMap dependencies(ServiceRegistry &registry, int routeId,
                                    const QVariantMap &arguments);
};
