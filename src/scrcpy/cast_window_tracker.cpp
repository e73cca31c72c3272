/*
 * Keeps the last known window place for each followed process id, fed by change signals from
 * ProcessWindows and by a repeating clock. Both paths end in read(), which stores a new place and
 * announces it. An entry lives from follow() to finish(), which hands the place to the caller and
 * ends the watch.
 */
#include "cast_window_tracker.h"

#include <QTimer>

CastWindowTracker::Clock CastWindowTracker::every(std::chrono::milliseconds interval)
{
    return [interval](QObject *owner, std::function<void()> tick) {
        // The owner is the timer's parent, so the ticks stop when it is destroyed.
        auto *timer = new QTimer(owner);
        QObject::connect(timer, &QTimer::timeout, owner, std::move(tick));
        timer->start(interval);
    };
}

CastWindowTracker::CastWindowTracker(ProcessWindows &windows, const Clock &clock, QObject *parent)
    : QObject(parent), _windows(windows)
{
    connect(&_windows, &ProcessWindows::changed, this, [this](qint64 pid) {
        if (_casts.contains(pid))
            read(pid);
    });
    clock(this, [this] { readAll(); });
}

CastWindowTracker::~CastWindowTracker()
{
    for (auto it = _casts.cbegin(); it != _casts.cend(); ++it) {
        if (it->watched)
            _windows.unwatch(it.key());
    }
}

void CastWindowTracker::follow(qint64 pid)
{
    if (pid <= 0 || _casts.contains(pid) || !_windows.available())
        return;
    // Inserted before the first read, because read() ignores ids it does not find here.
    _casts.insert(pid, {});
    read(pid);
}

std::optional<QRect> CastWindowTracker::finish(qint64 pid)
{
    const auto it = _casts.constFind(pid);
    if (it == _casts.constEnd())
        return std::nullopt;
    // Copied first, since erasing the entry invalidates the iterator.
    const Followed followed = it.value();
    _casts.erase(it);
    if (followed.watched)
        _windows.unwatch(pid);
    return followed.place;
}

std::optional<QRect> CastWindowTracker::lastPlace(qint64 pid) const
{
    const auto it = _casts.constFind(pid);
    return it == _casts.constEnd() ? std::nullopt : it->place;
}

// A watch that could not be set is tried again at the next read that finds a window. A place equal
// to the last one emits nothing, so a signal followed by a tick announces a move once.
void CastWindowTracker::read(qint64 pid)
{
    auto it = _casts.find(pid);
    if (it == _casts.end())
        return;
    const std::optional<QRect> place = _windows.placeOf(pid);
    // A window closing or minimised has no place: the one before it is where it was left.
    if (!place)
        return;
    // Watched once it exists: before that there is nothing to watch.
    if (!it->watched)
        it->watched = _windows.watch(pid);
    if (place == it->place)
        return;
    it->place = place;
    Q_EMIT placeChanged(pid, *place);
}

void CastWindowTracker::readAll()
{
    // Loops over a copy of the ids, because a slot on placeChanged may call follow() or finish();
    // read() skips an id that has gone meanwhile.
    const QList<qint64> pids = _casts.keys();
    for (qint64 pid : pids)
        read(pid);
}
