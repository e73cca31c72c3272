#include "index_binding.h"

#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"

void IndexBinding::dependencies(ServiceRegistry &registry, int, const QVariantMap &)
{
    // Both live for the rest of the run; a second opening of "/index" keeps the first pair.
    IndexController *index = registry.put(new IndexController(), {}, true);
    SettingsController *settings = registry.put(new SettingsController(), {}, true);
    connectSettings(index, settings);
}

void IndexBinding::connectSettings(IndexController *index, SettingsController *settings)
{
    QObject::connect(settings, &SettingsController::showCastRequested, index,
                     &IndexController::setShowCast, Qt::UniqueConnection);
}
