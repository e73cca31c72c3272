/*
 * Compares the title and message that sendNotice makes from a list of per-file outcomes with fixed
 * expected texts. Two helpers build the outcomes, so each table row states only a name, a result
 * and, for a failure, a reason. The data function fills three columns; the test function then runs
 * once per row, always with the phone name Pixel_7, and needs both strings to match exactly.
 */
#include "modules/index/send_notice.h"

#include <QtTest>

namespace {

using Result = SendOutcome::Result;

// The folder is put in front here while the expected messages show the bare name, so each row also
// proves that /home/u/ is dropped from the text.
SendOutcome apk(const QString &name, Result result, const QString &reason = {})
{
    return {QStringLiteral("/home/u/") + name, SendAction::Install, result, reason};
}

// The name may end in a slash to stand for a folder, as "Holiday/" does below.
SendOutcome file(const QString &name, Result result, const QString &reason = {})
{
    return {QStringLiteral("/home/u/") + name, SendAction::Push, result, reason};
}

// Used both as input and inside the expected text, so adb's reason must come through word for
// word.
const QString downgrade = QStringLiteral("Failure [INSTALL_FAILED_VERSION_DOWNGRADE]");
const QString gone = QStringLiteral("error: device 'R58M' not found");

} // namespace

// The notice after a phone's files: what went where, and adb's reason for each failure.
class TestSendNotice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notice_data();
    void notice();
};

void TestSendNotice::notice_data()
{
    QTest::addColumn<QList<SendOutcome>>("outcomes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    // An empty list must give an empty title as well as an empty message.
    QTest::newRow("nothing to tell") << QList<SendOutcome>{} << QString() << QString();
    QTest::newRow("an apk and two files")
        << QList<SendOutcome>{apk("app.apk", Result::Done), file("photo 1.jpg", Result::Done),
                              file("notes.txt", Result::Done)}
        << "Sent to Pixel_7"
        << "Installed: app.apk\nCopied to Download: photo 1.jpg, notes.txt";
    // The path ends in a slash, so the text after the last slash is empty; the name has to come
    // from the part before it.
    QTest::newRow("a folder") << QList<SendOutcome>{file("Holiday/", Result::Done)}
                              << "Sent to Pixel_7"
                              << "Copied to Download: Holiday";
    // One Done and one Failed make the title "Partly". The copied line comes first although the
    // failed APK is first in the list.
    QTest::newRow("install refused, the rest copied")
        << QList<SendOutcome>{apk("old.apk", Result::Failed, downgrade),
                              file("a.txt", Result::Done)}
        << "Partly sent to Pixel_7"
        << "Copied to Download: a.txt\nold.apk not installed: " + downgrade;
    QTest::newRow("different reasons, a line each")
        << QList<SendOutcome>{apk("old.apk", Result::Failed, downgrade),
                              apk("big.apk", Result::Failed,
                                  "Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]"),
                              file("a.txt", Result::Failed, "adb: error: cannot stat 'a.txt'")}
        << "Nothing sent to Pixel_7"
        << "old.apk not installed: " + downgrade +
               "\nbig.apk not installed: Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]"
               "\na.txt not copied: adb: error: cannot stat 'a.txt'";
    // Failures of the same action with an equal reason share one line; the row above shows that
    // different reasons do not.
    QTest::newRow("the same reason, one line")
        << QList<SendOutcome>{apk("a.apk", Result::Failed, downgrade),
                              apk("b.apk", Result::Failed, downgrade)}
        << "Nothing sent to Pixel_7"
        << "a.apk, b.apk not installed: " + downgrade;
    // A Failed outcome beside NotSent ones keeps the title at "Partly sent", not "stopped". Files
    // and APKs that were not sent share one line.
    QTest::newRow("phone went away")
        << QList<SendOutcome>{file("a.txt", Result::Done), file("b.txt", Result::Failed, gone),
                              file("c.txt", Result::NotSent), apk("d.apk", Result::NotSent)}
        << "Partly sent to Pixel_7"
        << "Copied to Download: a.txt\nb.txt not copied: " + gone + "\nNot sent: c.txt, d.apk";
    // NotSent without any Failed is what makes the title "stopped".
    QTest::newRow("stopped") << QList<SendOutcome>{apk("app.apk", Result::Done),
                                                   file("big.iso", Result::NotSent),
                                                   file("c.txt", Result::NotSent)}
                             << "Sending to Pixel_7 stopped"
                             << "Installed: app.apk\nNot sent: big.iso, c.txt";
    // Nothing was done here either, yet the title is "stopped" rather than "Nothing sent".
    QTest::newRow("stopped at the first")
        << QList<SendOutcome>{file("big.iso", Result::NotSent)} << "Sending to Pixel_7 stopped"
        << "Not sent: big.iso";
    // Five names: three are written out and 5 - 3 = 2 are counted.
    QTest::newRow("a long list shows three names and a count")
        << QList<SendOutcome>{file("1.jpg", Result::Done), file("2.jpg", Result::Done),
                              file("3.jpg", Result::Done), file("4.jpg", Result::Done),
                              file("5.jpg", Result::Done)}
        << "Sent to Pixel_7"
        << "Copied to Download: 1.jpg, 2.jpg, 3.jpg and 2 more";
    // Building the message with chained QString::arg calls would replace a %1 or %2 that came from
    // a file name. The fourth name is only counted: 4 - 3 = 1.
    QTest::newRow("placeholders in names stay as they are")
        << QList<SendOutcome>{file("%1.txt", Result::Done), file("%2.txt", Result::Done),
                              file("b.txt", Result::Done), file("%2 more.txt", Result::Done)}
        << "Sent to Pixel_7"
        << "Copied to Download: %1.txt, %2.txt, b.txt and 1 more";
}

void TestSendNotice::notice()
{
    QFETCH(QList<SendOutcome>, outcomes);
    QFETCH(QString, title);
    QFETCH(QString, message);
    const SendNotice notice = sendNotice(QStringLiteral("Pixel_7"), outcomes);
    QCOMPARE(notice.title, title);
    QCOMPARE(notice.message, message);
}

QTEST_GUILESS_MAIN(TestSendNotice)
#include "test_send_notice.moc"
