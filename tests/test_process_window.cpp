#include "utils/process_window.h"

#ifdef PELMORA_TEST_X11
#include "private_x_display.h"
#endif

#include <QProcess>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using Windows = QList<ListedWindow>;
Q_DECLARE_METATYPE(std::optional<QRect>)

// A failed comparison then says which place was found.
namespace QTest {
// QTest releases the returned text with delete[], so the literal has to be copied with qstrdup
// instead of being returned directly. A filled optional is handed on to the QRect version.
template <> char *toString(const std::optional<QRect> &place)
{
    return place ? toString(*place) : qstrdup("nothing");
}
} // namespace QTest

// Finding another process's top-level window and its place: which window system, which window
// of the list, and (where this machine has them) a real window of a process the test starts.
class TestProcessWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowSystemOfTheSession_data();
    void windowSystemOfTheSession();
    void windowOfTheProcess_data();
    void windowOfTheProcess();
    void unavailableFindsNothing_data();
    void unavailableFindsNothing();
    void realWindow_data();
    void realWindow();

private:
    bool startStandIn(QProcess &standIn, const QProcessEnvironment &environment,
                      const QStringList &arguments);
};

namespace {
// Builds one entry of a window list. The defaults describe an ordinary visible top-level window,
// so a row spells out only what makes it special. The static counter gives each entry its own id,
// also across rows.
ListedWindow window(qint64 pid, QRect place, bool shown = true, bool owned = false)
{
    static quint64 next = 1;
    return {next++, pid, shown, owned, place};
}

// Has to match placeArguments below: left 100, top 80, width 320, height 560. Changing one without
// the other makes the live test wait for a place that is not reached.
const QRect castPlace(100, 80, 320, 560);
const QStringList placeArguments{"-s",
                                 "TESTSERIAL",
                                 "--window-x=100",
                                 "--window-y=80",
                                 "--window-width=320",
                                 "--window-height=560"};
} // namespace

void TestProcessWindow::windowSystemOfTheSession_data()
{
    // Platform and WindowSystem travel as int and are cast back in the test, so neither needs a
    // meta-type declaration here.
    QTest::addColumn<int>("platform");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<int>("system");

    const int onLinux = int(Platform::Linux);
    QTest::newRow("X11") << onLinux << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"}
                         << int(WindowSystem::X11);
    QTest::newRow("X11 without a session type")
        << onLinux << QStringList{"DISPLAY=:1"} << int(WindowSystem::X11);
    // DISPLAY is set in this session too, so its presence alone must not lead to X11.
    QTest::newRow("Wayland with Xwayland")
        << onLinux
        << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}
        << int(WindowSystem::Wayland);
    // With no session type to go by, WAYLAND_DISPLAY outweighs DISPLAY.
    QTest::newRow("Wayland without a session type")
        << onLinux << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"}
        << int(WindowSystem::Wayland);
    // The same two display variables as in the row above, but the stated session type settles it
    // the other way.
    QTest::newRow("a Wayland socket left in an X11 session")
        << onLinux << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=x11"}
        << int(WindowSystem::X11);
    QTest::newRow("no display") << onLinux << QStringList{"XDG_SESSION_TYPE=tty"}
                                << int(WindowSystem::None);
    QTest::newRow("Windows") << int(Platform::Windows) << QStringList{}
                             << int(WindowSystem::Windows);
}

void TestProcessWindow::windowSystemOfTheSession()
{
    QFETCH(int, platform);
    QFETCH(QStringList, variables);
    QFETCH(int, system);
    // Starts out empty, so the variables of the session running the test cannot influence the
    // result.
    QProcessEnvironment environment;
    // Splits at the first equals sign: "DISPLAY=:0" gives the name DISPLAY and the value ":0". The
    // second section runs to the end, so a value may contain further equals signs.
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QCOMPARE(int(windowSystem(Platform(platform), environment)), system);
}

void TestProcessWindow::windowOfTheProcess_data()
{
    QTest::addColumn<Windows>("windows");
    QTest::addColumn<std::optional<QRect>>("place");

    const QRect other(0, 0, 800, 600);
    QTest::newRow("its window among others")
        << Windows{window(7, other), window(42, castPlace), window(9, other)}
        << std::optional(castPlace);
    QTest::newRow("no window yet") << Windows{window(7, other)} << std::optional<QRect>();
    QTest::newRow("hidden (minimised, or not mapped yet)")
        << Windows{window(42, castPlace, false)} << std::optional<QRect>();
    // The dialog is visible, belongs to process 42 and comes first, but it is owned by another
    // window and is therefore passed over.
    QTest::newRow("a dialog of it first, then its window")
        << Windows{window(42, QRect(10, 10, 200, 100), true, true), window(42, castPlace)}
        << std::optional(castPlace);
    QTest::newRow("a hidden helper window first")
        << Windows{window(42, QRect(0, 0, 1, 1), false), window(42, castPlace)}
        << std::optional(castPlace);
    // Visible and of the right process, but a rectangle of no size is not a usable place.
    QTest::newRow("an empty window")
        << Windows{window(42, QRect(0, 0, 0, 0))} << std::optional<QRect>();
    QTest::newRow("windows that do not say whose they are")
        << Windows{window(0, other)} << std::optional<QRect>();
}

void TestProcessWindow::windowOfTheProcess()
{
    QFETCH(Windows, windows);
    QFETCH(std::optional<QRect>, place);
    const auto found = windowOfProcess(windows, 42);
    // The place is read only when a window was found; otherwise the comparison is against an empty
    // optional.
    QCOMPARE(found ? std::optional(found->place) : std::nullopt, place);
    // A process id of 0 (windows that do not say) never matches.
    QVERIFY(!windowOfProcess(windows, 0));
}

void TestProcessWindow::unavailableFindsNothing_data()
{
    QTest::addColumn<int>("system");
    QTest::newRow("Wayland") << int(WindowSystem::Wayland);
    QTest::newRow("no display") << int(WindowSystem::None);
    QTest::newRow("X11 display that is not there") << int(WindowSystem::X11);
}

void TestProcessWindow::unavailableFindsNothing()
{
    QFETCH(int, system);
    // The same display name is passed in all three rows, but it matters for X11, where no server
    // is expected to answer. The result is dereferenced straight away, so create has to return an
    // object even when the window system cannot be used.
    const auto windows =
        ProcessWindows::create(WindowSystem(system), nullptr, QStringLiteral(":4711"));
    QVERIFY(!windows->available());
    QCOMPARE(windows->placeOf(QCoreApplication::applicationPid()), std::nullopt);
    QVERIFY(!windows->watch(QCoreApplication::applicationPid()));
}

// Returns whether the program started, so the calling test can verify it and stop there. The
// environment has to be set before start, since the child receives it at launch.
bool TestProcessWindow::startStandIn(QProcess &standIn, const QProcessEnvironment &environment,
                                     const QStringList &arguments)
{
    standIn.setProcessEnvironment(environment);
    standIn.start(QStringLiteral(DEMO_CAST_WINDOW), arguments);
    return standIn.waitForStarted(20000);
}

void TestProcessWindow::realWindow_data()
{
    QTest::addColumn<bool>("windowManager");
    // A window manager is a choice for the X11 runs alone, so Windows gets a single row.
    if (hostPlatform() == Platform::Windows) {
        QTest::newRow("Windows") << false;
        return;
    }
    QTest::newRow("X11 without a window manager") << false;
    QTest::newRow("X11 with openbox") << true;
}

// The demo's stand-in asked for a place opens its client area there (as SDL does), and the
// finder reads that same place back: the frame is not counted.
void TestProcessWindow::realWindow()
{
    QFETCH(bool, windowManager);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::unique_ptr<ProcessWindows> windows;
#ifdef PELMORA_TEST_X11
    PrivateXDisplay display;
    QString why;
    // A machine that cannot provide the display skips the test with the reason instead of failing
    // it.
    if (!display.start(windowManager, &why))
        QSKIP(qPrintable(why));
    environment = display.environment();
    windows = ProcessWindows::create(WindowSystem::X11, nullptr, display.name());
#else
    if (hostPlatform() != Platform::Windows)
        QSKIP("built without xcb");
    windows = ProcessWindows::create(WindowSystem::Windows);
#endif
    environment.remove(QStringLiteral("ADB")); // the stand-in does not ask a phone
    QVERIFY(windows->available());

    QProcess standIn;
    QVERIFY(startStandIn(standIn, environment, placeArguments));
    // Kept in a variable because QProcess reports 0 once the process has ended, and the id is
    // still needed after that.
    const qint64 pid = standIn.processId();
    // The window appears some time after the process has started, so the place is polled.
    QTRY_COMPARE_WITH_TIMEOUT(windows->placeOf(pid), std::optional(castPlace), 20000);
    // Only that process's window: this process has none there.
    QCOMPARE(windows->placeOf(QCoreApplication::applicationPid()), std::nullopt);

    // Set up before watch, so that a change reported right away is counted too.
    QSignalSpy changes(windows.get(), &ProcessWindows::changed);
    const bool told = windows->watch(pid);
#ifdef Q_OS_WIN
    // Moved by another program (the frame, as a person drags it): the client area follows.
    // Whether the location-change hook tells of it is not checked: Wine 8 delivers no such event
    // from another process (measured), and the tracker reads every couple of seconds anyway.
    const HWND handle = FindWindowW(nullptr, L"TESTSERIAL (demo cast)");
    QVERIFY(handle);
    RECT frame{};
    QVERIFY(GetWindowRect(handle, &frame));
    // Moving the frame by (150, 60) has to move the client area from (100, 80) to (250, 140), with
    // its size still 320 by 560. The flags make SetWindowPos ignore the zero size and the null
    // window it is given.
    const QPoint by(150, 60);
    QVERIFY(SetWindowPos(handle, nullptr, frame.left + by.x(), frame.top + by.y(), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    QTRY_COMPARE_WITH_TIMEOUT(windows->placeOf(pid), std::optional(castPlace.translated(by)),
                              20000);
#endif
    standIn.terminate();
    QVERIFY(standIn.waitForFinished(20000));
    QTRY_COMPARE_WITH_TIMEOUT(windows->placeOf(pid), std::nullopt, 20000);
    // Checked only where watch reported success and on Linux. The signal may arrive after the
    // place is already gone, hence the retry.
    if (told && hostPlatform() == Platform::Linux)
        QTRY_VERIFY(!changes.isEmpty()); // the window's end is a change
    windows->unwatch(pid);
}

QTEST_GUILESS_MAIN(TestProcessWindow)
#include "test_process_window.moc"
