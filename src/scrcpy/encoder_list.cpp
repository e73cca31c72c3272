#include "encoder_list.h"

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
