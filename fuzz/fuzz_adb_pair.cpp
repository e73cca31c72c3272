// The answer of `adb pair <host>:<port> <code>`, with a zero and a failing exit code.

#include "fuzz_check.h"

#include "adb/adb_pairing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString output = fuzz::text(data, size);
    for (const int exitCode : {0, 1}) {
        const AdbPairing result = parsePairOutput(output, exitCode);
        FUZZ_CHECK(fuzz::isOneLine(result.message));
        FUZZ_CHECK(!result.message.isEmpty() || result.status != AdbPairing::Failed);
        if (result.paired())
            FUZZ_CHECK(result.message.startsWith(QStringLiteral("Successfully paired to")));
        else
            FUZZ_CHECK(result.guid.isEmpty());
        // The guid names an mDNS service the program looks for later: one line, no bracket.
        FUZZ_CHECK(fuzz::isOneLine(result.guid) && !result.guid.contains(u']'));
    }
    return 0;
}
