/*
 * Registers a tutorial controller, which starts at step 1, with the route's id and returns it for
 * the page.
 */
#include "tutorial_binding.h"

#include "modules/tutorial/tutorial_controller.h"

QVariantMap TutorialBinding::dependencies(ServiceRegistry &registry, int routeId,
                                          const QVariantMap &)
{
    TutorialController *controller = registry.put(new TutorialController(), {}, false, routeId);
    return {{QStringLiteral("controller"), QVariant::fromValue(controller)}};
}
