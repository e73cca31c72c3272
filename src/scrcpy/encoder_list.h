#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>

#include <optional>

// One encoder a device offers for one codec.
struct CodecEncoderPair {
    Q_GADGET
    QML_VALUE_TYPE(codecEncoderPair)
    Q_PROPERTY(QString codec MEMBER codec CONSTANT)
    Q_PROPERTY(QString encoder MEMBER encoder CONSTANT)

public:
    QString codec;
    QString encoder;

    // "{h264, c2.android.avc.encoder}", for the log.
    Q_INVOKABLE QString toString() const;
    // "h264 : c2.android.avc.encoder": how a choice is shown, stored and later split again.
    QString optionLabel() const;
    // The reverse of optionLabel: exactly one separator, else nothing.
    static std::optional<CodecEncoderPair> fromOptionLabel(const QString &label);
    bool operator==(const CodecEncoderPair &other) const = default;
};

// The video and audio encoders of one device, in scrcpy's order. Empty means nothing known.
struct EncoderList {
    Q_GADGET
    QML_VALUE_TYPE(encoderList)
    Q_PROPERTY(QStringList videoOptions READ videoOptions CONSTANT)
    Q_PROPERTY(QStringList audioOptions READ audioOptions CONSTANT)

public:
    QList<CodecEncoderPair> videoEncoders;
    QList<CodecEncoderPair> audioEncoders;

    static constexpr auto optionSeparator = " : ";

    QStringList videoOptions() const;
    QStringList audioOptions() const;
    bool isEmpty() const { return videoEncoders.isEmpty() && audioEncoders.isEmpty(); }

    // Four lines, for the log.
    Q_INVOKABLE QString toString() const;
    bool operator==(const EncoderList &other) const = default;
};

// `scrcpy --list-encoders` standard output, as scrcpy prints it (quoted or bare names).
EncoderList parseEncoderList(const QString &text);

Q_DECLARE_METATYPE(CodecEncoderPair)
Q_DECLARE_METATYPE(EncoderList)
