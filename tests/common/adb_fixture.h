#pragma once

// One ADBManager whose adb is the tool double, with the log in a throw-away documents folder:
// the world of every test of the adb floor.

#include "bridge_fixture.h"

#include "utils/platform.h"

#include <QStringList>

#include <memory>

class ADBManager;
class DoubleSandbox;

class AdbFixture {
public:
    explicit AdbFixture(Platform platform = hostPlatform());
    ~AdbFixture();

    QStringList logLines() const { return bridge.logLines(); }

    BridgeFixture bridge;
    DoubleSandbox &box;
    std::unique_ptr<ADBManager> adb; // goes before the double's sandbox
};
