/*
 * Builds the route table that ties a path to a page address, a function that registers the
 * controllers the page uses, and a transition. Callers share one table by reference, so the
 * addresses are put together a single time.
 */
#include "app_pages.h"

#include "modules/index/index_binding.h"
#include "modules/settings/settings_binding.h"
#include "modules/splash/splash_binding.h"
#include "modules/tutorial/tutorial_binding.h"
#include "modules/wifi_connect/wifi_connect_binding.h"

namespace {
// The home page shows the settings' forwarding switches, so its route registers the settings
// controller beside its own.
void homeDependencies(ServiceRegistry &registry, int routeId, const QVariantMap &arguments)
{
    IndexBinding::dependencies(registry, routeId, arguments);
    SettingsBinding::dependencies(registry, routeId, arguments);
}

// Page names are Latin-1 without folder or ending: "SplashPage" becomes
// qrc:/Pelmora/SplashPage.qml.
QUrl page(const char *name)
{
    return QUrl(QStringLiteral("qrc:/Pelmora/") + QLatin1String(name) + QStringLiteral(".qml"));
}
} // namespace

const QList<RouteDefinition> &AppPages::routes()
{
    // A function-local static is filled on the first call, and C++ makes that safe between
    // threads. The reference handed out stays valid until the program exits.
    static const QList<RouteDefinition> table{
        {QStringLiteral("/"), page("SplashPage"), &SplashBinding::dependencies,
         RouteTransition::Default},
        {QStringLiteral("/index"), page("IndexPage"), &homeDependencies, RouteTransition::None},
        {QStringLiteral("/tutorial"), page("TutorialPage"), &TutorialBinding::dependencies,
         RouteTransition::SlideUp},
        {QStringLiteral("/wifi_connect"), page("WifiConnectPage"),
         &WifiConnectBinding::dependencies, RouteTransition::SlideUp},
        {QStringLiteral("/settings"), page("SettingsPage"), &SettingsBinding::dependencies,
         RouteTransition::SlideUp},
    };
    return table;
}
