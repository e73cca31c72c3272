// `scrcpy --list-encoders`: the pairs found, and their stored form read back as the cast does.

#include "fuzz_check.h"

#include "scrcpy/encoder_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString output =
        QString::fromLocal8Bit(reinterpret_cast<const char *>(data), qsizetype(size));
    const EncoderList list = parseEncoderList(output);
    for (const QList<CodecEncoderPair> *pairs : {&list.videoEncoders, &list.audioEncoders}) {
        for (const CodecEncoderPair &pair : *pairs) {
            FUZZ_CHECK(!pair.codec.isEmpty() && !pair.encoder.isEmpty());
            FUZZ_CHECK(fuzz::isOneLine(pair.encoder));
            // A choice is stored as its option label and split again at every cast: a pair
            // offered in the list must come back whole, or the cast drops the choice.
            const std::optional<CodecEncoderPair> back =
                CodecEncoderPair::fromOptionLabel(pair.optionLabel());
            FUZZ_CHECK(back && *back == pair);
        }
    }
    FUZZ_CHECK(list.videoOptions().size() == list.videoEncoders.size());
    (void)list.toString();

    // A stored label as a hand-edited settings file may hold it.
    if (const std::optional<CodecEncoderPair> pair = CodecEncoderPair::fromOptionLabel(output))
        FUZZ_CHECK(pair->codec == pair->codec.trimmed() &&
                   pair->encoder == pair->encoder.trimmed());
    return 0;
}
