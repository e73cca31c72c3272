#include "service_registry.h"

ServiceRegistry::ServiceRegistry(QObject *parent) : QObject(parent) {}

ServiceRegistry::~ServiceRegistry() {}

void ServiceRegistry::removeRoute(int routeId)
{
    bool removed = false;
    for (auto it = _objects.begin(); it != _objects.end();) {
        if (!it->second.permanent && it->second.routeId == routeId) {
            QObject *object = it->second.object;
            // Erased first, so find() no longer returns the object while onClose() runs.
            it = _objects.erase(it);
            if (auto *controller = qobject_cast<Controller *>(object))
                controller->onClose();
            object->deleteLater();
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        Q_EMIT changed();
}
