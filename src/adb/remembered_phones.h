#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class KeyValueStore;

// A phone that adb reached over the network, remembered so that it can be brought back.
struct RememberedPhone {
    QString address;      // "192.168.1.5:5555", the serial adb lists it under
    QString model;        // as adb lists it ("Pixel_7"); empty until it has been listed
    QString usbSerial;    // the USB serial it was switched over from, when known
    QString mdnsInstance; // its wireless-debugging name ("adb-R58M123ABC-Xyz12a"), when known
    QDateTime lastSeen;   // last listed as usable
    // Connected when last seen: such a phone is brought back after a drop and at start.
    bool connected = false;

    QJsonObject toJson() const;
    // nullopt for an entry without an address (a hand-edited file).
    static std::optional<RememberedPhone> fromJson(const QJsonObject &object);
    bool operator==(const RememberedPhone &) const = default;
};

// The remembered Wi-Fi phones, in a file of their own beside the settings
// (<Documents>/Pelmora/devices.json), written atomically and kept aside when unreadable.
class RememberedPhones : public QObject {
    Q_OBJECT
public:
    explicit RememberedPhones(const QString &filePath, QObject *parent = nullptr);
    ~RememberedPhones() override;

    QList<RememberedPhone> phones() const { return _phones; }
    std::optional<RememberedPhone> find(const QString &address) const;

    // Adds the phone, or updates the one at its address with the fields given (an empty text
    // keeps what was known).
    void remember(const RememberedPhone &phone);
    // Listed as usable now: model and time, and connected.
    void seen(const QString &address, const QString &model, const QDateTime &when);
    void setConnected(const QString &address, bool connected);
    // The phone came back at another port: one entry, at the new address.
    void moveTo(const QString &from, const QString &to);
    bool forget(const QString &address);

    // Writes what is not written yet and blocks until the file holds it (tests, shutdown).
    void waitForFlush();

private:
    qsizetype indexOf(const QString &address) const;
    void save();

    KeyValueStore *_file;
    QList<RememberedPhone> _phones;
    bool _unsaved = false; // a last-seen time not written yet
};
