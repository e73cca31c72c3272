#pragma once

#include "router/route_names.h"

#include <QObject>
#include <QString>

// The route names for QML, so that no page spells one: `router.toNamed(Routes.settings)`. The
// QML module registers it as the singleton Routes.
class Routes : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString splash READ splash CONSTANT)
    Q_PROPERTY(QString index READ index CONSTANT)
    Q_PROPERTY(QString tutorial READ tutorial CONSTANT)
    Q_PROPERTY(QString wifiConnect READ wifiConnect CONSTANT)
    Q_PROPERTY(QString settings READ settings CONSTANT)
public:
    using QObject::QObject;

    static QString splash() { return RouteName::splash; }
    static QString index() { return RouteName::index; }
    static QString tutorial() { return RouteName::tutorial; }
    static QString wifiConnect() { return RouteName::wifiConnect; }
    static QString settings() { return RouteName::settings; }
};
