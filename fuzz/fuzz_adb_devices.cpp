// `adb devices -l`: the device listing and the row states, and a listed model as it becomes
// part of a screenshot's or recording's file name.

#include "fuzz_check.h"

#include "adb/adb_output.h"
#include "utils/file_names.h"

#include <QRegularExpression>

namespace {
bool hasBlank(const QString &s)
{
    static const QRegularExpression blank(QStringLiteral("\\s"));
    return s.contains(blank);
}

bool isSafeStem(const QString &stem)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return safe.match(stem).hasMatch() && !stem.startsWith(u'.');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString output = fuzz::text(data, size);

    for (const ConnectInfo &device : parseDevicesOutput(output)) {
        // A serial is passed to adb as one argument after -s: never empty, never blank.
        FUZZ_CHECK(!device.serial.isEmpty() && !hasBlank(device.serial));
        FUZZ_CHECK(!hasBlank(device.model));
        FUZZ_CHECK(device.supportsWiFi == !isAddressSerial(device.serial));
        FUZZ_CHECK(isSafeStem(safeFileStem(device.model)));
    }

    const QMap<QString, QString> states = parseDeviceStates(output);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        FUZZ_CHECK(!it.key().isEmpty() && !hasBlank(it.key()));
        FUZZ_CHECK(!it.value().isEmpty() && !hasBlank(it.value()));
    }

    // Any text of the listing may end up as a model: the file name stays inside its folder.
    FUZZ_CHECK(isSafeStem(safeFileStem(output)));
    return 0;
}
