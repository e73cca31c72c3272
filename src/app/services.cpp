/*
 * Gives QML one object that looks controllers up in the registry at each read and hands on the
 * registry's change signal, so bindings pick up a controller once it is registered. The object is
 * built in C++ and kept in a file-level pointer, from which create() serves it to the QML engine.
 */
#include "services.h"

#include "utils/product_info.h"
#include "utils/service_registry.h"
#include "utils/url_launcher.h"
#include "utils/version_info.h"

#include <QJSEngine>

namespace {
Services *currentServices = nullptr;
}

Services::Services(ServiceRegistry *registry, Router *router, AppMessenger *messenger,
                   WindowManager *windowManager, PelmoraApp *app, QObject *parent)
    : QObject(parent), _registry(registry), _router(router), _messenger(messenger),
      _windowManager(windowManager), _app(app)
{
    currentServices = this;
    connect(registry, &ServiceRegistry::changed, this, &Services::registryChanged);
}

Services::~Services()
{
    // A newer Services may have taken the pointer over; it is cleared only while it still names
    // this one.
    if (currentServices == this)
        currentServices = nullptr;
}

Services *Services::create(QQmlEngine *, QJSEngine *)
{
    // C++ owns this object. Without the call the engine would take ownership of the singleton and
    // delete it.
    QJSEngine::setObjectOwnership(currentServices, QJSEngine::CppOwnership);
    return currentServices;
}

IndexController *Services::index() const
{
    return _registry->find<IndexController>();
}

SettingsController *Services::settings() const
{
    return _registry->find<SettingsController>();
}

SplashController *Services::splash() const
{
    return _registry->find<SplashController>();
}

TutorialController *Services::tutorial() const
{
    return _registry->find<TutorialController>();
}

WifiConnectController *Services::wifiConnect() const
{
    return _registry->find<WifiConnectController>();
}

QString Services::versionName() const
{
    // The property is CONSTANT, so the version has to be registered before a page first reads it;
    // until then the text is empty.
    const VersionInfo *info = _registry->findValue<VersionInfo>();
    return info ? info->versionName : QString();
}

QString Services::siteName() const
{
    return QStringLiteral(PELMORA_SITE_NAME);
}

QString Services::siteAddress() const
{
    return QStringLiteral(PELMORA_SITE_ADDRESS);
}

bool Services::openUrl(const QString &address) const
{
    return launchUrl(QUrl(address));
}
