/*
 * Hands the registry a new splash controller under the given route id.
 */
#include "splash_binding.h"

#include "modules/splash/splash_controller.h"

void SplashBinding::dependencies(ServiceRegistry &registry, int routeId, const QVariantMap &)
{
    registry.put(new SplashController(), {}, false, routeId);
}
