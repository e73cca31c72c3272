#include "app_context.h"

#include "adb/adb_manager.h"
#include "app/app_pages.h"
#include "app/app_services.h"
#include "app/file_manager.h"
#include "app/pelmora_app.h"
#include "app/services.h"
#include "message/message.h"
#include "router/router.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "themes/desktop_appearance.h"
#include "utils/app_messenger.h"
#include "utils/logger.h"
#include "utils/process_runner.h"
#include "utils/service_registry.h"
#include "utils/ui_font.h"
#include "utils/version_info.h"
#include "utils/window_manager.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace {
// The text face and the window's icon, as the platform's own programs have them; the controls'
// style takes its font's families from the application's.
void applyPlatformLook()
{
    const QStringList families = uiFontFamilies(
        hostPlatform(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(),
        QFontDatabase::families());
    if (!families.isEmpty()) {
        QFont font = QGuiApplication::font();
        font.setFamilies(families);
        QGuiApplication::setFont(font);
    }
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/Pelmora/assets/images/app_icon.png")));
}
} // namespace

AppContext::AppContext() = default;

AppContext::~AppContext()
{
    // Running processes are stopped before the settings are flushed, and the log goes last so that
    // it includes what those steps logged. The store is null if startUp() never ran.
    stopRunningProcesses();
    if (_store)
        _store->waitForFlush();
    Logger::flush();
}

void AppContext::startUp()
{
    _windowManager = std::make_unique<WindowManager>();
    // From here on the close button only raises a close event; the home screen handles it.
    _windowManager->setPreventClose(true);

    Logger::init();
    Logger::installMessageHandler();

    _registry = std::make_unique<ServiceRegistry>();
    _registry->putValue(VersionInfo::current());

    const FileManager files;
    const QString adbPath = files.setupADB();
    const QString scrcpyPath = files.setupScrcpy();
    Logger::log(QStringLiteral("adb path: ") + adbPath);
    Logger::log(QStringLiteral("scrcpy path: ") + scrcpyPath);

    auto *adb = new ADBManager();
    adb->adbPath = adbPath;
    auto *scrcpy = new ScrcpyManager();
    scrcpy->scrcpyPath = scrcpyPath;
    _registry->putValue(adbPath, QStringLiteral("adbPath"));
    _registry->putValue(scrcpyPath, QStringLiteral("scrcpyPath"));
    _registry->put(adb, {}, true);
    _registry->put(scrcpy, {}, true);

    _store = std::make_unique<KeyValueStore>(KeyValueStore::defaultFilePath());
    _registry->lend(_windowManager.get());
    registerAppServices(*_registry, _store.get(), _windowManager.get());
}

bool AppContext::show(QQmlApplicationEngine &engine)
{
    _messenger = std::make_unique<AppMessenger>();
    _message = std::make_unique<Message>();
    _router = std::make_unique<Router>(_registry.get(), AppPages::routes());
    _appearance = std::make_unique<DesktopAppearance>();
    _app = std::make_unique<PelmoraApp>(_store.get(), _message.get(), _appearance.get());
    // What the bindings hand to the controllers they build.
    _registry->lend(_messenger.get());
    _registry->lend(_message.get());
    _registry->lend(_router.get());

    _app->build();
    applyPlatformLook();
    // Saving the settings redraws the whole application in the chosen language.
    connect(_message.get(), &Message::localeChanged, _app.get(), &PelmoraApp::build);
    connect(_message.get(), &Message::localeChanged, &engine, &QQmlEngine::retranslate);

    engine.addImportPath(QStringLiteral("qrc:/"));
    // The pages' view of the application belongs to this engine.
    Services *services = Services::of(engine);
    if (!services)
        return false;
    services->provide(_router.get(), _messenger.get(), _windowManager.get(), _app.get());
    engine.load(QUrl(QStringLiteral("qrc:/Pelmora/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return false;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return false;
    _windowManager->attach(window);
    _router->start(AppPages::initialRoute());
    // scrcpy's version is wanted by the first cast, not by the window: asked once the first frame
    // is up, so the question never delays it.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (ScrcpyManager *scrcpy = scrcpyManager())
                scrcpy->checkReadinessInBackground();
        },
        Qt::SingleShotConnection);
    return true;
}

ScrcpyManager *AppContext::scrcpyManager() const
{
    return _registry ? _registry->find<ScrcpyManager>() : nullptr;
}
