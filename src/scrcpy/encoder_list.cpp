#include "encoder_list.h"

#include <QRegularExpression>

namespace {
QString joined(const QList<CodecEncoderPair> &pairs)
{
    QStringList parts;
    for (const CodecEncoderPair &pair : pairs)
        parts << pair.toString();
    return parts.join(QStringLiteral(", "));
}

QStringList labels(const QList<CodecEncoderPair> &pairs)
{
    QStringList result;
    for (const CodecEncoderPair &pair : pairs)
        result << pair.optionLabel();
    return result;
}
} // namespace

QString CodecEncoderPair::toString() const
{
    return u'{' + codec + QStringLiteral(", ") + encoder + u'}';
}

QString CodecEncoderPair::optionLabel() const
{
    return codec + QLatin1String(EncoderList::optionSeparator) + encoder;
}

std::optional<CodecEncoderPair> CodecEncoderPair::fromOptionLabel(const QString &label)
{
    const QStringList pieces = label.split(QLatin1String(EncoderList::optionSeparator));
    if (pieces.size() != 2)
        return std::nullopt;
    return CodecEncoderPair{pieces.at(0).trimmed(), pieces.at(1).trimmed()};
}

QStringList EncoderList::videoOptions() const
{
    return labels(videoEncoders);
}

QStringList EncoderList::audioOptions() const
{
    return labels(audioEncoders);
}

QString EncoderList::toString() const
{
    return QStringLiteral("EncoderList(\n  Video Encoders: [") + joined(videoEncoders) +
           QStringLiteral("],\n  Audio Encoders: [") + joined(audioEncoders) +
           QStringLiteral("]\n)");
}

namespace {
// scrcpy up to 2.0 quotes the encoder name; later versions print it bare, followed by padding
// and markers such as "(hw) [vendor] (alias for ...)". Both forms are read; an empty pair of
// quotes is not a name, nor is one with blanks: the choice is stored as "codec : encoder" and
// split again at every cast, which a blank at either end of the name would not survive.
QRegularExpression encoderPattern(const QString &kind)
{
    return QRegularExpression(
        QStringLiteral("--%1-codec=(\\w+) --%1-encoder=(?:'([^'\\s]+)'|([^\\s']+))").arg(kind));
}

void appendMatch(const QRegularExpression &pattern, const QString &line,
                 QList<CodecEncoderPair> &into)
{
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return;
    const QString quoted = match.captured(2);
    into.append(CodecEncoderPair{match.captured(1), quoted.isEmpty() ? match.captured(3) : quoted});
}
} // namespace

EncoderList parseEncoderList(const QString &text)
{
    static const QRegularExpression video = encoderPattern(QStringLiteral("video"));
    static const QRegularExpression audio = encoderPattern(QStringLiteral("audio"));
    EncoderList list;
    for (const QString &line : text.split(u'\n')) {
        appendMatch(video, line, list.videoEncoders);
        appendMatch(audio, line, list.audioEncoders);
    }
    return list;
}
