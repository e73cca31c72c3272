#include "app_harness.h"
#include "double_sandbox.h"

#include "app/service_registry.h"
#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"
#include "router/router.h"
#include "storage/key_value_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

// The application started in-process: start-up order, the splash hand-over and the routes.
class TestAppShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsAndHandsOverToHome();
};

void TestAppShell::startsAndHandsOverToHome()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    box.installAdb();
    box.installScrcpy();
    box.setScenario({{QStringLiteral("adb"),
                      QJsonArray{DoubleSandbox::rule({QStringLiteral("devices"), QStringLiteral("-l")},
                                                     QStringLiteral("List of devices attached\n\n"))}}});
    box.applyToCurrentProcess();
    AppHarness app(box);
    QVERIFY(app.start());
    QCOMPARE(app.context().router()->currentRoute(), QStringLiteral("/"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QVERIFY(ServiceRegistry::instance()->find<IndexController>());
    QVERIFY(ServiceRegistry::instance()->find<SettingsController>());

    const QStringList lines = app.logLines();
    QVERIFY(lines.size() >= 2);
    QVERIFY(lines.at(0).endsWith(QStringLiteral(": adb path: ") + box.root() +
                                 QStringLiteral("/data/pelmora_assets/assets/adb_tools/linux/adb")));
    QVERIFY(lines.at(1).endsWith(QStringLiteral(": scrcpy path: ") + box.root() +
                                 QStringLiteral("/data/pelmora_assets/assets/scrcpy/linux/scrcpy")));
    QTRY_VERIFY(box.callsOf(QStringLiteral("adb")).contains(
        QStringList{QStringLiteral("devices"), QStringLiteral("-l")}));
}

QTEST_MAIN(TestAppShell)
#include "test_app_shell.moc"
