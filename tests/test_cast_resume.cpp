/*
 * Feeds successive adb listings by hand to a CastResumes object and checks which dropped casts
 * each listing hands back. A cast enters with castDropped, must be seen without a usable phone in
 * some listing, and is returned by the first later listing that shows its serial as "device". The
 * order of the onListing calls therefore carries the meaning of each test. No adb, scrcpy or phone
 * is involved.
 */
#include "scrcpy/cast_resume.h"

#include <QtTest>

using Listing = QMap<QString, QString>; // serial -> adb's state
using Listings = QList<Listing>;
Q_DECLARE_METATYPE(Listings)

namespace {
const QString phone = QStringLiteral("192.168.1.57:5555");

CastJob job(const QString &serial, CastMode mode = CastMode::ScreenCast)
{
    CastJob cast;
    cast.serial = serial;
    cast.mode = mode;
    // The same arguments in every job, so a cast handed back can be compared with a freshly built
    // one.
    cast.composed = {QStringLiteral("--max-size"), QStringLiteral("1920")};
    return cast;
}

QStringList serials(const QList<PendingResume> &ready)
{
    QStringList result;
    // Keeps the order of the list, so comparisons on the result check order as well as content.
    for (const PendingResume &pending : ready)
        result << pending.job.serial;
    return result;
}
} // namespace

// The casts waiting for their phones: when one is due, and when it is given up.
class TestCastResume : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dueOnceThePhoneIsBackAfterADrop_data();
    void dueOnceThePhoneIsBackAfterADrop();
    void everyCastOfThePhoneIsDue();
    void followsThePhoneToItsNewPort();
    void lettingThePhoneGoCancels();
    void givenUpAfterTheWindow();
};

void TestCastResume::dueOnceThePhoneIsBackAfterADrop_data()
{
    QTest::addColumn<Listings>("listings");
    QTest::addColumn<int>("dueAt"); // the listing that hands the cast back; -1 none
    const Listing usable{{phone, "device"}};
    QTest::newRow("offline, then back") << Listings{{{phone, "offline"}}, usable} << 1;
    QTest::newRow("gone, then back") << Listings{{}, {}, usable} << 2;
    QTest::newRow("unauthorized is not back")
        << Listings{{}, {{phone, "unauthorized"}}, usable} << 2;
    // scrcpy ended with 2 while the phone stayed listed: it would only end the same way again.
    QTest::newRow("never seen gone") << Listings{usable, usable} << -1;
    // The phone counts as gone from the first listing, but another serial does not bring it back,
    // so the cast keeps waiting.
    QTest::newRow("another phone back") << Listings{{}, {{"R58M123ABC", "device"}}} << -1;
}

void TestCastResume::dueOnceThePhoneIsBackAfterADrop()
{
    QFETCH(Listings, listings);
    QFETCH(int, dueAt);
    CastResumes resumes;
    resumes.castDropped(job(phone));
    for (int i = 0; i < listings.size(); ++i) {
        const QList<PendingResume> ready = resumes.onListing(listings.at(i));
        QCOMPARE(serials(ready), i == dueAt ? QStringList{phone} : QStringList{});
        // The comparison above leaves the test when it fails, so first() is not reached on an
        // empty list.
        if (i == dueAt)
            QCOMPARE(ready.first().job.composed, job(phone).composed);
    }
    // A cast handed back leaves the list; one not due stays.
    QCOMPARE(resumes.isEmpty(), dueAt >= 0);
}

void TestCastResume::everyCastOfThePhoneIsDue()
{
    CastResumes resumes;
    resumes.castDropped(job(phone, CastMode::ScreenCast));
    resumes.castDropped(job(phone, CastMode::ControlOnly));
    resumes.castDropped(job("R58M123ABC"));
    // This empty listing marks both phones as gone. Without it the next one would be the "never
    // seen gone" case and hand back nothing.
    QVERIFY(resumes.onListing({}).isEmpty());
    const QList<PendingResume> ready = resumes.onListing({{phone, "device"}});
    QCOMPARE(ready.size(), 2);
    QCOMPARE(ready.at(0).job.mode, CastMode::ScreenCast);
    QCOMPARE(ready.at(1).job.mode, CastMode::ControlOnly);
    QVERIFY(!resumes.isEmpty());
    QCOMPARE(serials(resumes.onListing({{"R58M123ABC", "device"}})), QStringList{"R58M123ABC"});
    QVERIFY(resumes.isEmpty());
}

void TestCastResume::followsThePhoneToItsNewPort()
{
    const QString moved = QStringLiteral("192.168.1.57:41234");
    CastResumes resumes;
    resumes.castDropped(job(phone));
    QVERIFY(resumes.onListing({}).isEmpty());
    resumes.moved(phone, moved);
    // The old address coming back is not the cast's phone any more.
    QVERIFY(resumes.onListing({{phone, "device"}}).isEmpty());
    // The job comes back with its serial rewritten to the new address.
    QCOMPARE(serials(resumes.onListing({{moved, "device"}})), QStringList{moved});
}

void TestCastResume::lettingThePhoneGoCancels()
{
    CastResumes resumes;
    resumes.castDropped(job(phone));
    resumes.castDropped(job("R58M123ABC"));
    QVERIFY(resumes.onListing({}).isEmpty());
    resumes.cancel(phone);
    // Both phones return in one listing, so only the cancel can explain the missing cast.
    const Listing bothBack{{phone, "device"}, {"R58M123ABC", "device"}};
    QCOMPARE(serials(resumes.onListing(bothBack)), QStringList{"R58M123ABC"});
    QVERIFY(resumes.isEmpty());
}

void TestCastResume::givenUpAfterTheWindow()
{
    CastResumes resumes;
    resumes.windowMs = -1; // already closed when the first listing comes
    resumes.castDropped(job(phone));
    QVERIFY(resumes.onListing({{phone, "offline"}}).isEmpty());
    // The listing that finds the window closed also drops the cast, so the phone's return below
    // finds nothing to resume.
    QVERIFY(resumes.isEmpty());
    QVERIFY(resumes.onListing({{phone, "device"}}).isEmpty());
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCastResume)
#include "test_cast_resume.moc"
