#pragma once

#include "utils/process_window.h"

#include <QHash>
#include <QObject>
#include <QRect>

#include <chrono>
#include <functional>
#include <optional>

// Follows the windows of running casts: given a cast's scrcpy process id, it finds the window when
// it appears and reads its place whenever the window system says it changed, and on every tick
// of its clock (a couple of seconds) in case it did not. When the cast ends, finish() gives the
// last place known. It keeps no place itself beyond a running cast: what is stored is the
// caller's (see cast_window_place.h).
class CastWindowTracker : public QObject {
    Q_OBJECT
public:
    // Calls `tick` again and again, owned by `owner`, until `owner` goes.
    using Clock = std::function<void(QObject *owner, std::function<void()> tick)>;
    static Clock every(std::chrono::milliseconds interval);
    static constexpr std::chrono::milliseconds readInterval{2000};

    explicit CastWindowTracker(ProcessWindows &windows, const Clock &clock = every(readInterval),
                               QObject *parent = nullptr);
    ~CastWindowTracker() override;

    // Starts following the window of the cast whose scrcpy runs as `pid`.
    void follow(qint64 pid);
    // The cast of `pid` ended: it is no longer followed, and its window's last place known is
    // returned (nothing when no window was ever seen).
    std::optional<QRect> finish(qint64 pid);
    // The last place known of a followed cast's window.
    std::optional<QRect> lastPlace(qint64 pid) const;

Q_SIGNALS:
    void placeChanged(qint64 pid, const QRect &place);

private:
    void read(qint64 pid);
    void readAll();

    struct Followed {
        std::optional<QRect> place;
        bool watched = false;
    };
    ProcessWindows &_windows;
    QHash<qint64, Followed> _casts;
};
