#include "index_binding.h"

#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"

void IndexBinding::dependencies(ServiceRegistry &registry, int, const QVariantMap &)
{
    // Both live for the rest of the run; a second opening of "/index" keeps the first pair.
    registry.put(new IndexController(), {}, true);
    registry.put(new SettingsController(), {}, true);
}
