/*
 * Checks how DeviceSelection keeps a chosen phone selected while the device list changes under it.
 * The tests feed it listings through follow() and user choices through choose(), then read back
 * row, serial, away state and the reported changes. The object carries its state from call to
 * call, so the order of the calls in a test is part of what it checks. The flag given to follow()
 * tells whether the chosen phone is being reconnected: if so, its absence leaves nothing selected
 * instead of passing the selection to another row.
 */
#include "modules/index/device_selection.h"

#include <QtTest>

namespace {
// The order of the serials gives the rows. The flags are the same for all phones, so the tests
// tell them apart by serial and position alone.
QList<ConnectInfo> phones(const QStringList &serials)
{
    QList<ConnectInfo> listed;
    for (const QString &serial : serials)
        listed << ConnectInfo{serial, true, QStringLiteral("model of ") + serial, true};
    return listed;
}
} // namespace

// Which row of the device list is selected as adb's listings come and go, and while the chosen
// Wi-Fi phone is being brought back.
class TestDeviceSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsTheChosenPhone_data();
    void followsTheChosenPhone();
    void selectionFollowsPosition();
    void awayWhileTheChosenPhoneIsBroughtBack();
    void givenUpPhoneLeavesItsPosition_data();
    void givenUpPhoneLeavesItsPosition();
    void theChoiceWinsOverAPhoneAway();
    void changesAreReportedOnce();
};

void TestDeviceSelection::followsTheChosenPhone_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("serial");
    // adb sorts by transport and serial: a new phone may come first.
    QTest::newRow("new phone sorts first")
        << QStringList{"B", "C"} << 1 << QStringList{"A", "B", "C"} << 2 << "C";
    QTest::newRow("same phones, new order")
        << QStringList{"A", "B"} << 1 << QStringList{"B", "A"} << 0 << "B";
    // With B gone from row 1, the row number is kept and C, which moved up into it, becomes the
    // selected phone.
    QTest::newRow("chosen gone, row still there")
        << QStringList{"A", "B", "C"} << 1 << QStringList{"A", "C"} << 1 << "C";
    // Row 2 no longer exists in a list of two, so the selection falls back to row 0 and not to the
    // last row.
    QTest::newRow("chosen gone with its row")
        << QStringList{"A", "B", "C"} << 2 << QStringList{"A", "B"} << 0 << "A";
    QTest::newRow("nothing listed") << QStringList{"A"} << 0 << QStringList{} << 0 << "";
}

void TestDeviceSelection::followsTheChosenPhone()
{
    QFETCH(QStringList, before);
    QFETCH(int, chosen);
    QFETCH(QStringList, after);
    QFETCH(int, row);
    QFETCH(QString, serial);
    DeviceSelection selection;
    // A listing comes before the choice, as it does when a user picks from rows already shown.
    selection.follow(phones(before), false);
    selection.choose(phones(before), chosen);
    selection.follow(phones(after), false);
    QCOMPARE(selection.index(), row);
    QCOMPARE(selection.serial(), serial);
    QVERIFY(!selection.isAway());
    // With an empty list index() is still 0, so only the empty optional tells that no phone is
    // selected.
    QCOMPARE(selection.selected(phones(after)).has_value(), !after.isEmpty());
    if (!after.isEmpty())
        QCOMPARE(selection.selected(phones(after))->serial, serial);
}

// Runs the cases in sequence on one object, so each listing starts from the selection the step
// before it left behind.
void TestDeviceSelection::selectionFollowsPosition()
{
    DeviceSelection selection;
    QList<ConnectInfo> listed = phones({"A", "B", "C"});
    selection.follow(listed, false);
    selection.choose(listed, 2);
    QCOMPARE(selection.selected(listed)->serial, QStringLiteral("C"));
    listed = phones({"A", "B"}); // the third device went: back to the first
    selection.follow(listed, false);
    QCOMPARE(selection.index(), 0);
    selection.choose(listed, 1);
    listed = phones({"B", "A"}); // same phones in a new order: the selection stays on the phone
    selection.follow(listed, false);
    QCOMPARE(selection.index(), 0);
    QCOMPARE(selection.selected(listed)->serial, QStringLiteral("B"));
    selection.choose(listed, 0);
    listed = phones({});
    selection.follow(listed, false);
    QCOMPARE(selection.index(), 0);
    QVERIFY(!selection.selected(listed));
}

void TestDeviceSelection::awayWhileTheChosenPhoneIsBroughtBack()
{
    const QString wifi = QStringLiteral("192.168.1.57:5555");
    DeviceSelection selection;
    selection.follow(phones({wifi, "R58M"}), false);
    selection.choose(phones({wifi, "R58M"}), 0);
    // It dropped and is being reconnected: the USB phone that moved into its row is not chosen.
    const QList<ConnectInfo> without = phones({"R58M"});
    selection.follow(without, true);
    QVERIFY(selection.isAway());
    // While the phone is away the row is -1, unlike the 0 of an empty list, and serial() still
    // names the phone so that it can be recognised when it returns.
    QCOMPARE(selection.index(), -1);
    QVERIFY(!selection.selected(without));
    QCOMPARE(selection.serial(), wifi);
    // Further listings without it change nothing.
    QVERIFY(!selection.follow(without, true).index);
    QCOMPARE(selection.index(), -1);
    // Back, in another row: selected there.
    const QList<ConnectInfo> back = phones({"R58M", wifi});
    selection.follow(back, false);
    QVERIFY(!selection.isAway());
    QCOMPARE(selection.index(), 1);
    QCOMPARE(selection.selected(back)->serial, wifi);
}

// position is the row the lost phone had, rest is what stays listed without it, and row is where
// the selection has to land once the phone is given up.
void TestDeviceSelection::givenUpPhoneLeavesItsPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("rest");
    QTest::addColumn<int>("row");
    QTest::newRow("its row is still there") << 1 << QStringList{"A", "B"} << 1;
    QTest::newRow("its row is gone") << 2 << QStringList{"A", "B"} << 0;
    QTest::newRow("nothing left") << 0 << QStringList{} << 0;
}

void TestDeviceSelection::givenUpPhoneLeavesItsPosition()
{
    QFETCH(int, position);
    QFETCH(QStringList, rest);
    QFETCH(int, row);
    QStringList before = rest;
    // Position 2 with A and B left gives A, B, W:5555. The bound keeps the insertion point within
    // the list.
    before.insert(std::min<qsizetype>(position, before.size()), QStringLiteral("W:5555"));
    DeviceSelection selection;
    selection.follow(phones(before), false);
    selection.choose(phones(before), before.indexOf("W:5555"));
    selection.follow(phones(rest), true);
    QVERIFY(selection.isAway());
    // Given up on (or stopped, or forgotten): the listing decides again.
    const DeviceSelection::Change change = selection.follow(phones(rest), false);
    // Leaving the away state is reported as a change, just as entering it is a state a view has to
    // show.
    QVERIFY(change.away);
    QVERIFY(!selection.isAway());
    QCOMPARE(selection.index(), row);
    // QList::value() returns a default-constructed record for a row outside the list, so the empty
    // case needs no branch of its own.
    QCOMPARE(selection.serial(), phones(rest).value(row).serial);
}

void TestDeviceSelection::theChoiceWinsOverAPhoneAway()
{
    DeviceSelection selection;
    selection.follow(phones({"W:5555", "R58M"}), false);
    selection.choose(phones({"W:5555", "R58M"}), 0);
    selection.follow(phones({"R58M"}), true);
    QVERIFY(selection.isAway());
    const DeviceSelection::Change change = selection.choose(phones({"R58M"}), 0);
    // Both parts change at once: the away state ends and the row goes from -1 to 0.
    QVERIFY(change.away && change.index);
    QVERIFY(!selection.isAway());
    QCOMPARE(selection.serial(), QStringLiteral("R58M"));
    // The phone away coming back later does not take the selection back.
    selection.follow(phones({"R58M", "W:5555"}), false);
    // R58M is still in row 0. The earlier choice of W:5555 was dropped when R58M was chosen, so
    // its return has no effect.
    QCOMPARE(selection.index(), 0);
}

void TestDeviceSelection::changesAreReportedOnce()
{
    DeviceSelection selection;
    const QList<ConnectInfo> listed = phones({"A", "B"});
    DeviceSelection::Change change = selection.follow(listed, false);
    // The first listing brings two new phones but no change of row, so nothing is reported.
    QVERIFY(!change.index && !change.away);
    // A choice is always told, also of the row already selected.
    change = selection.choose(listed, 0);
    QVERIFY(change.index && !change.away);
    change = selection.follow(phones({"B", "A"}), false);
    // A moved from row 0 to row 1, which is reported once. The same listing given again below
    // reports nothing.
    QVERIFY(change.index && !change.away);
    change = selection.follow(phones({"B", "A"}), false);
    QVERIFY(!change.index && !change.away);
}

QTEST_GUILESS_MAIN(TestDeviceSelection)
#include "test_device_selection.moc"
