#pragma once

// One test's world for the adb and scrcpy wrappers and the home controller: the tool double,
// the log in a throw-away documents folder and, on request, the registry and store that the
// controllers look up, with both wrappers registered against the double.

#include "double_sandbox.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ADBManager;
class KeyValueStore;
class ScrcpyManager;
class ServiceRegistry;

class BridgeFixture {
public:
    // Whether the debug print goes to the log, as in the application, or stays with QtTest
    // (for tests that expect messages with QTest::ignoreMessage).
    enum DebugPrint { DebugPrintToLog, DebugPrintToTest };

    explicit BridgeFixture(DebugPrint debugPrint = DebugPrintToLog);
    ~BridgeFixture();

    QString documents() const { return _docs.path(); }
    QStringList logLines() const;

    // Registry and store become the current ones; ADBManager and ScrcpyManager are registered
    // with the double installed as adb and scrcpy, and the app-wide services beside them.
    void registerServices();

    DoubleSandbox box;
    std::unique_ptr<ServiceRegistry> registry;
    std::unique_ptr<KeyValueStore> store;
    ADBManager *adb = nullptr;
    ScrcpyManager *scrcpy = nullptr;

private:
    QTemporaryDir _docs;
};
