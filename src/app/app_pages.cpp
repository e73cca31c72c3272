#include "app_pages.h"

#include "modules/index/index_binding.h"
#include "modules/settings/settings_binding.h"
#include "modules/splash/splash_binding.h"
#include "modules/tutorial/tutorial_binding.h"
#include "modules/wifi_connect/wifi_connect_binding.h"
#include "router/route_names.h"

namespace {
// The home page shows the settings' forwarding switches, so its route registers the settings
// controller beside its own.
QVariantMap homeDependencies(ServiceRegistry &registry, int routeId, const QVariantMap &arguments)
{
    QVariantMap properties = IndexBinding::dependencies(registry, routeId, arguments);
    properties.insert(QStringLiteral("settings"),
                      SettingsBinding::dependencies(registry, routeId, arguments)
                          .value(QStringLiteral("controller")));
    return properties;
}

// Page names are Latin-1 without folder or ending: "SplashPage" becomes
// qrc:/Pelmora/SplashPage.qml.
QUrl page(const char *name)
{
    return QUrl(QStringLiteral("qrc:/Pelmora/") + QLatin1String(name) + QStringLiteral(".qml"));
}
} // namespace

QString AppPages::initialRoute()
{
    return RouteName::splash;
}

const QList<RouteDefinition> &AppPages::routes()
{
    static const QList<RouteDefinition> table{
        {RouteName::splash, page("SplashPage"), &SplashBinding::dependencies,
         RouteTransition::Default},
        {RouteName::index, page("IndexPage"), &homeDependencies, RouteTransition::None},
        {RouteName::tutorial, page("TutorialPage"), &TutorialBinding::dependencies,
         RouteTransition::SlideUp},
        {RouteName::wifiConnect, page("WifiConnectPage"), &WifiConnectBinding::dependencies,
         RouteTransition::SlideUp},
        {RouteName::settings, page("SettingsPage"), &SettingsBinding::dependencies,
         RouteTransition::SlideUp},
    };
    return table;
}
