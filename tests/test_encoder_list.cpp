/*
 * Checks the parser that turns scrcpy's encoder listing into codec and encoder pairs, and the text
 * forms made from those pairs. Sample listings in quoted and bare style are parsed and compared
 * with pair lists in printed order. Malformed lines have to vanish without a trace rather than
 * yield half a pair. The text tests reuse a parsed listing, so they depend on the parser, and the
 * last one checks that an option label can be split back into its pair.
 */
#include "scrcpy/encoder_list.h"

#include <QtTest>

using Pairs = QList<CodecEncoderPair>;
// Makes the pair list known to QMetaType, through which the data table stores its columns and
// QFETCH reads them.
Q_DECLARE_METATYPE(Pairs)

namespace {
// What scrcpy 2.0 and older print: names in single quotes.
const QString quotedListing =
    QStringLiteral("scrcpy 2.0 <https://github.com/Genymobile/scrcpy>\n"
                   "/usr/local/share/scrcpy/scrcpy-server: 1 file pushed, 0 skipped.\n"
                   "[server] INFO: Device: [samsung] samsung SM-A525F (Android 13)\n"
                   "[server] INFO: List of video encoders:\n"
                   "    --video-codec=h264 --video-encoder='OMX.qcom.video.encoder.avc'\n"
                   "    --video-codec=h264 --video-encoder='c2.android.avc.encoder'\n"
                   "    --video-codec=h265 --video-encoder='OMX.qcom.video.encoder.hevc'\n"
                   "[server] INFO: List of audio encoders:\n"
                   "    --audio-codec=opus --audio-encoder='c2.android.opus.encoder'\n"
                   "    --audio-codec=aac --audio-encoder='c2.android.aac.encoder'\n");

// What scrcpy 3.x prints: bare names, padded, with markers after them.
const QString bareListing = QStringLiteral(
    "scrcpy 3.1 <https://github.com/Genymobile/scrcpy>\n"
    "INFO: ADB device found:\n"
    "INFO:     -->   (usb)  R58M123ABC                      device  SM_A525F\n"
    "[server] INFO: Device: [samsung] samsung SM-A525F (Android 14)\n"
    "[server] INFO: List of video encoders:\n"
    "    --video-codec=h264 --video-encoder=c2.qti.avc.encoder         (hw) [vendor]\n"
    "    --video-codec=h264 --video-encoder=OMX.qcom.video.encoder.avc (hw) [vendor] (alias for "
    "c2.qti.avc.encoder)\n"
    "    --video-codec=h264 --video-encoder=c2.android.avc.encoder     (sw)\n"
    "    --video-codec=av1 --video-encoder=c2.android.av1.encoder      (sw)\n"
    "[server] INFO: List of audio encoders:\n"
    "    --audio-codec=opus --audio-encoder=c2.android.opus.encoder    (sw)\n"
    "    --audio-codec=aac --audio-encoder=c2.android.aac.encoder      (sw)\n"
    "    --audio-codec=flac --audio-encoder=c2.android.flac.encoder    (sw)\n");

// Takes its own copy, since replace() works in place and the shared listings must stay as they
// are. The text must hold bare line feeds only, or an existing CRLF would get a second carriage
// return.
QString crlf(QString text)
{
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// The order follows the listing and both h264 entries stay: pairs are neither sorted nor grouped
// by codec.
const Pairs quotedVideo{{"h264", "OMX.qcom.video.encoder.avc"},
                        {"h264", "c2.android.avc.encoder"},
                        {"h265", "OMX.qcom.video.encoder.hevc"}};
const Pairs quotedAudio{{"opus", "c2.android.opus.encoder"}, {"aac", "c2.android.aac.encoder"}};
// Four entries for four lines: the alias line counts under its own OMX name, and the name inside
// its parentheses adds nothing.
const Pairs bareVideo{{"h264", "c2.qti.avc.encoder"},
                      {"h264", "OMX.qcom.video.encoder.avc"},
                      {"h264", "c2.android.avc.encoder"},
                      {"av1", "c2.android.av1.encoder"}};
const Pairs bareAudio{{"opus", "c2.android.opus.encoder"},
                      {"aac", "c2.android.aac.encoder"},
                      {"flac", "c2.android.flac.encoder"}};
} // namespace

// Encoder discovery's records: the listing parser and their text forms.
class TestEncoderList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesListings_data();
    void parsesListings();
    void textForms();
    void optionLabelsSplitBack();
};

void TestEncoderList::parsesListings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Pairs>("video");
    QTest::addColumn<Pairs>("audio");

    // No output and an error message both give two empty lists, so the parser has no separate
    // failure result.
    QTest::newRow("empty output") << QString() << Pairs{} << Pairs{};
    QTest::newRow("no device") << QStringLiteral("ERROR: Could not find any ADB device\n")
                               << Pairs{} << Pairs{};
    QTest::newRow("quoted names") << quotedListing << quotedVideo << quotedAudio;
    QTest::newRow("quoted names, CRLF") << crlf(quotedListing) << quotedVideo << quotedAudio;
    QTest::newRow("bare names with markers") << bareListing << bareVideo << bareAudio;
    QTest::newRow("bare names with markers, CRLF") << crlf(bareListing) << bareVideo << bareAudio;
    // The carriage return directly follows the name here and must not become part of it. In the
    // padded listing blanks stand between them, so that row would not show the mistake.
    QTest::newRow("bare name ending the line, CRLF")
        << QStringLiteral("    --video-codec=h265 --video-encoder=c2.qti.hevc.encoder\r\n")
        << Pairs{{"h265", "c2.qti.hevc.encoder"}} << Pairs{};
    // Neither an indent nor a line end is needed, and codec and encoder may have the same name.
    QTest::newRow("bare name ending the text")
        << QStringLiteral("--audio-codec=raw --audio-encoder=raw") << Pairs{}
        << Pairs{{"raw", "raw"}};
    // The quotes are stripped and the marker behind them is ignored, so a quoted name gives the
    // same pair as a bare one.
    QTest::newRow("quoted name with markers after it")
        << QStringLiteral("    --video-codec=h264 --video-encoder='c2.qti.avc.encoder'    (hw)\n")
        << Pairs{{"h264", "c2.qti.avc.encoder"}} << Pairs{};
    QTest::newRow("empty quotes") << QStringLiteral("    --video-codec=h264 --video-encoder=''\n")
                                  << Pairs{} << Pairs{};
    // The blanks after the equals sign are not skipped, otherwise "(hw)" would be taken for the
    // name.
    QTest::newRow("empty bare name")
        << QStringLiteral("    --video-codec=h264 --video-encoder=   (hw)\n") << Pairs{} << Pairs{};
    // Quotes do not make blanks acceptable. The second name would also break the labels: "aac : c2
    // : aac" splits at " : " into three parts instead of two.
    QTest::newRow("quoted name with blanks")
        << QStringLiteral("    --video-codec=h264 --video-encoder=' --video-encoder='\n"
                          "    --audio-codec=aac --audio-encoder='c2 : aac'\n")
        << Pairs{} << Pairs{};
    // The line is dropped as a whole and not read as a bare name that begins with a quote.
    QTest::newRow("unclosed quote")
        << QStringLiteral("    --audio-codec=aac --audio-encoder='c2.android.aac.encoder\n")
        << Pairs{} << Pairs{};
    // A codec with a hyphen rejects the line. Neither "h" nor "264" may come out as a shortened
    // codec.
    QTest::newRow("hyphenated codec, quoted")
        << QStringLiteral("    --video-codec=h-264 --video-encoder='c2.x.encoder'\n") << Pairs{}
        << Pairs{};
    QTest::newRow("hyphenated codec, bare")
        << QStringLiteral("    --audio-codec=a-ac --audio-encoder=c2.x.encoder\n") << Pairs{}
        << Pairs{};
    // Exactly one space is accepted between the two options, so the codec and encoder are paired
    // only in the form scrcpy prints.
    QTest::newRow("two spaces between the options")
        << QStringLiteral("    --video-codec=h264  --video-encoder=c2.x.encoder\n") << Pairs{}
        << Pairs{};
    // One line can feed both lists, and each name may have its own style: quoted for video, bare
    // for audio.
    QTest::newRow("video and audio on one line")
        << QStringLiteral("--video-codec=h264 --video-encoder='v.enc' --audio-codec=opus "
                          "--audio-encoder=a.enc\n")
        << Pairs{{"h264", "v.enc"}} << Pairs{{"opus", "a.enc"}};
    // The parser leaves repeated lines alone, so code that needs distinct entries has to filter
    // them itself.
    QTest::newRow("duplicates kept") << QStringLiteral("--video-codec=h264 --video-encoder=c2.x\n"
                                                       "--video-codec=h264 --video-encoder=c2.x\n")
                                     << Pairs{{"h264", "c2.x"}, {"h264", "c2.x"}} << Pairs{};
    QTest::newRow("options in a log line are case-sensitive")
        << QStringLiteral("--VIDEO-codec=h264 --video-encoder=c2.x\n") << Pairs{} << Pairs{};
}

void TestEncoderList::parsesListings()
{
    QFETCH(QString, text);
    QFETCH(Pairs, video);
    QFETCH(Pairs, audio);
    const EncoderList list = parseEncoderList(text);
    // The comparison covers order and number of entries as well as their content.
    QCOMPARE(list.videoEncoders, video);
    QCOMPARE(list.audioEncoders, audio);
}

void TestEncoderList::textForms()
{
    // Empty lists print as [] on the same line, and the line breaks and indents stay.
    QCOMPARE(EncoderList().toString(),
             QStringLiteral("EncoderList(\n  Video Encoders: [],\n  Audio Encoders: []\n)"));
    const EncoderList list = parseEncoderList(bareListing);
    QCOMPARE(
        list.toString(),
        QStringLiteral(
            "EncoderList(\n"
            "  Video Encoders: [{h264, c2.qti.avc.encoder}, {h264, OMX.qcom.video.encoder.avc}, "
            "{h264, c2.android.avc.encoder}, {av1, c2.android.av1.encoder}],\n"
            "  Audio Encoders: [{opus, c2.android.opus.encoder}, {aac, c2.android.aac.encoder}, "
            "{flac, c2.android.flac.encoder}]\n"
            ")"));
    // Options keep the listing's order, so an option's position matches that of its pair in the
    // list.
    QCOMPARE(list.videoOptions(),
             (QStringList{"h264 : c2.qti.avc.encoder", "h264 : OMX.qcom.video.encoder.avc",
                          "h264 : c2.android.avc.encoder", "av1 : c2.android.av1.encoder"}));
    QCOMPARE(list.audioOptions(),
             (QStringList{"opus : c2.android.opus.encoder", "aac : c2.android.aac.encoder",
                          "flac : c2.android.flac.encoder"}));
}

void TestEncoderList::optionLabelsSplitBack()
{
    const CodecEncoderPair pair{"h264", "OMX.qcom.video.encoder.avc"};
    QCOMPARE(pair.optionLabel(), QStringLiteral("h264 : OMX.qcom.video.encoder.avc"));
    // Gives exactly two parts because parsed names hold no blanks, so the separator occurs once. A
    // saved label can thus be turned back into codec and encoder.
    const QStringList parts = pair.optionLabel().split(QStringLiteral(" : "));
    QCOMPARE(parts, (QStringList{pair.codec, pair.encoder}));
}

QTEST_GUILESS_MAIN(TestEncoderList)
#include "test_encoder_list.moc"
