/*
 * Sets up the tool double and the log for one test, and adds the registry, the store and both
 * wrappers only when registerServices() is called. Until then `adb` and `scrcpy` stay null.
 */
#include "bridge_fixture.h"

#include "log_capture.h"

#include "adb/adb_manager.h"
#include "app/app_services.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "utils/logger.h"
#include "utils/platform.h"
#include "utils/process_runner.h"
#include "utils/service_registry.h"

BridgeFixture::BridgeFixture(DebugPrint debugPrint) : box(QStringLiteral(TOOL_DOUBLE_PATH))
{
    box.applyToCurrentProcess();
    if (debugPrint == DebugPrintToLog) {
        captureLog(documents());
    } else {
        // The log file is still created here, but without captureLog().
        Logger::initWithDocumentsFolder(documents());
        Logger::createLogFile();
    }
}

BridgeFixture::~BridgeFixture()
{
    stopRunningProcesses(); // children of waits the test left behind (a hung double)
    // The registry goes before the store, because registerAppServices() was handed a raw pointer
    // to the store.
    registry.reset();
    store.reset();
    Logger::flush();
}

QStringList BridgeFixture::logLines() const
{
    return logMessages(documents());
}

void BridgeFixture::registerServices()
{
    registry = std::make_unique<ServiceRegistry>();
    store = std::make_unique<KeyValueStore>(documents() + QStringLiteral("/settings.json"));
    adb = registry->put(new ADBManager(hostPlatform()), {}, true);
    adb->adbPath = box.installAdb();
    scrcpy = registry->put(new ScrcpyManager(hostPlatform()), {}, true);
    scrcpy->scrcpyPath = box.installScrcpy();
    // Comes last because it needs both the registry and the store.
    registerAppServices(*registry, store.get());
}
