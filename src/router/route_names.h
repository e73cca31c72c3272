#pragma once

#include <QString>

// The program's routes by name. The route table (app/app_pages) gives each its page and binding;
// everything else that navigates names a route through these.
namespace RouteName {
inline const QString splash = QStringLiteral("/");
inline const QString index = QStringLiteral("/index");
inline const QString tutorial = QStringLiteral("/tutorial");
inline const QString wifiConnect = QStringLiteral("/wifi_connect");
inline const QString settings = QStringLiteral("/settings");
} // namespace RouteName
