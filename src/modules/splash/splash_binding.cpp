/*
 * Hands the registry a newly built splash controller with the route's id and returns the
 * registered one to the page.
 */
#include "splash_binding.h"

#include "modules/splash/splash_controller.h"
#include "utils/window_manager.h"

QVariantMap SplashBinding::dependencies(ServiceRegistry &registry, int routeId, const QVariantMap &)
{
    SplashController *controller =
        registry.put(new SplashController(registry.find<WindowManager>()), {}, false, routeId);
    return {{QStringLiteral("controller"), QVariant::fromValue(controller)}};
}
