// What `adb exec-out screencap -p` hands over. The input is stdout, then optionally the
// separator below and stderr.

#include "fuzz_check.h"

#include "adb/adb_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray separator("\n--stderr--\n");
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype at = input.indexOf(separator);
    const QByteArray out = at < 0 ? input : input.left(at);
    const QByteArray err = at < 0 ? QByteArray() : input.mid(at + separator.size());

    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    const ScreenCapture capture = parseScreenCapture(out, err);
    FUZZ_CHECK((capture.status == ScreenCapture::Png) == out.startsWith(signature));
    if (capture.status == ScreenCapture::Png)
        FUZZ_CHECK(capture.png == out); // byte for byte
    else
        FUZZ_CHECK(capture.png.isEmpty());
    FUZZ_CHECK((capture.status == ScreenCapture::Empty) == (out.isEmpty() && err.isEmpty()));
    FUZZ_CHECK(capture.status == ScreenCapture::Png || capture.status == ScreenCapture::Empty ||
               capture.status == ScreenCapture::NotPng);
    if (capture.status == ScreenCapture::NotPng) {
        // Shown in a notice: one readable line of bounded length.
        FUZZ_CHECK(!capture.detail.isEmpty() && capture.detail.size() <= 300);
        FUZZ_CHECK(fuzz::isOneLine(capture.detail));
        FUZZ_CHECK(!capture.detail.contains(QChar::ReplacementCharacter));
    }
    return 0;
}
