/*
 * Hands the registry a new tutorial controller under the given route id.
 */
#include "tutorial_binding.h"

#include "modules/tutorial/tutorial_controller.h"

void TutorialBinding::dependencies(ServiceRegistry &registry, int routeId, const QVariantMap &)
{
    registry.put(new TutorialController(), {}, false, routeId);
}
