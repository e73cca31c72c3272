/*
 * Points a new ADBManager at the double installed in the bridge's sandbox.
 */
#include "adb_fixture.h"

#include "adb/adb_manager.h"

AdbFixture::AdbFixture(Platform platform)
    : box(bridge.box), adb(std::make_unique<ADBManager>(platform))
{
    adb->adbPath = box.installAdb();
}

// Defined here because unique_ptr needs the complete ADBManager to delete it.
AdbFixture::~AdbFixture() = default;
