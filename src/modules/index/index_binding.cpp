#include "index_binding.h"

#include "modules/index/index_controller.h"

void IndexBinding::dependencies(ServiceRegistry &registry, int, const QVariantMap &)
{
    // Lives for the rest of the run; a second opening of "/index" keeps the first one.
    registry.put(new IndexController(), {}, true);
}
