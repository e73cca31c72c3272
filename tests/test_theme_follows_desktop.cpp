#include "app_harness.h"
#include "double_sandbox.h"
#include "private_session_bus.h"

#include "themes/desktop_appearance.h"
#include "themes/themes.h"

#include <QJsonArray>
#include <QProcess>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

// The whole program with the "system" theme while the desktop switches between dark and light,
// the desktop's settings portal being a process of its own on a private session bus, as on a
// real desktop. Its own executable: nothing in this process uses QtDBus before the program does.
class TestThemeFollowsDesktop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void pageColoursFollowTheDesktop();

private:
    // Has the portal process set color-scheme and announce it.
    bool desktopSays(uint scheme);
    // The window's background colour, the current page's and a pixel of the drawn page.
    void expectColours(AppHarness &app, const QVariantMap &scheme);

    PrivateSessionBus _bus;
    QProcess _portal;
};

void TestThemeFollowsDesktop::initTestCase()
{
    if (!PrivateSessionBus::available())
        QSKIP("dbus-daemon is not installed");
    QVERIFY(!_bus.start().isEmpty());
    _portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _portal.start(QStringLiteral(FAKE_PORTAL_PATH), {});
    QVERIFY(_portal.waitForStarted());
    QTRY_VERIFY(_portal.canReadLine());
    QCOMPARE(_portal.readLine().trimmed(), QByteArray("ready"));
}

void TestThemeFollowsDesktop::cleanupTestCase()
{
    if (_portal.state() == QProcess::NotRunning)
        return;
    _portal.write("quit\n");
    if (!_portal.waitForFinished(3000))
        _portal.kill();
}

bool TestThemeFollowsDesktop::desktopSays(uint scheme)
{
    _portal.write(QByteArray::number(scheme) + '\n');
    const QByteArray expected = "sent " + QByteArray::number(scheme);
    return QTest::qWaitFor(
        [&] { return _portal.canReadLine() && _portal.readLine().trimmed() == expected; }, 5000);
}

void TestThemeFollowsDesktop::expectColours(AppHarness &app, const QVariantMap &scheme)
{
    const QColor background = scheme.value(QStringLiteral("background")).value<QColor>();
    QQuickWindow *window = app.window();
    QTRY_COMPARE(window->color(), background);
    QQuickItem *page = app.findByName(QStringLiteral("indexPage"));
    QVERIFY(page);
    auto *pageBackground = page->property("background").value<QQuickItem *>();
    QVERIFY(pageBackground);
    QTRY_COMPARE(pageBackground->property("color").value<QColor>(), background);
    // What is drawn, not only what is set: the bottom-left corner is bare page.
    app.settle();
    const QImage shot = window->grabWindow();
    QCOMPARE(shot.pixelColor(2, shot.height() - 3), background);
}

void TestThemeFollowsDesktop::pageColoursFollowTheDesktop()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    QVERIFY(box.isValid());
    box.installAdb();
    box.installScrcpy();
    box.setScenario({{"adb", QJsonArray{DoubleSandbox::rule({"devices", "-l"},
                                                            "List of devices attached\n\n")}}});
    box.applyToCurrentProcess();

    // The desktop is dark when the program starts; the stored theme mode is "system".
    QVERIFY(desktopSays(1));
    AppHarness app(box);
    app.writeStore("{}");
    QVERIFY(app.start());
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    DesktopAppearance *desktop = app.context().appearance();
    QVERIFY(desktop);
    QTRY_VERIFY(desktop->hasAnswered());
    expectColours(app, MorwickThemes::dark());

    QVERIFY(desktopSays(2));
    QTRY_COMPARE(desktop->scheme(), DesktopAppearance::Scheme::Light);
    expectColours(app, MorwickThemes::light());

    QVERIFY(desktopSays(1));
    QTRY_COMPARE(desktop->scheme(), DesktopAppearance::Scheme::Dark);
    expectColours(app, MorwickThemes::dark());
}

QTEST_MAIN(TestThemeFollowsDesktop)
#include "test_theme_follows_desktop.moc"
