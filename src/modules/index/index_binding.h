#pragma once

#include <QVariantMap>

class IndexController;
class ServiceRegistry;
class SettingsController;

struct IndexBinding {
    static void dependencies(ServiceRegistry &registry, int routeId, const QVariantMap &arguments);
    // The settings page asks the home page to show its cast buttons.
    static void connectSettings(IndexController *index, SettingsController *settings);
};
