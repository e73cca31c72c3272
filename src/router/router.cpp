/*
 * Keeps the stack of open routes as names with ids, and asks for pages to be pushed, replaced or
 * popped through signals. open() looks a route up, runs its binding against the registry and
 * records the entry; its callers then send the page request. Leaving takes two steps: the entry
 * goes from the stack at once, while the route's services are removed when pageRemoved() brings
 * its id.
 */
#include "router.h"

#include "router/route_names.h"
#include "utils/logger.h"
#include "utils/service_registry.h"

namespace {

int toQmlTransition(RouteTransition transition)
{
    switch (transition) {
    case RouteTransition::None:
        return Router::TransitionNone;
    case RouteTransition::SlideUp:
        return Router::TransitionSlideUp;
    case RouteTransition::Default:
        break;
    }
    return Router::TransitionDefault;
}
} // namespace

Router::Router(ServiceRegistry *registry, QList<RouteDefinition> routes, QObject *parent)
    : QObject(parent), _registry(registry), _routes(std::move(routes))
{
}

QString Router::currentRoute() const
{
    return _stack.isEmpty() ? QString() : _stack.last().name;
}

QStringList Router::stack() const
{
    QStringList names;
    for (const Entry &entry : _stack)
        names << entry.name;
    return names;
}

QVariantMap Router::open(const QString &name, const QVariantMap &arguments, int *transition)
{
    const RouteDefinition *route = find(name);
    if (!route) {
        debugPrint(QStringLiteral("Unknown route: ") + name);
        return {};
    }
    // Each opening gets its own id, so two openings of one route keep their services apart.
    const int id = ++_nextId;
    QVariantMap properties = route->binding(*_registry, id, arguments);
    // The page hands its route back through these when it goes (RoutePage.qml).
    properties.insert(QStringLiteral("routeId"), id);
    properties.insert(QStringLiteral("router"), QVariant::fromValue(this));
    *transition = toQmlTransition(route->transition);
    // Added after the binding has run, so during the binding currentRoute() still names the route
    // below.
    _stack.append({name, id});
    return properties;
}

const RouteDefinition *Router::find(const QString &name) const
{
    for (const RouteDefinition &route : _routes) {
        if (route.name == name)
            return &route;
    }
    return nullptr;
}

void Router::start(const QString &initialRoute)
{
    toNamed(initialRoute);
}

void Router::toNamed(const QString &name, const QVariantMap &arguments)
{
    int transition = TransitionDefault;
    const QVariantMap properties = open(name, arguments, &transition);
    // Empty means an unknown route, since open() puts routeId and router into the map of a known
    // one.
    if (properties.isEmpty())
        return;
    Q_EMIT pushRequested(find(name)->page, properties, transition);
    Q_EMIT currentRouteChanged();
}

void Router::offToIndex()
{
    const QString &index = RouteName::index;
    if (currentRoute() == index)
        return;
    if (_stack.isEmpty()) {
        toNamed(index);
        return;
    }
    // Only the top entry gives way: "/", "/tutorial" becomes "/", "/index".
    _stack.removeLast();
    int transition = TransitionDefault;
    const QVariantMap properties = open(index, {}, &transition);
    Q_EMIT replaceRequested(find(index)->page, properties, transition);
    Q_EMIT currentRouteChanged();
}

void Router::back()
{
    // The last remaining page is not popped, so back() does nothing there.
    if (_stack.size() < 2)
        return;
    _stack.removeLast();
    Q_EMIT popRequested();
    Q_EMIT currentRouteChanged();
}

void Router::pageRemoved(int routeId)
{
    _registry->removeRoute(routeId);
}
