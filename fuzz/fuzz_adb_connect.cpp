// The answers of `adb connect`, `adb disconnect` and `adb tcpip` (stdout and stderr joined, as
// the program reads them), with a zero and a failing exit code.

#include "fuzz_check.h"

#include "adb/adb_output.h"

namespace {
// The message is adb's own words: one trimmed line of what it printed, or nothing.
void checkMessage(const AdbConnection &result, const QString &output)
{
    FUZZ_CHECK(fuzz::isOneLine(result.message));
    FUZZ_CHECK(result.message == result.message.trimmed());
    FUZZ_CHECK(output.contains(result.message));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString output = fuzz::text(data, size);

    const AdbConnection connect = parseConnectOutput(output);
    checkMessage(connect, output);
    if (connect.status == AdbConnection::Succeeded)
        FUZZ_CHECK(connect.message.startsWith(QStringLiteral("connected to")));
    if (connect.status == AdbConnection::AlreadyConnected)
        FUZZ_CHECK(connect.message.startsWith(QStringLiteral("already connected to")));

    for (const int exitCode : {0, 1}) {
        checkMessage(parseDisconnectOutput(output, exitCode), output);
        const AdbConnection tcpip = parseTcpIpOutput(output, exitCode);
        checkMessage(tcpip, output);
        FUZZ_CHECK(tcpip.status != AdbConnection::AlreadyConnected);
    }
    return 0;
}
