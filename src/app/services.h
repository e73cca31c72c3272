#pragma once

#include "app/pelmora_app.h"
#include "router/router.h"
#include "utils/app_messenger.h"
#include "utils/window_manager.h"

#include <QObject>

class QQmlEngine;

// What the pages see of the application: its router, notices, window, theme and texts, as the
// QML singleton Services of the module Pelmora. Each QML engine makes its own; the application
// provides its objects to it before the root window loads. It is registered from here, the
// composition root, since the QML module sits on a lower floor. A page's controller is not here:
// each page gets its own as a property.
class Services : public QObject {
    Q_OBJECT
    Q_PROPERTY(Router *router READ router CONSTANT)
    Q_PROPERTY(AppMessenger *messenger READ messenger CONSTANT)
    Q_PROPERTY(WindowManager *windowManager READ windowManager CONSTANT)
    Q_PROPERTY(PelmoraApp *app READ app CONSTANT)
    Q_PROPERTY(QString siteAddress READ siteAddress CONSTANT)
public:
    // Made by the engine that uses it.
    explicit Services(QObject *parent = nullptr);

    // What the pages read; given once, before any page exists (the properties are constant).
    void provide(Router *router, AppMessenger *messenger, WindowManager *windowManager,
                 PelmoraApp *app);
    // This engine's own (registering the type in the process first, once).
    static Services *of(QQmlEngine &engine);

    Router *router() const { return _router; }
    AppMessenger *messenger() const { return _messenger; }
    WindowManager *windowManager() const { return _windowManager; }
    PelmoraApp *app() const { return _app; }
    QString siteAddress() const;

    // Opens a web address in the default browser; false when it could not.
    Q_INVOKABLE bool openUrl(const QString &address) const;

private:
    Router *_router = nullptr;
    AppMessenger *_messenger = nullptr;
    WindowManager *_windowManager = nullptr;
    PelmoraApp *_app = nullptr;
};
