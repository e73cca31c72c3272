#include "index_binding.h"

#include "modules/index/index_controller.h"

QVariantMap IndexBinding::dependencies(ServiceRegistry &registry, int, const QVariantMap &)
{
    // Lives for the rest of the run; a second opening of "/index" keeps the first one.
    IndexController *controller = registry.put(new IndexController(), {}, true);
    return {{QStringLiteral("controller"), QVariant::fromValue(controller)}};
}
