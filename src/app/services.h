/*
 * Declares the QML singleton through which pages reach the application's objects. The fixed
 * services are handed in at construction and exposed as CONSTANT properties, while the controllers
 * are looked up at each read and share one change signal. A Services must have been constructed
 * before QML first asks for the singleton, because create() returns the existing object.
 */
#pragma once

#include "app/pelmora_app.h"
#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"
#include "modules/splash/splash_controller.h"
#include "modules/tutorial/tutorial_controller.h"
#include "modules/wifi_connect/wifi_connect_controller.h"
#include "router/router.h"
#include "utils/app_messenger.h"
#include "utils/window_manager.h"

#include <QObject>
#include <QtQmlIntegration>

// These appear as plain pointers or references, so naming them is enough. The property types are
// included in full because Qt's meta-type system needs complete types behind pointer properties.
class QQmlEngine;
class QJSEngine;
class ServiceRegistry;

// What the pages see of the service registry: the application's services and the controllers
// that the routes have registered (null while none is).
class Services : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Router *router READ router CONSTANT)
    Q_PROPERTY(AppMessenger *messenger READ messenger CONSTANT)
    Q_PROPERTY(WindowManager *windowManager READ windowManager CONSTANT)
    Q_PROPERTY(PelmoraApp *app READ app CONSTANT)
    Q_PROPERTY(IndexController *index READ index NOTIFY registryChanged)
    Q_PROPERTY(SettingsController *settings READ settings NOTIFY registryChanged)
    Q_PROPERTY(SplashController *splash READ splash NOTIFY registryChanged)
    Q_PROPERTY(TutorialController *tutorial READ tutorial NOTIFY registryChanged)
    Q_PROPERTY(WifiConnectController *wifiConnect READ wifiConnect NOTIFY registryChanged)
    Q_PROPERTY(QString versionName READ versionName CONSTANT)
    Q_PROPERTY(QString siteName READ siteName CONSTANT)
    Q_PROPERTY(QString siteAddress READ siteAddress CONSTANT)
public:
    Services(ServiceRegistry *registry, Router *router, AppMessenger *messenger,
             WindowManager *windowManager, PelmoraApp *app, QObject *parent = nullptr);
    ~Services() override;

    // The QML engine calls this static function to get the singleton, as the constructor needs
    // arguments that the engine cannot supply.
    static Services *create(QQmlEngine *, QJSEngine *);

    Router *router() const { return _router; }
    AppMessenger *messenger() const { return _messenger; }
    WindowManager *windowManager() const { return _windowManager; }
    PelmoraApp *app() const { return _app; }
    IndexController *index() const;
    SettingsController *settings() const;
    SplashController *splash() const;
    TutorialController *tutorial() const;
    WifiConnectController *wifiConnect() const;
    QString versionName() const;
    QString siteName() const;
    QString siteAddress() const;

    // Opens a web address in the default browser; false when it could not.
    Q_INVOKABLE bool openUrl(const QString &address) const;

Q_SIGNALS:
    // Shared by the five controller properties: one registry change makes QML read all of them
    // again, including those that stayed the same.
    void registryChanged();

private:
    // Borrowed pointers, not deleted here, so the objects must outlive this one. AppContext
    // declares its Services last, which makes it the first member to be destroyed.
    ServiceRegistry *_registry;
    Router *_router;
    AppMessenger *_messenger;
    WindowManager *_windowManager;
    PelmoraApp *_app;
};
