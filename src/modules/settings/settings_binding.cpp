#include "settings_binding.h"

#include "message/message.h"
#include "modules/settings/settings_controller.h"
#include "router/router.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/app_messenger.h"
#include "utils/service_registry.h"
#include "utils/version_info.h"

QVariantMap SettingsBinding::dependencies(ServiceRegistry &registry, int, const QVariantMap &)
{
    // Lives for the rest of the run: the home page's forwarding switches use it too, so the home
    // route builds it as well, and whichever comes first stays.
    SettingsController *controller = registry.find<SettingsController>();
    if (!controller) {
        const VersionInfo *version = registry.findValue<VersionInfo>();
        controller = registry.put(
            new SettingsController(registry.find<KeyValueStore>(), registry.find<LiveSettings>(),
                                   registry.find<ScrcpyManager>(), registry.find<Message>(),
                                   registry.find<AppMessenger>(), registry.find<Router>(),
                                   version ? version->versionName : QString()),
            {}, true);
    }
    return {{QStringLiteral("controller"), QVariant::fromValue(controller)}};
}
