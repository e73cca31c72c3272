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

#include "utils/service_registry.h"

#include <QObject>
#include <QPointer>

class QQmlEngine;

// What the pages see of the application: its router, notices, window, theme and texts, as the
// QML singleton Services of the module Pelmora. Each QML engine makes its own; the application
// provides its objects to it before the root window loads. It is registered from here, the
// composition root, since the QML module sits on a lower floor. The controller properties are
// going: the pages get their controller as a property of their own.
class Services : public QObject {
    Q_OBJECT
    Q_PROPERTY(Router *router READ router CONSTANT)
    Q_PROPERTY(AppMessenger *messenger READ messenger CONSTANT)
    Q_PROPERTY(WindowManager *windowManager READ windowManager CONSTANT)
    Q_PROPERTY(PelmoraApp *app READ app CONSTANT)
    // To be removed once no page reads them.
    Q_PROPERTY(IndexController *index READ index NOTIFY registryChanged)
    Q_PROPERTY(SettingsController *settings READ settings NOTIFY registryChanged)
    Q_PROPERTY(SplashController *splash READ splash NOTIFY registryChanged)
    Q_PROPERTY(TutorialController *tutorial READ tutorial NOTIFY registryChanged)
    Q_PROPERTY(WifiConnectController *wifiConnect READ wifiConnect NOTIFY registryChanged)
    Q_PROPERTY(QString versionName READ versionName CONSTANT)
    Q_PROPERTY(QString siteName READ siteName CONSTANT)
    Q_PROPERTY(QString siteAddress READ siteAddress CONSTANT)
public:
    // Made by the engine that uses it.
    explicit Services(QObject *parent = nullptr);

    // What the pages read; given once, before any page exists (the properties are constant).
    void provide(ServiceRegistry *registry, Router *router, AppMessenger *messenger,
                 WindowManager *windowManager, PelmoraApp *app, const QString &versionName);
    // This engine's own (registering the type in the process first, once).
    static Services *of(QQmlEngine &engine);

    Router *router() const { return _router; }
    AppMessenger *messenger() const { return _messenger; }
    WindowManager *windowManager() const { return _windowManager; }
    PelmoraApp *app() const { return _app; }
    IndexController *index() const;
    SettingsController *settings() const;
    SplashController *splash() const;
    TutorialController *tutorial() const;
    WifiConnectController *wifiConnect() const;
    QString versionName() const { return _versionName; }
    QString siteName() const;
    QString siteAddress() const;

    // Opens a web address in the default browser; false when it could not.
    Q_INVOKABLE bool openUrl(const QString &address) const;

Q_SIGNALS:
    void registryChanged();

private:
    QPointer<ServiceRegistry> _registry;
    Router *_router = nullptr;
    AppMessenger *_messenger = nullptr;
    WindowManager *_windowManager = nullptr;
    PelmoraApp *_app = nullptr;
    QString _versionName;
};
