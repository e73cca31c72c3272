#include "app_harness.h"
#include "double_sandbox.h"

#include "adb/device_monitor.h"
#include "app/services.h"
#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"
#include "router/route_names.h"
#include "router/router.h"
#include "storage/key_value_store.h"
#include "utils/platform.h"
#include "utils/service_registry.h"
#include "utils/window_manager.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// The QML module is linked in statically, so its plugin class has to be referenced by name;
// without this the engine may not find "import Pelmora".
Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

// The application started in-process: start-up order, the splash hand-over and the routes.
class TestAppShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsAndHandsOverToHome();
    void windowIsSetUpInTheStoredLanguage();
    void closingDuringTheSplashDoesNothing();
    void eachEngineHasItsOwnServices();
    void qmlNamesTheRoutesAndTheTransitions();
    void closingStopsAdbWithoutWaiting();
    // Qt Test calls the _data slot first, then runs the test once per row it added.
    void aLaterStartBringsTheWindowForward_data();
    void aLaterStartBringsTheWindowForward();
};

namespace {
// A sandbox whose adb lists no device.
void emptyPhoneScenario(DoubleSandbox &box)
{
    box.installAdb();
    box.installScrcpy();
    // The reply holds the heading and an empty line but no device row, so the application starts
    // with nothing to connect to.
    box.setScenario(
        {{QStringLiteral("adb"),
          QJsonArray{DoubleSandbox::rule({QStringLiteral("devices"), QStringLiteral("-l")},
                                         QStringLiteral("List of devices attached\n\n"))}}});
    box.applyToCurrentProcess();
}
} // namespace

void TestAppShell::startsAndHandsOverToHome()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    emptyPhoneScenario(box);
    AppHarness app(box);
    QVERIFY(app.start());
    // Still the splash: nothing between start() and this check runs the event loop, so a timed
    // hand-over cannot have happened yet.
    QCOMPARE(app.context().router()->currentRoute(), QStringLiteral("/"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QVERIFY(app.context().registry()->find<IndexController>());
    QVERIFY(app.context().registry()->find<SettingsController>());

    // The log is taken once and checked by position: the adb path must be the first line and the
    // scrcpy path the second.
    const QStringList lines = app.logLines();
    QVERIFY(lines.size() >= 2);
    // The working directory as the platform writes it, then forward slashes.
    const QString workingDirectory = QDir::toNativeSeparators(box.root());
    QVERIFY(lines.at(0).endsWith(QStringLiteral(": adb path: ") + workingDirectory + u'/' +
                                 DoubleSandbox::adbRelativePath()));
    QVERIFY(lines.at(1).endsWith(QStringLiteral(": scrcpy path: ") + workingDirectory + u'/' +
                                 DoubleSandbox::scrcpyRelativePath()));
    // The tools run as separate processes, so their recorded calls are polled for rather than read
    // once.
    QTRY_VERIFY(box.callsOf(QStringLiteral("adb"))
                    .contains(QStringList{QStringLiteral("devices"), QStringLiteral("-l")}));
    // scrcpy's version is known before the first press, which then need not ask.
    QTRY_COMPARE(box.callsOf(QStringLiteral("scrcpy")),
                 QList<QStringList>{QStringList{QStringLiteral("--version")}});
}

void TestAppShell::windowIsSetUpInTheStoredLanguage()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    emptyPhoneScenario(box);
    AppHarness app(box);
    // Written before start(), so that start-up already finds the language in the store.
    app.writeStore(R"({"language": "zh_CN"})");
    QVERIFY(app.start());
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QQuickWindow *window = app.window();
    QCOMPARE(window->title(), QStringLiteral("Pelmora 电脑版 - pelmora.example"));
    QCOMPARE(window->size(), QSize(1200, 680));
    QCOMPARE(window->minimumSize(), QSize(1200, 680));
    // The program's icon, in the title bar and the taskbar.
    QVERIFY(!QGuiApplication::windowIcon().isNull());
    // QIcon has no equality operator, so the sizes the two icons offer are compared instead.
    QCOMPARE(window->icon().availableSizes(), QGuiApplication::windowIcon().availableSizes());
}

void TestAppShell::closingDuringTheSplashDoesNothing()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    emptyPhoneScenario(box);
    AppHarness app(box);
    QVERIFY(app.start());
    QCOMPARE(app.context().router()->currentRoute(), QStringLiteral("/"));
    // The spy must exist before close(), which emits the signal while it runs.
    QSignalSpy closing(app.window(), &QQuickWindow::closing);
    app.window()->close();
    // The close request has been answered (at once), and the window stays.
    QCOMPARE(closing.count(), 1);
    // Delivers what the close request may have posted, so that a deferred hide would show in the
    // next check.
    QCoreApplication::sendPostedEvents();
    QVERIFY(app.window()->isVisible());
    // Home still comes, and from then on the close button works.
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
}

void TestAppShell::eachEngineHasItsOwnServices()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    emptyPhoneScenario(box);
    AppHarness app(box);
    QVERIFY(app.start());
    // Services::of() finds the object belonging to an engine. It must hold the very pointers the
    // context holds, so that QML and C++ work on the same router and messenger.
    Services *shown = Services::of(app.engine());
    QVERIFY(shown);
    QCOMPARE(shown->router(), app.context().router());
    QCOMPARE(shown->messenger(), app.context().messenger());
    QCOMPARE(shown->windowManager(), app.context().windowManager());
    QCOMPARE(shown->app(), app.context().app());
    // Another engine in the same process gets a fresh one, given nothing yet; the first keeps
    // its own.
    QQmlEngine other;
    Services *fresh = Services::of(other);
    QVERIFY(fresh);
    QVERIFY(fresh != shown);
    QVERIFY(!fresh->router());
    // Asking again for the first engine returns the same object, even after another engine has got
    // its own.
    QCOMPARE(Services::of(app.engine()), shown);
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
}

void TestAppShell::qmlNamesTheRoutesAndTheTransitions()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    emptyPhoneScenario(box);
    AppHarness app(box);
    QVERIFY(app.start());
    // The router's floor knows nothing of QML: its names reach the pages through the module.
    QQmlComponent component(&app.engine());
    component.setData("import QtQml\nimport Pelmora\nQtObject {\n"
                      "    readonly property string settings: Routes.settings\n"
                      "    readonly property string wifi: Routes.wifiConnect\n"
                      "    readonly property int slideUp: Router.TransitionSlideUp\n"
                      "    readonly property string current: Services.router.currentRoute\n}",
                      QUrl());
    // create() hands ownership to the caller and returns null when the QML does not load, in which
    // case errorString() gives the reason. The probe is declared after the component and so is
    // destroyed before it.
    std::unique_ptr<QObject> probe(component.create());
    QVERIFY2(probe, qPrintable(component.errorString()));
    QCOMPARE(probe->property("settings").toString(), RouteName::settings);
    QCOMPARE(probe->property("wifi").toString(), RouteName::wifiConnect);
    QCOMPARE(probe->property("slideUp").toInt(), int(Router::TransitionSlideUp));
    QCOMPARE(probe->property("current").toString(), app.context().router()->currentRoute());
}

void TestAppShell::closingStopsAdbWithoutWaiting()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    const DoubleSandbox::SweepTools sweep = DoubleSandbox::sweepTools();
    box.installSystemStandIn(sweep.lister);
    box.installSystemStandIn(sweep.killer);
    emptyPhoneScenario(box);
    // The 1500 ms delay on kill-server keeps adb's shutdown running long enough to see the window
    // gone while the success line is not yet in the log. The later wait of 5000 ms leaves room for
    // that delay.
    QJsonObject tools{
        {"adb", QJsonArray{QJsonObject{{"args", QJsonArray{"kill-server"}}, {"delayMs", 1500}},
                           DoubleSandbox::rule({"devices", "-l"}, "List of devices attached\n\n")}},
        {sweep.killer, QJsonArray{QJsonObject{{"exit", 0}}}},
    };
    // Comes after emptyPhoneScenario(), which sets a scenario of its own without the delayed
    // kill-server.
    box.setScenario(tools);
    AppHarness app(box);
    QVERIFY(app.start());
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    // Waits until the monitor polls, so that the close has running adb work to stop.
    QTRY_VERIFY(app.context().registry()->find<DeviceMonitor>()->isPolling());

    app.window()->close();
    // The window goes at once; adb's shutdown is still under way.
    QTRY_VERIFY(!app.window()->isVisible());
    QVERIFY(!app.logLines().join(u'\n').contains(QStringLiteral("ADB server terminated")));
    QTRY_VERIFY_WITH_TIMEOUT(
        app.logLines().join(u'\n').contains(QStringLiteral("ADB server terminated successfully.")),
        5000);
    // On Linux the sweep looks for our own adb among this user's processes, not for every "adb"
    // on the machine; here only tool doubles can match, and "kill" is a double too. Windows
    // lists them with its tasklist, a stand-in here.
    if (hostPlatform() != Platform::Windows)
        QVERIFY(box.callsOf(sweep.lister).isEmpty());
    else
        QCOMPARE(box.callsOf(sweep.lister),
                 QList<QStringList>{adbProcessListCommand(hostPlatform()).arguments});
    // The last argument of a recorded kill is taken as the process id, and the expected command is
    // rebuilt from it. With no kill recorded the loop checks nothing, which is accepted too.
    for (const QStringList &kill : box.callsOf(sweep.killer))
        QCOMPARE(kill, processKillCommand(hostPlatform(), kill.value(kill.size() - 1)).arguments);
    const QStringList lines = app.logLines();
    QStringList tail;
    // Cuts the prefix up to the first ": " only, so a later one inside the message stays: "x: ADB
    // kill-server result:  " becomes "ADB kill-server result:  ".
    for (const QString &line : lines)
        tail << line.mid(line.indexOf(QStringLiteral(": ")) + 2);
    // indexOf() on a string list matches whole entries, so the two trailing spaces are part of
    // what is expected.
    const qsizetype result = tail.indexOf(QStringLiteral("ADB kill-server result:  "));
    QVERIFY(result >= 0);
    // These must be the very last two lines, in this order: nothing may be logged after the
    // success message.
    QCOMPARE(tail.mid(tail.size() - 2), (QStringList{"ADB termination process completed.",
                                                     "ADB server terminated successfully."}));
}

void TestAppShell::aLaterStartBringsTheWindowForward_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<Qt::WindowStates>("before");
    QTest::addColumn<Qt::WindowStates>("after");
    QTest::newRow("behind others") << false << Qt::WindowStates() << Qt::WindowStates();
    QTest::newRow("minimised") << false << Qt::WindowStates(Qt::WindowMinimized)
                               << Qt::WindowStates();
    // Only the minimised flag is cleared. The window returns maximised, not at its normal size.
    QTest::newRow("minimised while maximised")
        << false << (Qt::WindowMinimized | Qt::WindowMaximized)
        << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("hidden") << true << Qt::WindowStates() << Qt::WindowStates();
}

void TestAppShell::aLaterStartBringsTheWindowForward()
{
    QFETCH(bool, hidden);
    QFETCH(Qt::WindowStates, before);
    QFETCH(Qt::WindowStates, after);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    emptyPhoneScenario(box);
    AppHarness app(box);
    QVERIFY(app.start());
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QQuickWindow *window = app.window();
    window->setWindowStates(before);
    if (hidden)
        window->hide();
    // A second window takes the focus first; otherwise the window under test might already be
    // active and the check after bringToFront() would prove nothing.
    QWindow other;
    other.show();
    other.requestActivate();
    QTRY_VERIFY(other.isActive());

    QVERIFY(app.context().windowManager()->bringToFront());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowStates(), after);
    QTRY_VERIFY(window->isActive());
    QTRY_VERIFY(app.logLines().join(u'\n').contains(
        QStringLiteral("Window brought to the front for another start of the program.")));

    // Once the window has closed for good the program is ending: nothing is brought back.
    window->close();
    QTRY_VERIFY(!window->isVisible());
    // The macro calls bringToFront() repeatedly until it returns false. The check after it makes
    // sure that none of those calls showed the window again.
    QTRY_VERIFY(!app.context().windowManager()->bringToFront());
    QVERIFY(!window->isVisible());
}

// The tests need real windows, hence the main function with a GUI application. The .moc file is
// included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAppShell)
#include "test_app_shell.moc"
