/*
 * Plays the desktop's side of screen blanking on a bus of its own and checks what the lock sends
 * there. The fake logs its calls in one list that the three cases share, so each case clears it
 * before making a lock. Answers and calls travel through the event loop, which is why results are
 * polled, not read at once.
 */
#include "utils/display_wake_lock.h"

#include "private_session_bus.h"
#include <QDBusConnection>
#include <QProcess>

#include <QtTest>

// Stands in for the desktop's screen saver service and records what it was asked.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    uint nextCookie = 41;

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls << QStringLiteral("Inhibit %1 / %2").arg(application, reason);
        // Counts up before returning: the first cookie is 42, and nextCookie then still holds the
        // cookie handed out last, which the cases compare with.
        return ++nextCookie;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

// The display wake lock against a private session bus: asked for while held, handed back when
// released, also when the release comes before the screen saver has answered.
class TestDisplayWakeLock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void holdsAndReleases();
    void releaseBeforeTheAnswerHandsTheCookieBack();
    void destroyedWhileHeldReleases();

private:
    PrivateSessionBus _bus;
    FakeScreenSaver _saver;
};

void TestDisplayWakeLock::initTestCase()
{
    if (!PrivateSessionBus::available())
        QSKIP("dbus-daemon is not installed");
    // Qt keeps one session connection per process, so the bus is started before sessionBus() is
    // first used below.
    const QString address = _bus.start();
    QVERIFY(!address.isEmpty());

    // The fake gets a named connection of its own, apart from the session connection checked at
    // the end.
    QDBusConnection service =
        QDBusConnection::connectToBus(address, QStringLiteral("fake-screensaver"));
    QVERIFY(service.isConnected());
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &_saver,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestDisplayWakeLock::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-screensaver"));
}

void TestDisplayWakeLock::holdsAndReleases()
{
    _saver.calls.clear();
    DisplayWakeLock lock;
    lock.setHeld(true);
    lock.setHeld(true); // asked once only
    QTRY_VERIFY(lock.isGranted());
    QCOMPARE(_saver.calls.size(), 1);
    QVERIFY(_saver.calls.first().startsWith(QStringLiteral("Inhibit ")));
    const uint cookie = _saver.nextCookie;

    lock.setHeld(false);
    QVERIFY(!lock.isGranted());
    QTRY_COMPARE(_saver.calls.size(), 2);
    QCOMPARE(_saver.calls.last(), QStringLiteral("UnInhibit %1").arg(cookie));
}

void TestDisplayWakeLock::releaseBeforeTheAnswerHandsTheCookieBack()
{
    _saver.calls.clear();
    DisplayWakeLock lock;
    lock.setHeld(true);
    // No event loop runs between the two calls, so the cookie cannot be known yet when the release
    // is made.
    lock.setHeld(false); // the Inhibit answer is still on its way
    QTRY_COMPARE(_saver.calls.size(), 2);
    QCOMPARE(_saver.calls.last(), QStringLiteral("UnInhibit %1").arg(_saver.nextCookie));
    QVERIFY(!lock.isGranted());
}

void TestDisplayWakeLock::destroyedWhileHeldReleases()
{
    _saver.calls.clear();
    {
        DisplayWakeLock lock;
        lock.setHeld(true);
        // Waits for the grant, so that the destructor has a cookie to hand back.
        QTRY_VERIFY(lock.isGranted());
    }
    QTRY_COMPARE(_saver.calls.size(), 2);
    QCOMPARE(_saver.calls.last(), QStringLiteral("UnInhibit %1").arg(_saver.nextCookie));
}

QTEST_GUILESS_MAIN(TestDisplayWakeLock)
#include "test_display_wake_lock.moc"
