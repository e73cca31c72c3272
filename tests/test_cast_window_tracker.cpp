#include "scrcpy/cast_window_tracker.h"

#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(std::optional<QRect>)

namespace {
// Windows as a test sets them: a place per process, and whether the window system tells of
// changes.
class FakeWindows : public ProcessWindows {
public:
    using ProcessWindows::ProcessWindows;
    bool available() const override { return isAvailable; }
    std::optional<QRect> placeOf(qint64 pid) override
    {
        ++reads;
        return places.value(pid);
    }
    bool watch(qint64 pid) override
    {
        if (canWatch)
            watched.insert(pid);
        return canWatch;
    }
    void unwatch(qint64 pid) override { watched.remove(pid); }

    // The window system moved a window and says so (when it can).
    void move(qint64 pid, std::optional<QRect> place)
    {
        places[pid] = place;
        if (watched.contains(pid))
            Q_EMIT changed(pid);
    }

    QHash<qint64, std::optional<QRect>> places;
    QSet<qint64> watched;
    bool canWatch = true;
    bool isAvailable = true;
    int reads = 0;
};

// A clock that ticks when the test says.
struct ManualClock {
    std::function<void()> tick;
    CastWindowTracker::Clock clock()
    {
        return [this](QObject *, std::function<void()> t) { tick = std::move(t); };
    }
};

const QRect first(100, 80, 300, 560);
const QRect moved(400, 120, 360, 640);
} // namespace

// The tracker's decisions, with the window system and the clock in the test's hands.
class TestCastWindowTracker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsTheWindow_data();
    void followsTheWindow();
    void keepsThePlaceBeforeTheWindowWent();
    void eachCastHasItsOwnWindow();
    void finishStopsFollowing();
    void nothingWhereWindowsCannotBeSeen();
    void productionClockTicks();
};

void TestCastWindowTracker::followsTheWindow_data()
{
    QTest::addColumn<bool>("canWatch");
    QTest::newRow("told of changes") << true;
    QTest::newRow("only the clock") << false;
}

void TestCastWindowTracker::followsTheWindow()
{
    QFETCH(bool, canWatch);
    FakeWindows windows;
    windows.canWatch = canWatch;
    ManualClock clock;
    CastWindowTracker tracker(windows, clock.clock());
    QSignalSpy changes(&tracker, &CastWindowTracker::placeChanged);

    tracker.follow(42);
    QCOMPARE(tracker.lastPlace(42), std::nullopt); // scrcpy has no window yet
    QVERIFY(windows.watched.isEmpty());            // nothing to watch before it exists

    windows.places[42] = first; // the window appears
    clock.tick();
    QCOMPARE(tracker.lastPlace(42), std::optional(first));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(windows.watched.contains(42), canWatch);

    windows.move(42, moved);
    if (!canWatch) {
        QCOMPARE(tracker.lastPlace(42), std::optional(first)); // not seen until the next tick
        clock.tick();
    }
    QCOMPARE(tracker.lastPlace(42), std::optional(moved));
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.last().at(0).toLongLong(), 42);
    QCOMPARE(changes.last().at(1).toRect(), moved);

    clock.tick(); // an unchanged place is no change
    QCOMPARE(changes.size(), 2);
}

void TestCastWindowTracker::keepsThePlaceBeforeTheWindowWent()
{
    FakeWindows windows;
    ManualClock clock;
    CastWindowTracker tracker(windows, clock.clock());
    windows.places[42] = first;
    tracker.follow(42);
    windows.move(42, moved);
    // Closing (or minimising): the window has no place any more; where it was left stays.
    windows.move(42, std::nullopt);
    clock.tick();
    QCOMPARE(tracker.finish(42), std::optional(moved));
}

void TestCastWindowTracker::eachCastHasItsOwnWindow()
{
    FakeWindows windows;
    ManualClock clock;
    CastWindowTracker tracker(windows, clock.clock());
    windows.places[42] = first;
    windows.places[43] = moved;
    tracker.follow(42);
    tracker.follow(43);
    windows.move(43, QRect(0, 0, 200, 400));
    QCOMPARE(tracker.finish(42), std::optional(first));
    QCOMPARE(tracker.finish(43), std::optional(QRect(0, 0, 200, 400)));
}

void TestCastWindowTracker::finishStopsFollowing()
{
    FakeWindows windows;
    ManualClock clock;
    CastWindowTracker tracker(windows, clock.clock());
    QSignalSpy changes(&tracker, &CastWindowTracker::placeChanged);
    windows.places[42] = first;
    tracker.follow(42);
    QCOMPARE(tracker.finish(42), std::optional(first));
    QVERIFY(windows.watched.isEmpty());

    // A later cast that happens to get the same process id starts afresh.
    const int readsBefore = windows.reads;
    clock.tick();
    QCOMPARE(windows.reads, readsBefore);
    QCOMPARE(tracker.finish(42), std::nullopt);
    QCOMPARE(tracker.lastPlace(42), std::nullopt);
    QCOMPARE(changes.size(), 1);
}

void TestCastWindowTracker::nothingWhereWindowsCannotBeSeen()
{
    FakeWindows windows;
    windows.isAvailable = false; // Wayland
    ManualClock clock;
    CastWindowTracker tracker(windows, clock.clock());
    tracker.follow(42);
    clock.tick();
    QCOMPARE(windows.reads, 0);
    QCOMPARE(tracker.finish(42), std::nullopt);
}

void TestCastWindowTracker::productionClockTicks()
{
    FakeWindows windows;
    windows.canWatch = false;
    CastWindowTracker tracker(windows, CastWindowTracker::every(std::chrono::milliseconds(20)));
    QSignalSpy changes(&tracker, &CastWindowTracker::placeChanged);
    tracker.follow(42);
    windows.places[42] = first;
    QVERIFY(changes.wait());
    QCOMPARE(tracker.lastPlace(42), std::optional(first));
}

QTEST_GUILESS_MAIN(TestCastWindowTracker)
#include "test_cast_window_tracker.moc"
