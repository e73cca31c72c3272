#include "splash_binding.h"

#include "modules/splash/splash_controller.h"

QVariantMap SplashBinding::dependencies(ServiceRegistry &registry, int routeId, const QVariantMap &)
{
    SplashController *controller = registry.put(new SplashController(), {}, false, routeId);
    return {{QStringLiteral("controller"), QVariant::fromValue(controller)}};
}
