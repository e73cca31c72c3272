#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QQmlApplicationEngine;
class ServiceRegistry;
class WindowManager;
class AppMessenger;
class Message;
class KeyValueStore;
class Router;
class PelmoraApp;
class DesktopAppearance;
class ScrcpyManager;

// Composes the application's services in start-up order and shows the root window.
class AppContext : public QObject {
    Q_OBJECT
public:
    AppContext();
    ~AppContext() override;

    // Everything up to the store, in order.
    void startUp();
    // Loads the root window and opens the initial route. False when the window did not load.
    bool show(QQmlApplicationEngine &engine);

    ServiceRegistry *registry() const { return _registry.get(); }
    WindowManager *windowManager() const { return _windowManager.get(); }
    AppMessenger *messenger() const { return _messenger.get(); }
    Message *message() const { return _message.get(); }
    KeyValueStore *store() const { return _store.get(); }
    Router *router() const { return _router.get(); }
    PelmoraApp *app() const { return _app.get(); }
    DesktopAppearance *appearance() const { return _appearance.get(); }
    ScrcpyManager *scrcpyManager() const;

private:
    std::unique_ptr<WindowManager> _windowManager;
    std::unique_ptr<AppMessenger> _messenger;
    std::unique_ptr<Message> _message;
    std::unique_ptr<ServiceRegistry> _registry;
    std::unique_ptr<KeyValueStore> _store;
    std::unique_ptr<Router> _router;
    std::unique_ptr<DesktopAppearance> _appearance;
    std::unique_ptr<PelmoraApp> _app;
};
