/*
 * Checks the tutorial twice over: its step rules on a bare controller, and its pages in the
 * running application. Each application test prepares a sandbox, starts a harness on it, waits for
 * the home route and only then opens the tutorial. Clicks go through the harness, and their
 * effects are read from the pages, the router and the registered controller. Opened addresses end
 * up in a list that the whole test object shares.
 */
#include "app_harness.h"
#include "double_sandbox.h"

#include "modules/tutorial/tutorial_controller.h"
#include "router/router.h"
#include "utils/service_registry.h"
#include "utils/url_launcher.h"

#include <QJsonArray>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// References the plugin of a statically linked QML module, which the linker could otherwise leave
// out.
Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace {
// The scripted device list has its header and no device line. Call this before the application
// starts.
void noPhones(DoubleSandbox &box)
{
    box.installAdb();
    box.installScrcpy();
    box.setScenario({{"adb", QJsonArray{DoubleSandbox::rule({"devices", "-l"},
                                                            "List of devices attached\n\n")}}});
    box.applyToCurrentProcess();
}

} // namespace

// The two-page tutorial: its step rules, its pages, its links and how it ends.
class TestTutorial : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // The harness is a local of the test function and is already destroyed here, so the pointer
    // must not survive into the next test.
    void cleanup() { _app = nullptr; }
    void stepRules();
    void walkThroughAndFinish();
    void skipGoesStraightHome();
    void linksOpenInTheBrowser();
    void looksInEachLanguage_data();
    void looksInEachLanguage();

private:
    // Filled by the launcher for the whole run, so a test that compares it clears it first.
    QList<QUrl> _opened;
    // The application under test, for the helpers below.
    AppHarness *_app = nullptr;
    bool startApp(AppHarness &app, const QByteArray &store = "{}");
    bool openTutorial(AppHarness &app);
    // Needs startApp() first, since it goes through _app. Gives null once the tutorial's
    // controller has left the registry.
    TutorialController *controller() const
    {
        return _app->context().registry()->find<TutorialController>();
    }
};

// The store is written before the start, so that settings such as the language are in place when
// the application comes up.
bool TestTutorial::startApp(AppHarness &app, const QByteArray &store)
{
    _app = &app;
    app.writeStore(store);
    return app.start() && app.waitForRoute(QStringLiteral("/index"));
}

// The route alone is not enough: the page must exist and the stack's transition must be over, or a
// click could land on a page still moving.
bool TestTutorial::openTutorial(AppHarness &app)
{
    app.context().router()->toNamed(QStringLiteral("/tutorial"));
    QQuickItem *stack = app.findByName(QStringLiteral("pageStack"));
    return app.waitForRoute(QStringLiteral("/tutorial")) &&
           QTest::qWaitFor(
               [&] {
                   return app.findByName(QStringLiteral("TutorialPage")) &&
                          !stack->property("busy").toBool();
               },
               3000);
}

void TestTutorial::initTestCase()
{
    // Nothing leaves the machine: addresses are only recorded.
    setUrlLauncher([this](const QUrl &url) {
        _opened << url;
        return true;
    });
}

void TestTutorial::stepRules()
{
    TutorialController tutorial;
    QSignalSpy changed(&tutorial, &TutorialController::currentStepChanged);
    QCOMPARE(tutorial.currentStep(), 1);
    tutorial.previousStep();
    QCOMPARE(tutorial.currentStep(), 1);
    tutorial.nextStep();
    QCOMPARE(tutorial.currentStep(), 2);
    // Step 2 is the last one nextStep() reaches; only finish() goes on to 3.
    tutorial.nextStep();
    QCOMPARE(tutorial.currentStep(), 2);
    tutorial.previousStep();
    QCOMPARE(tutorial.currentStep(), 1);
    tutorial.finish();
    QCOMPARE(tutorial.currentStep(), 3);
    // Five calls but three changes: 1 to 2, 2 to 1 and 1 to 3. The calls stopped at either limit
    // emit nothing.
    QCOMPARE(changed.count(), 3);
}

void TestTutorial::walkThroughAndFinish()
{
    // Declared before the harness so that it is destroyed after it.
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    noPhones(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openTutorial(app));
    QVERIFY(app.findByName("tutorialStep1"));
    QVERIFY(!app.findByName("tutorialStep2"));
    QVERIFY(!app.findByName("tutorialBack")); // no way back from the first page
    QQuickItem *title = app.findByText(QStringLiteral("Step 1: Install Pelmora App to your phone"));
    QVERIFY(title);
    const QFont font = title->property("font").value<QFont>();
    QCOMPARE(font.pointSizeF(), 18.0);
    QVERIFY(font.bold());
    QVERIFY(app.findByText(QStringLiteral("Alternatively, download from https://pelmora.example")));
    QCOMPARE(app.findByName("googlePlayLink")->size(), QSizeF(120, 120));
    QCOMPARE(app.findByName("siteLink")->size(), QSizeF(120, 120));

    app.click(app.findByName("tutorialNext"));
    QTRY_VERIFY(app.findByName("tutorialStep2"));
    QCOMPARE(controller()->currentStep(), 2);
    QVERIFY(app.findByText(
        QStringLiteral("Step 3: Connect mobile phone and computer with data cable")));
    app.click(app.findByName("tutorialBack"));
    QTRY_VERIFY(app.findByName("tutorialStep1"));
    app.click(app.findByName("tutorialNext"));
    QTRY_VERIFY(app.findByName("tutorialFinish"));
    app.click(app.findByName("tutorialFinish"));
    // The tutorial is replaced by a home page; the one it was opened from stays beneath.
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QCOMPARE(app.context().router()->stack(), (QStringList{"/index", "/index"}));
    // Retried because the controller may outlast the route change for a moment.
    QTRY_VERIFY(!controller());

    // Each opening starts at the first page.
    QVERIFY(openTutorial(app));
    QCOMPARE(controller()->currentStep(), 1);
    QVERIFY(app.findByName("tutorialStep1"));
}

void TestTutorial::skipGoesStraightHome()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    noPhones(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openTutorial(app));
    // Becomes null when the controller is deleted, so the last check covers its destruction and
    // not just its removal from the registry.
    QPointer<TutorialController> tutorial = controller();
    QSignalSpy steps(tutorial.data(), &TutorialController::currentStepChanged);
    app.click(app.findByName("tutorialSkip"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QCOMPARE(steps.count(), 1); // straight to finished, never page 2
    QTRY_VERIFY(!tutorial);
}

void TestTutorial::linksOpenInTheBrowser()
{
    _opened.clear();
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    noPhones(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openTutorial(app));
    app.click(app.findByName("googlePlayLink"));
    app.click(app.findByName("siteLink"));
    QCOMPARE(_opened,
             (QList<QUrl>{QUrl("https://play.google.com/store/apps/details?id=com.tessvane.master"),
                          QUrl("https://pelmora.example")}));
    // Following a link leaves the tutorial open.
    QCOMPARE(app.context().router()->currentRoute(), QStringLiteral("/tutorial"));
}

void TestTutorial::looksInEachLanguage_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QString>("next");
    // Names no language, so this row also covers the default.
    QTest::newRow("English") << QByteArray("{}") << "Next";
    QTest::newRow("Chinese") << QByteArray(R"({"language": "zh_CN"})") << QStringLiteral("下一步");
}

void TestTutorial::looksInEachLanguage()
{
    QFETCH(QByteArray, store);
    QFETCH(QString, next);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    noPhones(box);
    AppHarness app(box);
    QVERIFY(startApp(app, store));
    QVERIFY(openTutorial(app));
    QCOMPARE(app.findByName("tutorialNext")->property("text").toString(), next);
}

QTEST_MAIN(TestTutorial)
#include "test_tutorial.moc"
