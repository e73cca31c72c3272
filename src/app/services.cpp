#include "services.h"

#include "utils/product_info.h"
#include "utils/url_launcher.h"

#include <QQmlEngine>

Services::Services(QObject *parent) : QObject(parent) {}

void Services::provide(Router *router, AppMessenger *messenger, WindowManager *windowManager,
                       PelmoraApp *app)
{
    _router = router;
    _messenger = messenger;
    _windowManager = windowManager;
    _app = app;
}

Services *Services::of(QQmlEngine &engine)
{
    // The engine owns the one it asks for.
    static const int typeId = qmlRegisterSingletonType<Services>(
        "Pelmora", 1, 0, "Services", [](QQmlEngine *, QJSEngine *) { return new Services; });
    return engine.singletonInstance<Services *>(typeId);
}

QString Services::siteAddress() const
{
    return QStringLiteral(PELMORA_SITE_ADDRESS);
}

bool Services::openUrl(const QString &address) const
{
    return launchUrl(QUrl(address));
}
