// scrcpy's `--version` answer and the output of a cast that ended (its error line).

#include "fuzz_check.h"

#include "scrcpy/scrcpy_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString output = fuzz::text(data, size);

    const std::optional<QVersionNumber> version = parseScrcpyVersion(output);
    if (version) {
        FUZZ_CHECK(version->segmentCount() >= 2 && version->segmentCount() <= 3);
        for (const int segment : version->segments())
            FUZZ_CHECK(segment >= 0);
        // The version is read from the first line only.
        FUZZ_CHECK(output.section(u'\n', 0, 0).contains(QStringLiteral("scrcpy")));
    }
    const ScrcpyReadiness readiness = scrcpyReadiness(version);
    FUZZ_CHECK(readiness.allowsCast() || readiness.status == ScrcpyReadiness::TooOld);
    FUZZ_CHECK(readiness.found.isEmpty() == !version);

    const QString reason = castFailureReason(output);
    FUZZ_CHECK(fuzz::isOneLine(reason) && reason == reason.trimmed());
    FUZZ_CHECK(output.contains(reason));
    FUZZ_CHECK(reason.isEmpty() == output.trimmed().isEmpty());
    return 0;
}
