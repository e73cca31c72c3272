/*
 * Checks the service registry and the router with objects built fresh in each test. The registry
 * tests store instances and values by type and tag, and read counters to see how often a
 * controller was started and closed. The router tests make navigation calls and read the result
 * from the stack and from the recorded signals, which carry the page's properties as second
 * argument and the transition as third. The last test compares the names offered to QML with the
 * route table, so the two have to change together.
 */
#include "app/app_pages.h"
#include "app/app_services.h"
#include "router/route_names.h"
#include "router/router.h"
#include "router/routes.h"
#include "storage/key_value_store.h"
#include "utils/service_registry.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Counts through pointers to the test's own integers, so the numbers can still be read after the
// registry has deleted the probe.
struct Probe : Controller {
    int *inits;
    int *closes;
    Probe(int *i, int *c) : inits(i), closes(c) {}
    void onInit() override { ++*inits; }
    void onClose() override { ++*closes; }
};
} // namespace

class TestRegistryRouter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRegistrationWins();
    void tagsAreSeparateKinds();
    void routeScopedEntriesGoWithTheirRoute();
    void navigation();
    void pagesGetTheirRouteAndTheRouter();
    void qmlSeesEveryRouteName();
};

void TestRegistryRouter::firstRegistrationWins()
{
    ServiceRegistry registry;
    int inits = 0, closes = 0;
    auto *first = new Probe(&inits, &closes);
    QCOMPARE(registry.put(first, {}, true), first);
    // A QPointer turns null when its object is deleted; that is how the test sees that the
    // registry disposes of the rejected instance itself.
    QPointer<Probe> second = new Probe(&inits, &closes);
    // put returns the entry that is registered, which need not be its argument: here it hands back
    // first.
    QCOMPARE(registry.put(second.data(), {}, true), first);
    QCOMPARE(registry.find<Probe>(), first);
    QCOMPARE(inits, 1); // the dropped one is never started
    QVERIFY(second.isNull());
}

void TestRegistryRouter::tagsAreSeparateKinds()
{
    ServiceRegistry registry;
    registry.putValue(QStringLiteral("/x/adb"), QStringLiteral("adbPath"));
    registry.putValue(QStringLiteral("/x/scrcpy"), QStringLiteral("scrcpyPath"));
    // This repeats a tag already in use, so the value stored first, /x/adb, must still be the one
    // found.
    registry.putValue(QStringLiteral("/other"), QStringLiteral("adbPath"));
    QCOMPARE(*registry.findValue<QString>(QStringLiteral("adbPath")), QStringLiteral("/x/adb"));
    QCOMPARE(*registry.findValue<QString>(QStringLiteral("scrcpyPath")),
             QStringLiteral("/x/scrcpy"));
    // A lookup without a tag does not fall back to a tagged entry of the same type.
    QVERIFY(!registry.findValue<QString>());
}

void TestRegistryRouter::routeScopedEntriesGoWithTheirRoute()
{
    ServiceRegistry registry;
    int inits = 0, closes = 0;
    QPointer<Probe> scoped = registry.put(new Probe(&inits, &closes), {}, false, 7);
    // Both entries carry route id 7, but this one is marked permanent, so it has to outlive
    // removeRoute(7).
    QPointer<QObject> permanent = registry.put(new QObject(), {}, true, 7);
    registry.removeRoute(3);
    QVERIFY(registry.find<Probe>());
    registry.removeRoute(7);
    QVERIFY(!registry.find<Probe>());
    QCOMPARE(closes, 1);
    // The entry is gone from the registry at once, while the object may be deleted later from the
    // event loop; QTRY_VERIFY keeps events running until then.
    QTRY_VERIFY(scoped.isNull());
    QVERIFY(registry.find<QObject>());
    QVERIFY(!permanent.isNull());
}

void TestRegistryRouter::navigation()
{
    QTemporaryDir folder;
    KeyValueStore store(folder.filePath(QStringLiteral("settings.json")));
    ServiceRegistry registry;
    // The home route's controller works on the app-wide services.
    registerAppServices(registry, &store);
    Router router(&registry, AppPages::routes());
    QSignalSpy pushes(&router, &Router::pushRequested);
    QSignalSpy replaces(&router, &Router::replaceRequested);
    QSignalSpy pops(&router, &Router::popRequested);

    router.toNamed(QStringLiteral("/settings"));
    QCOMPARE(router.currentRoute(), QStringLiteral("/settings"));
    QCOMPARE(pushes.last().at(2).toInt(), int(Router::TransitionSlideUp));
    router.toNamed(QStringLiteral("/nowhere"));
    // An unknown name leaves the count at the one push made for /settings.
    QCOMPARE(pushes.count(), 1);

    router.offToIndex();
    // offToIndex clears the whole stack: /settings is gone, not covered.
    QCOMPARE(router.stack(), QStringList{QStringLiteral("/index")});
    QCOMPARE(replaces.count(), 1);
    QCOMPARE(replaces.last().at(2).toInt(), int(Router::TransitionNone));
    router.offToIndex(); // already current: nothing
    QCOMPARE(replaces.count(), 1);

    router.toNamed(QStringLiteral("/tutorial"));
    QCOMPARE(router.stack(), (QStringList{"/index", "/tutorial"}));
    router.back();
    QCOMPARE(router.stack(), QStringList{QStringLiteral("/index")});
    router.back(); // the last route stays
    // Two back calls but one pop: the first removes /tutorial, the second finds /index alone and
    // signals nothing.
    QCOMPARE(pops.count(), 1);
}

void TestRegistryRouter::pagesGetTheirRouteAndTheRouter()
{
    ServiceRegistry registry;
    // A binding that returns one fixed property, so whatever else the page receives, router and
    // routeId, must have been added by the router.
    const RouteBinding nothing = [](ServiceRegistry &, int, const QVariantMap &) {
        return QVariantMap{{QStringLiteral("controller"), QStringLiteral("stand-in")}};
    };
    Router router(
        &registry,
        {{RouteName::splash, QUrl(QStringLiteral("qrc:/a.qml")), nothing, RouteTransition::Default},
         {RouteName::index, QUrl(QStringLiteral("qrc:/b.qml")), nothing, RouteTransition::None}});
    QSignalSpy pushes(&router, &Router::pushRequested);
    QSignalSpy replaces(&router, &Router::replaceRequested);
    router.start(RouteName::splash);
    router.offToIndex();
    QCOMPARE(pushes.count(), 1);
    QCOMPARE(replaces.count(), 1);
    // Each opening is a route of its own: the page hands exactly its id back.
    int previousId = 0;
    // The push came before the replace, so the ids are read in opening order. Starting from 0 also
    // requires the first id to be positive.
    for (const QVariantMap &properties :
         {pushes.first().at(1).toMap(), replaces.first().at(1).toMap()}) {
        QCOMPARE(properties.value(QStringLiteral("controller")).toString(),
                 QStringLiteral("stand-in"));
        QCOMPARE(properties.value(QStringLiteral("router")).value<QObject *>(), &router);
        const int id = properties.value(QStringLiteral("routeId")).toInt();
        QVERIFY(id > previousId);
        previousId = id;
    }
}

void TestRegistryRouter::qmlSeesEveryRouteName()
{
    // QML navigates only by these names: each route of the table has one, and none is extra.
    Routes routes;
    QStringList offered;
    const QMetaObject *meta = routes.metaObject();
    // propertyOffset skips inherited properties such as QObject's objectName, which is not a route
    // name.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        offered << meta->property(i).read(&routes).toString();
    QStringList table;
    for (const RouteDefinition &route : AppPages::routes())
        table << route.name;
    // Sorting makes the order irrelevant, but a name missing or doubled on one side still makes
    // the lists differ.
    offered.sort();
    table.sort();
    QCOMPARE(offered, table);
    QCOMPARE(routes.property("wifiConnect").toString(), QStringLiteral("/wifi_connect"));
    QVERIFY(table.contains(AppPages::initialRoute()));
}

QTEST_GUILESS_MAIN(TestRegistryRouter)
#include "test_registry_router.moc"
