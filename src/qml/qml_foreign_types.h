#pragma once

#include "router/router.h"
#include "router/routes.h"

#include <QObject>
#include <QtQmlIntegration>

// Types of lower floors that QML names (an enum it reads, a singleton, a property's type). The
// floors below the screens know nothing of the QML module, so their types are registered here,
// where the module is. Types QML only reaches as property values need no registration.

struct RouterForQml {
    Q_GADGET
    QML_FOREIGN(Router)
    QML_NAMED_ELEMENT(Router)
    QML_UNCREATABLE("Provided by the application")
};

struct RoutesForQml {
    Q_GADGET
    QML_FOREIGN(Routes)
    QML_NAMED_ELEMENT(Routes)
    QML_SINGLETON
};
