#pragma once

#include "router/route.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class ServiceRegistry;

// Named navigation over one stack of pages. The window's StackView follows the requests this
// object emits; every page gets its route's id and the router among its properties, and
// route-scoped controllers go when their page has been removed.
class Router : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY currentRouteChanged)
public:
    // Values of the transition passed to the page stack.
    enum Transition { TransitionDefault, TransitionNone, TransitionSlideUp };
    Q_ENUM(Transition)

    Router(ServiceRegistry *registry, QList<RouteDefinition> routes, QObject *parent = nullptr);

    QString currentRoute() const;
    QStringList stack() const;

    // Opens the first route.
    void start(const QString &initialRoute);
    // Opens a route on top of the current one.
    Q_INVOKABLE void toNamed(const QString &name, const QVariantMap &arguments = {});
    // Replaces the current route by "/index"; nothing when "/index" is current already.
    Q_INVOKABLE void offToIndex();
    // Closes the top route.
    Q_INVOKABLE void back();
    // The page stack reports a page it has destroyed.
    Q_INVOKABLE void pageRemoved(int routeId);

Q_SIGNALS:
    void pushRequested(const QUrl &page, const QVariantMap &properties, int transition);
    void replaceRequested(const QUrl &page, const QVariantMap &properties, int transition);
    void popRequested();
    void currentRouteChanged();

private:
    struct Entry {
        QString name;
        int id;
    };
    // Runs the route's binding and returns the page's properties, or an empty map when the
    // route does not exist.
    QVariantMap open(const QString &name, const QVariantMap &arguments, int *transition);

    const RouteDefinition *find(const QString &name) const;

    ServiceRegistry *_registry;
    QList<RouteDefinition> _routes;
    QList<Entry> _stack;
    int _nextId = 0;
};
