/*
 * Keeps the encoder listings by serial, together with the stored video and audio choice last
 * loaded or saved, and offers both to QML. A fetch first loads the choices from the settings and
 * then adds the listing once the injected function has answered. A save changes the member and the
 * settings in one step. The setters signal only a real change, so bindings are not re-evaluated
 * for nothing.
 */
#include "encoder_choices.h"

#include "storage/settings.h"
#include "utils/logger.h"
#include "utils/task_guard.h"

namespace {
QVariant nullable(const std::optional<QString> &text)
{
    // A nullptr value reaches QML as null; an invalid QVariant would arrive there as undefined.
    return text ? QVariant(*text) : QVariant::fromValue(nullptr);
}

std::optional<QString> optionalText(const QVariant &value)
{
    // Only strings count as a choice, so a number or null from QML becomes nullopt, just as empty
    // text does below.
    if (!value.isValid() || value.isNull() || value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

EncoderChoices::EncoderChoices(KeyValueStore *store, ListEncoders listEncoders, QObject *parent)
    : QObject(parent), _store(store), _listEncoders(std::move(listEncoders))
{
}

QVariantMap EncoderChoices::deviceEncodersMap() const
{
    QVariantMap map;
    for (auto it = _deviceEncoders.cbegin(); it != _deviceEncoders.cend(); ++it)
        map.insert(it.key(), QVariant::fromValue(it.value()));
    return map;
}

QStringList EncoderChoices::videoOptionsFor(const QString &serial) const
{
    // A phone without a listing yet gives the options of a default EncoderList, and value() adds
    // no entry for it.
    return _deviceEncoders.value(serial).videoOptions();
}

QStringList EncoderChoices::audioOptionsFor(const QString &serial) const
{
    return _deviceEncoders.value(serial).audioOptions();
}

QVariant EncoderChoices::videoEncoderValue() const
{
    return nullable(_videoEncoder);
}

QVariant EncoderChoices::audioEncoderValue() const
{
    return nullable(_audioEncoder);
}

void EncoderChoices::setVideoEncoder(const std::optional<QString> &entry)
{
    if (_videoEncoder == entry)
        return;
    _videoEncoder = entry;
    Q_EMIT videoEncoderChanged();
}

void EncoderChoices::setAudioEncoder(const std::optional<QString> &entry)
{
    if (_audioEncoder == entry)
        return;
    _audioEncoder = entry;
    Q_EMIT audioEncoderChanged();
}

QCoro::Task<> EncoderChoices::fetchEncoders(QString serial)
{
    // The stored choices show at once; the listing follows when scrcpy answers.
    setVideoEncoder(Settings::videoEncoder(_store, serial));
    setAudioEncoder(Settings::audioEncoder(_store, serial));
    // Without a listing function the task is already finished and the map stays as it was.
    if (!_listEncoders)
        return doneTask();
    // The serial is copied into the continuation, because the answer can arrive after this
    // function has returned.
    return thenOn(this, _listEncoders(serial),
                  [serial](EncoderChoices *self, const EncoderList &list) {
                      Logger::log(list.toString());
                      // Two fetches may overlap: whichever answers last stays.
                      self->_deviceEncoders.insert(serial, list);
                      Q_EMIT self->deviceEncodersChanged();
                  });
}

QCoro::QmlTask EncoderChoices::fetchEncodersTask(const QString &serial)
{
    // The QmlTask wrapper lets QML wait for the end of the fetch, which it cannot do with a plain
    // QCoro task.
    return fetchEncoders(serial);
}

void EncoderChoices::saveVideoEncoder(const QString &serial, const QVariant &entry)
{
    // Converted once, so that the value shown and the value stored cannot differ.
    const std::optional<QString> choice = optionalText(entry);
    setVideoEncoder(choice);
    Settings::setVideoEncoder(_store, serial, choice);
}

void EncoderChoices::saveAudioEncoder(const QString &serial, const QVariant &entry)
{
    const std::optional<QString> choice = optionalText(entry);
    setAudioEncoder(choice);
    Settings::setAudioEncoder(_store, serial, choice);
}
