#include "themes/desktop_appearance.h"

#include "private_session_bus.h"
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>

#include <QtTest>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

QDBusVariant wrapped(uint value, int depth)
{
    QVariant inner = QVariant::fromValue(value);
    for (int i = 1; i < depth; ++i)
        inner = QVariant::fromValue(QDBusVariant(inner));
    return QDBusVariant(inner);
}
} // namespace

// Stands in for the desktop portal's settings: answers Read with a chosen value, wrapped in as
// many variants as asked, or with the portal's "not found" error.
class FakePortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    std::optional<uint> value;
    int depth = 2;

public Q_SLOTS:
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        if (!value || nameSpace != appearance || key != colorScheme) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        return wrapped(*value, depth);
    }
};

// The desktop's dark or light preference against a private session bus with a fake portal.
class TestDesktopAppearance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void readsTheDesktopsScheme_data();
    void readsTheDesktopsScheme();
    void followsChangesWhileRunning();
    void withoutAPortalThePaletteDecidesAtOnce();

private:
    QDBusConnection portalBus() const { return QDBusConnection(QStringLiteral("fake-portal")); }
    void announce(const QString &nameSpace, const QString &key, uint value);
    void roundTrip();

    PrivateSessionBus _bus;
    FakePortalSettings _portal;
};

void TestDesktopAppearance::initTestCase()
{
    if (!PrivateSessionBus::available())
        QSKIP("dbus-daemon is not installed");
    const QString address = _bus.start();
    QVERIFY(!address.isEmpty());

    QDBusConnection portal = QDBusConnection::connectToBus(address, QStringLiteral("fake-portal"));
    QVERIFY(portal.isConnected());
    QVERIFY(portal.registerObject(portalPath, &_portal, QDBusConnection::ExportAllSlots));
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestDesktopAppearance::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
}

void TestDesktopAppearance::init()
{
    _portal.value.reset();
    _portal.depth = 2;
    QVERIFY(portalBus().registerService(portalService));
}

void TestDesktopAppearance::cleanup()
{
    portalBus().unregisterService(portalService);
}

void TestDesktopAppearance::announce(const QString &nameSpace, const QString &key, uint value)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
    signal << nameSpace << key << QVariant::fromValue(wrapped(value, 1));
    QVERIFY(portalBus().send(signal));
}

// Every signal the portal sent before this point has reached its slot once this returns: the
// reply to a call sent after them is delivered after them.
void TestDesktopAppearance::roundTrip()
{
    QDBusMessage read =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, "Read");
    read << appearance << colorScheme;
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(read));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    QTRY_COMPARE(finished.count(), 1);
}

void TestDesktopAppearance::readsTheDesktopsScheme_data()
{
    QTest::addColumn<int>("value"); // -1: the portal does not know the setting
    QTest::addColumn<int>("depth");
    QTest::addColumn<DesktopAppearance::Scheme>("scheme");
    QTest::newRow("dark, variant in a variant") << 1 << 2 << DesktopAppearance::Scheme::Dark;
    QTest::newRow("dark, one variant") << 1 << 1 << DesktopAppearance::Scheme::Dark;
    QTest::newRow("light") << 2 << 2 << DesktopAppearance::Scheme::Light;
    QTest::newRow("no preference") << 0 << 2 << DesktopAppearance::Scheme::NoPreference;
    QTest::newRow("a value of a later portal") << 7 << 1 << DesktopAppearance::Scheme::NoPreference;
    QTest::newRow("setting unknown to the portal")
        << -1 << 2 << DesktopAppearance::Scheme::NoPreference;
}

void TestDesktopAppearance::readsTheDesktopsScheme()
{
    QFETCH(int, value);
    QFETCH(int, depth);
    QFETCH(DesktopAppearance::Scheme, scheme);
    if (value >= 0)
        _portal.value = uint(value);
    _portal.depth = depth;
    DesktopAppearance desktop;
    QVERIFY(!desktop.hasAnswered()); // asked asynchronously: nothing waited for the portal
    QTRY_VERIFY(desktop.hasAnswered());
    QCOMPARE(desktop.scheme(), scheme);
    const bool dark =
        scheme == DesktopAppearance::Scheme::Dark ||
        (scheme == DesktopAppearance::Scheme::NoPreference && DesktopAppearance::paletteIsDark());
    QCOMPARE(desktop.prefersDark(), dark);
}

void TestDesktopAppearance::followsChangesWhileRunning()
{
    _portal.value = 2u;
    DesktopAppearance desktop;
    QTRY_VERIFY(desktop.hasAnswered());
    QVERIFY(!desktop.prefersDark());
    QList<bool> seen;
    connect(&desktop, &DesktopAppearance::prefersDarkChanged, this,
            [&] { seen << desktop.prefersDark(); });

    announce(appearance, colorScheme, 1);
    QTRY_COMPARE(seen, QList<bool>{true});
    QCOMPARE(desktop.scheme(), DesktopAppearance::Scheme::Dark);

    // Other settings of the portal say nothing about the colour scheme.
    announce(appearance, QStringLiteral("accent-color"), 2);
    announce(QStringLiteral("org.gnome.desktop.interface"), colorScheme, 2);
    roundTrip();
    QCOMPARE(seen, QList<bool>{true});

    announce(appearance, colorScheme, 2);
    QTRY_COMPARE(seen, (QList<bool>{true, false}));
    // No preference any more: the (light) palette decides, which changes nothing here.
    announce(appearance, colorScheme, 0);
    roundTrip();
    QCOMPARE(desktop.scheme(), DesktopAppearance::Scheme::NoPreference);
    QCOMPARE(desktop.prefersDark(), DesktopAppearance::paletteIsDark());
}

void TestDesktopAppearance::withoutAPortalThePaletteDecidesAtOnce()
{
    portalBus().unregisterService(portalService);
    DesktopAppearance desktop;
    QSignalSpy answered(&desktop, &DesktopAppearance::answered);
    // The bus says at once that nobody owns the name: the answer comes well within the read's
    // own 3-second time-out, which is not what ends the wait.
    QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, 2000);
    QCOMPARE(desktop.scheme(), DesktopAppearance::Scheme::NoPreference);
    QCOMPARE(desktop.prefersDark(), DesktopAppearance::paletteIsDark());
}

QTEST_MAIN(TestDesktopAppearance)
#include "test_desktop_appearance.moc"
