#include "double_sandbox.h"
#include "home_fixture.h"
#include "phone_scenario.h"
#include "private_x_display.h"

#include "adb/device_monitor.h"
#include "companion/companion_app.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/phone_cast_settings.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/settings.h"
#include "utils/service_registry.h"

#include "scrcpy/cast_arguments.h"
#include "scrcpy/cast_window_place.h"
#include "scrcpy/cast_window_tracker.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

Q_DECLARE_METATYPE(std::optional<QRect>)

// A cast window moved by the person opens there the next time: the demo's stand-in window,
// started as scrcpy through the tool double (so it has scrcpy's process id), is followed on an X
// server of the test's own, moved with xdotool as a person would, and started again with the
// arguments from the place it was left at.
class TestCastWindowRoundTrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void movedWindowOpensThereAgain_data();
    void movedWindowOpensThereAgain();
    void castKeepsItsWindowsPlaceForTheNextCast();
};

namespace {
const QString serial = QStringLiteral("R5CX12ABCDE");
const QList<QRect> screens{QRect(0, 0, 1280, 800)};

// xdotool's first line of output; empty when it failed.
QString xdotool(const QProcessEnvironment &environment, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}
} // namespace

void TestCastWindowRoundTrip::movedWindowOpensThereAgain_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("no window manager") << false;
    QTest::newRow("openbox") << true;
}

void TestCastWindowRoundTrip::movedWindowOpensThereAgain()
{
    QFETCH(bool, windowManager);
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed");
    PrivateXDisplay display;
    QString why;
    if (!display.start(windowManager, &why))
        QSKIP(qPrintable(why));

    DoubleSandbox sandbox(QStringLiteral(TOOL_DOUBLE_PATH));
    QVERIFY(sandbox.isValid());
    const QString scrcpy = sandbox.installScrcpy();
    QVERIFY(!scrcpy.isEmpty());
    QJsonObject cast{{"prefix", QJsonArray{"-s", serial}},
                     {"exec", QJsonArray{QStringLiteral(DEMO_CAST_WINDOW)}}};
    sandbox.setScenario({{"scrcpy", QJsonArray{cast}}});
    QProcessEnvironment environment = sandbox.environment();
    const QProcessEnvironment x = display.environment();
    for (const QString &name : {QStringLiteral("DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")})
        environment.insert(name, x.value(name));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("ADB"));

    const auto windows = ProcessWindows::create(WindowSystem::X11, nullptr, display.name());
    QVERIFY(windows->available());
    // No clock: every place after the first read comes from the window system's own news.
    CastWindowTracker tracker(*windows, [](QObject *, std::function<void()>) {});

    const QStringList composed = castArguments(CastSettings{}, CastMode::ScreenCast, {}, {});
    const auto startCast = [&](QProcess &process, const QStringList &place) {
        process.setProcessEnvironment(environment);
        process.start(scrcpy, QStringList{"-s", serial} + composed + place);
        return process.waitForStarted(20000);
    };

    // The first cast opens where its window system puts it.
    QProcess first;
    QVERIFY(startCast(first, {}));
    const qint64 pid = first.processId();
    const QString id =
        xdotool(x, {"search", "--sync", "--onlyvisible", "--pid", QString::number(pid)});
    QVERIFY2(!id.isEmpty(), "the stand-in's window did not show");
    tracker.follow(pid);
    QTRY_VERIFY_WITH_TIMEOUT(tracker.lastPlace(pid).has_value(), 20000);

    // The person moves and resizes it.
    const QRect moved(430, 150, 360, 600);
    QCOMPARE(xdotool(x, {"windowsize", "--sync", id, QString::number(moved.width()),
                         QString::number(moved.height())}),
             QString());
    QCOMPARE(xdotool(x, {"windowmove", "--sync", id, QString::number(moved.x()),
                         QString::number(moved.y())}),
             QString());
    // Read from the window system's news (ConfigureNotify) alone: the client area, where it
    // was put (the stand-in asks for a static gravity, so a window manager's frame goes around
    // it, as with SDL).
    QTRY_COMPARE_WITH_TIMEOUT(tracker.lastPlace(pid), std::optional(moved), 20000);

    // The cast ends; its place is kept and given to the next one.
    first.terminate();
    QVERIFY(first.waitForFinished(20000));
    const auto kept = placeToKeep(tracker.finish(pid), screens);
    QVERIFY(kept);
    const QStringList place = windowPlaceArguments(kept, false, false, screens);
    QCOMPARE(place, (QStringList{"--window-x=430", "--window-y=150", "--window-width=360",
                                 "--window-height=600"}));

    QProcess second;
    QVERIFY(startCast(second, place));
    QTRY_COMPARE_WITH_TIMEOUT(windows->placeOf(second.processId()), kept, 20000);
    const QList<QStringList> casts = sandbox.scrcpyCasts();
    QCOMPARE(casts.size(), 2);
    QCOMPARE(casts.last().mid(casts.last().size() - 4), place);
    second.terminate();
    QVERIFY(second.waitForFinished(20000));
}

// The same through the program's casts: the cast follows its own scrcpy's window, keeps the
// place it was left at when it ends, and the next cast of that phone opens there.
void TestCastWindowRoundTrip::castKeepsItsWindowsPlaceForTheNextCast()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed");
    PrivateXDisplay display;
    QString why;
    if (!display.start(false, &why))
        QSKIP(qPrintable(why));
    HomeFixture home(HomeParts{.settingsController = false, .homeController = false});
    // scrcpy (the stand-in) shows its window on the test's own X server.
    const QProcessEnvironment x = display.environment();
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray shownOn = qgetenv("DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("DISPLAY", x.value(QStringLiteral("DISPLAY")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", x.value(QStringLiteral("QT_QPA_PLATFORM")).toLocal8Bit());
    qunsetenv("WAYLAND_DISPLAY");
    const auto restore = qScopeGuard([&] {
        qputenv("DISPLAY", shownOn);
        qputenv("QT_QPA_PLATFORM", platform);
        if (!wayland.isEmpty())
            qputenv("WAYLAND_DISPLAY", wayland);
    });
    using namespace PhoneScenario;
    QJsonObject cast{{"prefix", QJsonArray{"-s", PhoneScenario::serial}},
                     {"exec", QJsonArray{QStringLiteral(DEMO_CAST_WINDOW)}}};
    home.box.setScenario({{"adb", phoneRules()}, {"scrcpy", QJsonArray{versionRule(), cast}}});

    const auto windows = ProcessWindows::create(WindowSystem::X11, nullptr, display.name());
    QVERIFY(windows->available());
    // The window shows a moment after scrcpy starts: read again and again until it does, as
    // the program does every couple of seconds.
    CastWindowTracker tracker(*windows, CastWindowTracker::every(std::chrono::milliseconds(100)));
    KeyValueStore *store = home.bridge.store.get();
    LiveSettings *live = home.bridge.registry->find<LiveSettings>();
    PhoneCastSettings phones(store, home.phones(), live);
    CastSessions casts(home.bridge.adb, home.bridge.registry->find<CompanionApp>(),
                       home.bridge.scrcpy, home.monitor(), store, live, &phones, &tracker);
    casts.screens = [] { return screens; };
    const auto runningPid = [&]() -> qint64 {
        const QList<RunningCast> running = casts.running();
        return running.isEmpty() ? 0 : running.first().pid;
    };

    QCOMPARE(QCoro::waitFor(casts.cast(phone, CastMode::ScreenCast)), CastOutcome::Started);
    QTRY_VERIFY_WITH_TIMEOUT(runningPid() > 0, 20000);
    const qint64 pid = runningPid();
    const QString id =
        xdotool(x, {"search", "--sync", "--onlyvisible", "--pid", QString::number(pid)});
    QVERIFY2(!id.isEmpty(), "the stand-in's window did not show");
    QTRY_VERIFY_WITH_TIMEOUT(tracker.lastPlace(pid).has_value(), 20000);
    const QRect moved(380, 120, 340, 620);
    xdotool(x, {"windowsize", "--sync", id, QString::number(moved.width()),
                QString::number(moved.height())});
    xdotool(x,
            {"windowmove", "--sync", id, QString::number(moved.x()), QString::number(moved.y())});
    QTRY_COMPARE_WITH_TIMEOUT(tracker.lastPlace(pid), std::optional(moved), 20000);

    casts.stopCasts(PhoneScenario::serial);
    QTRY_VERIFY_WITH_TIMEOUT(casts.running().isEmpty(), 20000);
    QCOMPARE(phones.windowPlace(PhoneScenario::serial, CastMode::ScreenCast), std::optional(moved));

    QCOMPARE(QCoro::waitFor(casts.cast(phone, CastMode::ScreenCast)), CastOutcome::Started);
    QTRY_VERIFY_WITH_TIMEOUT(runningPid() > 0, 20000);
    const QStringList place{"--window-x=380", "--window-y=120", "--window-width=340",
                            "--window-height=620"};
    QTRY_COMPARE_WITH_TIMEOUT(home.box.scrcpyCasts().size(), 2, 20000);
    const QStringList second = home.box.scrcpyCasts().last();
    QCOMPARE(second.mid(second.size() - place.size()), place);
    QTRY_COMPARE_WITH_TIMEOUT(windows->placeOf(runningPid()), std::optional(moved), 20000);
    casts.stopCasts(PhoneScenario::serial);
    QTRY_VERIFY_WITH_TIMEOUT(casts.running().isEmpty(), 20000);
}

QTEST_GUILESS_MAIN(TestCastWindowRoundTrip)
#include "test_cast_window_round_trip.moc"
