/*
 * Declares the step that puts the settings page's controller into the registry.
 */
#pragma once

#include <QVariantMap>

class ServiceRegistry;

struct SettingsBinding {
    static void dependencies(ServiceRegistry &registry, int routeId, const QVariantMap &arguments);
};
