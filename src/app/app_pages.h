#pragma once

#include "router/route.h"

#include <QList>

// The program's route table: each screen's page, binding and transition.
class AppPages {
public:
    AppPages() = delete;

    static QString initialRoute();
    // Built once, on first use.
    static const QList<RouteDefinition> &routes();
};
