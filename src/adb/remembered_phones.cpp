/*
 * Keeps the list of network phones in memory and mirrors it to a single JSON array in a key-value
 * file. The constructor loads that array; later changes edit the list and then hand the whole
 * array to the store through save(). Entries are found by a linear search on the address, which
 * stays unique because adding, loading and moving all look for an existing entry first. seen() may
 * leave a new time only in memory, flagged as unsaved, until a later save or waitForFlush() writes
 * it.
 */
#include "remembered_phones.h"

#include "storage/key_value_store.h"

#include <QJsonArray>

namespace {
const QString phonesKey = QStringLiteral("phones");

// Seen every poll; the file only needs to follow now and then.
constexpr qint64 lastSeenWriteEverySecs = 60;
} // namespace

QJsonObject RememberedPhone::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("address"), address);
    object.insert(QStringLiteral("model"), model);
    object.insert(QStringLiteral("usbSerial"), usbSerial);
    object.insert(QStringLiteral("mdnsInstance"), mdnsInstance);
    // An invalid time is stored as an empty text, which fromJson() parses back into an invalid
    // QDateTime. The ISO format has no milliseconds, so a reloaded time is in whole seconds.
    object.insert(QStringLiteral("lastSeen"),
                  lastSeen.isValid() ? lastSeen.toString(Qt::ISODate) : QString());
    object.insert(QStringLiteral("connected"), connected);
    return object;
}

std::optional<RememberedPhone> RememberedPhone::fromJson(const QJsonObject &object)
{
    RememberedPhone phone;
    phone.address = object.value(QStringLiteral("address")).toString().trimmed();
    if (phone.address.isEmpty())
        return std::nullopt;
    phone.model = object.value(QStringLiteral("model")).toString();
    phone.usbSerial = object.value(QStringLiteral("usbSerial")).toString();
    phone.mdnsInstance = object.value(QStringLiteral("mdnsInstance")).toString();
    phone.lastSeen =
        QDateTime::fromString(object.value(QStringLiteral("lastSeen")).toString(), Qt::ISODate);
    phone.connected = object.value(QStringLiteral("connected")).toBool(false);
    return phone;
}

RememberedPhones::RememberedPhones(const QString &filePath, QObject *parent)
    : QObject(parent), _file(new KeyValueStore(filePath, this, QStringLiteral("Devices file")))
{
    for (const QJsonValue &value : _file->read(phonesKey).toArray()) {
        const std::optional<RememberedPhone> phone = RememberedPhone::fromJson(value.toObject());
        // With two entries for one address the first in the file wins and the later one is
        // dropped.
        if (phone && indexOf(phone->address) < 0)
            _phones << *phone;
    }
}

RememberedPhones::~RememberedPhones()
{
    // The store is a child of this object and is deleted by the QObject base destructor, so it is
    // still alive here for the last write.
    waitForFlush();
}

qsizetype RememberedPhones::indexOf(const QString &address) const
{
    for (qsizetype i = 0; i < _phones.size(); ++i) {
        if (_phones.at(i).address == address)
            return i;
    }
    return -1;
}

std::optional<RememberedPhone> RememberedPhones::find(const QString &address) const
{
    const qsizetype index = indexOf(address);
    return index < 0 ? std::nullopt : std::optional<RememberedPhone>(_phones.at(index));
}

void RememberedPhones::remember(const RememberedPhone &phone)
{
    if (phone.address.isEmpty())
        return;
    const qsizetype index = indexOf(phone.address);
    if (index < 0) {
        _phones << phone;
    } else {
        RememberedPhone &known = _phones[index];
        // The copy lets a merge that changes nothing return without writing the file.
        const RememberedPhone before = known;
        if (!phone.model.isEmpty())
            known.model = phone.model;
        if (!phone.usbSerial.isEmpty())
            known.usbSerial = phone.usbSerial;
        if (!phone.mdnsInstance.isEmpty())
            known.mdnsInstance = phone.mdnsInstance;
        if (phone.lastSeen.isValid())
            known.lastSeen = phone.lastSeen;
        // Merging can set the flag but not clear it; clearing goes through setConnected().
        known.connected = known.connected || phone.connected;
        if (known == before)
            return;
    }
    save();
}

void RememberedPhones::seen(const QString &address, const QString &model, const QDateTime &when)
{
    const qsizetype index = indexOf(address);
    if (index < 0) {
        remember({address, model, {}, {}, when, true});
        return;
    }
    RememberedPhone &known = _phones[index];
    const bool worthWriting = known.model != model || !known.connected ||
                              !known.lastSeen.isValid() ||
                              known.lastSeen.secsTo(when) >= lastSeenWriteEverySecs;
    known.model = model;
    known.connected = true;
    known.lastSeen = when;
    if (worthWriting)
        save();
    else
        _unsaved = true;
}

void RememberedPhones::setConnected(const QString &address, bool connected)
{
    const qsizetype index = indexOf(address);
    if (index < 0 || _phones.at(index).connected == connected)
        return;
    _phones[index].connected = connected;
    save();
}

void RememberedPhones::moveTo(const QString &from, const QString &to)
{
    const qsizetype index = indexOf(from);
    if (index < 0 || from == to)
        return;
    RememberedPhone moved = _phones.takeAt(index);
    moved.address = to;
    // Looked up only after takeAt(), which shifts later entries: with the moved phone at 0 and the
    // target at 1, the target is now at 0. The entry already at the new address is discarded in
    // favour of the moved one.
    const qsizetype existing = indexOf(to);
    if (existing >= 0)
        _phones.removeAt(existing);
    _phones << moved;
    save();
}

bool RememberedPhones::forget(const QString &address)
{
    const qsizetype index = indexOf(address);
    if (index < 0)
        return false;
    _phones.removeAt(index);
    save();
    return true;
}

void RememberedPhones::waitForFlush()
{
    // A time held back by seen() has to reach the store before the wait, or the file would be
    // flushed without it.
    if (_unsaved)
        save();
    _file->waitForFlush();
}

void RememberedPhones::save()
{
    // The whole list is written, including any held-back time, so nothing remains pending.
    _unsaved = false;
    QJsonArray array;
    for (const RememberedPhone &phone : std::as_const(_phones))
        array << phone.toJson();
    _file->write(phonesKey, array);
}
