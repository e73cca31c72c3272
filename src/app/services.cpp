#include "services.h"

#include "utils/product_info.h"
#include "utils/url_launcher.h"

#include <QQmlEngine>

Services::Services(QObject *parent) : QObject(parent) {}

void Services::provide(ServiceRegistry *registry, Router *router, AppMessenger *messenger,
                       WindowManager *windowManager, PelmoraApp *app, const QString &versionName)
{
    _registry = registry;
    _router = router;
    _messenger = messenger;
    _windowManager = windowManager;
    _app = app;
    _versionName = versionName;
    if (registry)
        connect(registry, &ServiceRegistry::changed, this, &Services::registryChanged);
}

Services *Services::of(QQmlEngine &engine)
{
    // The engine owns the one it asks for.
    static const int typeId = qmlRegisterSingletonType<Services>(
        "Pelmora", 1, 0, "Services", [](QQmlEngine *, QJSEngine *) { return new Services; });
    return engine.singletonInstance<Services *>(typeId);
}

IndexController *Services::index() const
{
    return !_registry ? nullptr : _registry->find<IndexController>();
}

SettingsController *Services::settings() const
{
    return !_registry ? nullptr : _registry->find<SettingsController>();
}

SplashController *Services::splash() const
{
    return !_registry ? nullptr : _registry->find<SplashController>();
}

TutorialController *Services::tutorial() const
{
    return !_registry ? nullptr : _registry->find<TutorialController>();
}

WifiConnectController *Services::wifiConnect() const
{
    return !_registry ? nullptr : _registry->find<WifiConnectController>();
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
