#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class ServiceRegistry;

enum class RouteTransition { Default, None, SlideUp };

// What opening a route registers: the screen's controller, scoped to routeId unless permanent,
// built with what it needs from the registry. Returns the page's properties (its controller).
using RouteBinding = std::function<QVariantMap(ServiceRegistry &registry, int routeId,
                                               const QVariantMap &arguments)>;

struct RouteDefinition {
    QString name;
    QUrl page;
    RouteBinding binding;
    RouteTransition transition;
};
