/*
 * Checks the functions that turn a result into the notice a person reads: castNotice(),
 * recordingEndedNotice(), recordingRefusedNotice() and screenshotNotice(). They are called
 * directly with values built in the test, so no phone, scrcpy or file is involved. A table row
 * gives the inputs and the expected text, with %1 where a path belongs, and the test compares
 * title and message as one string. Where a notice can have a button, its label and the path it
 * opens are compared as well.
 */
#include "modules/index/cast_notices.h"

#include "adb/screenshot.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/scrcpy_output.h"

#include <QDir>
#include <QtTest>

// QtTest keeps table columns as meta types, so these enums have to be declared before they can be
// used as one. The macro must stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(CastOutcome)
Q_DECLARE_METATYPE(ScrcpyReadiness::Status)
Q_DECLARE_METATYPE(ScreenshotResult::Status)
Q_DECLARE_METATYPE(ScreenCapture::Status)

namespace {
// "title\nmessage", or nothing.
QString text(const std::optional<HomeNotice> &notice)
{
    // No notice gives a null string, which compares equal to "", so an empty text in a row means
    // that nothing is shown. A plain HomeNotice converts to the optional, so the other tests can
    // use this too.
    return notice ? notice->title + u'\n' + notice->message : QString();
}
} // namespace

// What the person is told of a cast's outcome, a recording's end and a screenshot.
class TestCastNotices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void castOutcome_data();
    void castOutcome();
    void recording_data();
    void recording();
    void screenshot_data();
    void screenshot();
};

void TestCastNotices::castOutcome_data()
{
    QTest::addColumn<CastOutcome>("outcome");
    QTest::addColumn<bool>("mouseNotice");
    QTest::addColumn<ScrcpyReadiness::Status>("readiness");
    QTest::addColumn<QString>("notice"); // empty: none
    const auto ready = ScrcpyReadiness::Ready;
    QTest::newRow("started, takes the mouse")
        << CastOutcome::Started << true << ready
        << "Mouse\nPlease [Win] key on your keyboard release your mouse";
    QTest::newRow("started, mouse not taken") << CastOutcome::Started << false << ready << "";
    // The found field is put into both messages, as the place searched when scrcpy is missing and
    // as the version when it is too old. The test sets it to 2.4 throughout, which is why a number
    // stands here where a path would.
    QTest::newRow("scrcpy missing")
        << CastOutcome::ScrcpyNotReady << true << ScrcpyReadiness::Missing
        << "Screen cast failed\nscrcpy was not found at 2.4";
    QTest::newRow("scrcpy too old")
        << CastOutcome::ScrcpyNotReady << false << ScrcpyReadiness::TooOld
        << "Screen cast failed\nscrcpy 3.0 or later is needed to cast; found 2.4";
    // The mouse flag is set in this row and those below to show that it counts for nothing once
    // the cast has not started.
    QTest::newRow("phone silent") << CastOutcome::PhoneSilent << true << ready
                                  << "Phone not answering\nSM_A525F does not answer. Check its "
                                     "cable or Wi-Fi, then try again";
    QTest::newRow("app missing") << CastOutcome::AppMissing << true << ready
                                 << "Pelmora App not found\nPlease install the Pelmora App to "
                                    "your phone";
    QTest::newRow("adb gone") << CastOutcome::NoBridge << true << ready << "";
    // Its notice names the folder: recordingRefusedNotice.
    QTest::newRow("recording refused") << CastOutcome::RecordingRefused << true << ready << "";
}

void TestCastNotices::castOutcome()
{
    QFETCH(CastOutcome, outcome);
    QFETCH(bool, mouseNotice);
    QFETCH(ScrcpyReadiness::Status, readiness);
    QFETCH(QString, notice);
    ScrcpyReadiness found;
    found.status = readiness;
    found.found = QStringLiteral("2.4");
    const std::optional<HomeNotice> shown = castNotice(outcome, mouseNotice, "SM_A525F", found);
    QCOMPARE(text(shown), notice);
    // Cast notices carry no button. The check is skipped when there is no notice, since reading
    // through an empty optional is undefined.
    if (shown)
        QVERIFY(shown->actionText.isEmpty());
}

void TestCastNotices::recording_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("reason"); // scrcpy's last error line
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("action");
    QTest::newRow("saved") << true << QString() << "Recording saved\nSaved to %1"
                           << "Open folder";
    QTest::newRow("not saved, scrcpy's reason")
        << false << "ERROR: Could not open output file"
        << "Recording not saved\nERROR: Could not open output file"
        << "";
    // Without an error line from scrcpy a fixed sentence takes its place, so the message is not
    // left blank.
    QTest::newRow("not saved, no reason given")
        << false << QString() << "Recording not saved\nscrcpy wrote no video"
        << "";
}

void TestCastNotices::recording()
{
    QFETCH(bool, saved);
    QFETCH(QString, reason);
    QFETCH(QString, notice);
    QFETCH(QString, action);
    // An absolute path on either system ("C:/..." on Windows).
    const QString folder = QDir::rootPath() + QStringLiteral("home/u/Videos/Pelmora");
    const QString file = folder + QStringLiteral("/SM_A525F-20261215-183005.mp4");
    // The notice gets the file alone and has to derive the folder to open from its path.
    const HomeNotice shown = recordingEndedNotice(file, reason, saved);
    // arg() prints a warning when the text has no placeholder, so it is called just for rows with
    // %1.
    QCOMPARE(text(shown),
             notice.contains("%1") ? notice.arg(QDir::toNativeSeparators(file)) : notice);
    QCOMPARE(shown.actionText, action);
    // The button opens the folder, not the file.
    QCOMPARE(shown.openPath, saved ? folder : QString());

    QCOMPARE(text(recordingRefusedNotice("/home/u/blocker/Pelmora")),
             "Recording not possible\nRecordings cannot be saved in " +
                 QDir::toNativeSeparators("/home/u/blocker/Pelmora"));
}

// The explanation depends on both values. NotWritten shows the result's own reason; NoPicture goes
// by the capture, with fixed sentences for Empty and TimedOut and adb's text for NotPng and
// NotRun.
void TestCastNotices::screenshot_data()
{
    QTest::addColumn<ScreenshotResult::Status>("status");
    QTest::addColumn<ScreenCapture::Status>("capture");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("action");
    const auto png = ScreenCapture::Png;
    QTest::newRow("saved") << ScreenshotResult::Saved << png << "Screenshot saved\nSaved to %1"
                           << "Open";
    QTest::newRow("not written") << ScreenshotResult::NotWritten << png
                                 << "Screenshot failed\nthe disk is full"
                                 << "";
    QTest::newRow("empty") << ScreenshotResult::NoPicture << ScreenCapture::Empty
                           << "Screenshot failed\nThe phone sent no picture"
                           << "";
    QTest::newRow("timed out") << ScreenshotResult::NoPicture << ScreenCapture::TimedOut
                               << "Screenshot failed\nThe phone did not answer in time"
                               << "";
    QTest::newRow("not a picture: adb's text")
        << ScreenshotResult::NoPicture << ScreenCapture::NotPng
        << "Screenshot failed\nadb: device offline"
        << "";
    QTest::newRow("adb not run") << ScreenshotResult::NoPicture << ScreenCapture::NotRun
                                 << "Screenshot failed\nadb: device offline"
                                 << "";
}

void TestCastNotices::screenshot()
{
    QFETCH(ScreenshotResult::Status, status);
    QFETCH(ScreenCapture::Status, capture);
    QFETCH(QString, notice);
    QFETCH(QString, action);
    // Reason and detail are filled with different texts in every row, so a notice that picks the
    // wrong one, or shows either when the picture was saved, fails the comparison.
    ScreenshotResult result;
    result.status = status;
    result.file = QStringLiteral("/home/u/Pictures/Pelmora/SM_A525F-20261215-183005.png");
    result.reason = QStringLiteral("the disk is full");
    result.capture.status = capture;
    result.capture.detail = QStringLiteral("adb: device offline");
    const HomeNotice shown = screenshotNotice(result);
    QCOMPARE(text(shown),
             notice.contains("%1") ? notice.arg(QDir::toNativeSeparators(result.file)) : notice);
    QCOMPARE(shown.actionText, action);
    // The button opens the picture itself.
    QCOMPARE(shown.openPath, action.isEmpty() ? QString() : result.file);
}

QTEST_GUILESS_MAIN(TestCastNotices)
#include "test_cast_notices.moc"
