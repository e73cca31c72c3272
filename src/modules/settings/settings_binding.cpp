#include "settings_binding.h"

#include "modules/settings/settings_controller.h"

QVariantMap SettingsBinding::dependencies(ServiceRegistry &registry, int, const QVariantMap &)
{
    // Lives for the rest of the run: the home page's forwarding switches use it too, so the home
    // route registers it as well, and whichever comes first stays.
    SettingsController *controller = registry.put(new SettingsController(), {}, true);
    return {{QStringLiteral("controller"), QVariant::fromValue(controller)}};
}
