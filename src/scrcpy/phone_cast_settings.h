#pragma once

#include "scrcpy/cast_arguments.h"
#include "scrcpy/cast_settings.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

class KeyValueStore;
class LiveSettings;
class RememberedPhones;

// A phone's own cast settings and the places its cast windows were left, kept in the store
// under the phone's USB serial (Settings::phoneSettings). Which settings a cast gets is decided
// here, in forCast(): the settings page's, with the phone's own values over them while its
// switch is on.
class PhoneCastSettings : public QObject {
    Q_OBJECT
public:
    // `remembered` tells a Wi-Fi phone's USB serial; `live` the settings page's audio source.
    PhoneCastSettings(KeyValueStore *store, const RememberedPhones *remembered,
                      const LiveSettings *live, QObject *parent = nullptr);

    // How a phone is known in the store: its USB serial. A Wi-Fi phone listed at an address is
    // known by the USB serial it was switched over from, so its settings follow it to a new
    // address or port; by its address when that is not known.
    QString phoneOf(const QString &serial) const;

    // The settings page's values as a cast reads them: stored, with the page's current audio
    // source (none before the page's controller has loaded).
    CastSettings pageSettings() const { return pageSettings(_store, _live); }
    static CastSettings pageSettings(const KeyValueStore *store, const LiveSettings *live);
    // The settings a cast of that phone gets.
    CastSettings forCast(const QString &serial) const;

    bool own(const QString &serial) const;
    // The first time it is turned on the phone starts from the page's values; turned off, its
    // own values are kept for the next time.
    void setOwn(const QString &serial, bool on);
    // The page's values with the phone's own ones over them (shown in its dialog).
    CastSettings ownSettings(const QString &serial) const;
    // Stores the values a phone can have of its own (the others stay the page's).
    void setOwnSettings(const QString &serial, const CastSettings &settings);

    std::optional<QRect> windowPlace(const QString &serial, CastMode mode) const;
    void keepWindowPlace(const QString &serial, CastMode mode, const QRect &place);

Q_SIGNALS:
    void changed(const QString &serial);

private:
    KeyValueStore *_store;
    const RememberedPhones *_remembered;
    const LiveSettings *_live; // both app-wide: they outlive this
};

// `page` with the values a phone can have of its own taken from `own`: resolution (and so the
// Dex width), bitrate, frame rate, orientation, audio source, full screen, keep screen on.
CastSettings withOwnValues(CastSettings page, const CastSettings &own);
