#pragma once

#include "scrcpy/encoder_list.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <functional>
#include <optional>

class KeyValueStore;

// The cast-settings dialog's encoder choices: each phone's encoder listing, as scrcpy gives it,
// and the video and audio encoder stored for the phone whose dialog is open.
class EncoderChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the home screen's controller")
    Q_PROPERTY(QVariantMap deviceEncoders READ deviceEncodersMap NOTIFY deviceEncodersChanged)
    Q_PROPERTY(QVariant videoEncoder READ videoEncoderValue NOTIFY videoEncoderChanged)
    Q_PROPERTY(QVariant audioEncoder READ audioEncoderValue NOTIFY audioEncoderChanged)
public:
    // How a phone's encoders are listed (scrcpy's --list-encoders).
    using ListEncoders = std::function<QCoro::Task<EncoderList>(QString serial)>;

    EncoderChoices(KeyValueStore *store, ListEncoders listEncoders, QObject *parent = nullptr);

    QVariantMap deviceEncodersMap() const;
    Q_INVOKABLE QStringList videoOptionsFor(const QString &serial) const;
    Q_INVOKABLE QStringList audioOptionsFor(const QString &serial) const;
    // The choices of the device whose cast settings are open; null (QML) / nullopt for none.
    std::optional<QString> videoEncoder() const { return _videoEncoder; }
    std::optional<QString> audioEncoder() const { return _audioEncoder; }
    QVariant videoEncoderValue() const;
    QVariant audioEncoderValue() const;
    // Loads the device's stored choices at once, then its encoder listing.
    QCoro::Task<> fetchEncoders(QString serial);
    Q_INVOKABLE QCoro::QmlTask fetchEncodersTask(const QString &serial);
    // entry: an option label, or null/empty for scrcpy's default. Stored at once.
    Q_INVOKABLE void saveVideoEncoder(const QString &serial, const QVariant &entry = {});
    Q_INVOKABLE void saveAudioEncoder(const QString &serial, const QVariant &entry = {});

Q_SIGNALS:
    void deviceEncodersChanged();
    void videoEncoderChanged();
    void audioEncoderChanged();

private:
    void setVideoEncoder(const std::optional<QString> &entry);
    void setAudioEncoder(const std::optional<QString> &entry);

    KeyValueStore *_store;
    ListEncoders _listEncoders;
    QHash<QString, EncoderList> _deviceEncoders;
    std::optional<QString> _videoEncoder;
    std::optional<QString> _audioEncoder;
};
