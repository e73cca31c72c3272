/*
 * Checks three plain functions that work on text or on a version and start no process:
 * parseScrcpyVersion(), castFailureReason() and scrcpyReadiness(). A table feeds each of them its
 * input beside the expected result. An unreadable version is an empty optional in the code and an
 * empty string in the tables, and the test bodies convert between the two.
 */
#include "scrcpy/scrcpy_output.h"

#include <QtTest>

// What scrcpy's printed answers mean: its version, why a cast stopped, and whether it can cast.
class TestScrcpyOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versionOutput_data();
    void versionOutput();
    void failureReason_data();
    void failureReason();
    void readiness_data();
    void readiness();
};

// The version is taken from the first line only and has to follow the word "scrcpy"; a suffix is
// cut, so "3.0.2-dirty" gives "3.0.2".
void TestScrcpyOutput::versionOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("version"); // empty: unreadable
    QTest::newRow("3.1") << "scrcpy 3.1 <https://github.com/Genymobile/scrcpy>\n\nDependencies "
                            "(compiled / linked):\n - SDL: 2.30.3 / 2.30.3\n"
                         << "3.1";
    QTest::newRow("three parts, suffix") << "scrcpy 3.0.2-dirty <https://x>\r\n"
                                         << "3.0.2";
    QTest::newRow("2.4") << "scrcpy 2.4 <https://github.com/Genymobile/scrcpy>\n"
                         << "2.4";
    QTest::newRow("garbage") << "Usage: something else\n"
                             << "";
    // An overflowing part makes the whole version unreadable; it is not shortened to "3".
    QTest::newRow("part too large for a number") << "scrcpy 3.99999999999999999999\n"
                                                 << "";
    QTest::newRow("version only on a later line") << "INFO: x\nscrcpy 3.1\n"
                                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestScrcpyOutput::versionOutput()
{
    QFETCH(QString, output);
    QFETCH(QString, version);
    const std::optional<QVersionNumber> parsed = parseScrcpyVersion(output);
    // QCOMPARE treats a null and an empty QString as equal, so an empty optional matches the "" of
    // the table.
    QCOMPARE(parsed ? parsed->toString() : QString(), version);
}

// The reason is the last line that starts with "ERROR" once padding is removed, or the last line
// that is not blank if there is none.
void TestScrcpyOutput::failureReason_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("reason");
    QTest::newRow("last ERROR line wins over later lines")
        << "ERROR: Could not find any ADB device\nERROR: Server connection failed\n"
           "WARN: Killing the server...\n"
        << "ERROR: Server connection failed";
    QTest::newRow("CRLF and padding dropped")
        << "INFO: x\r\n  ERROR: Device is unauthorized  \r\n\r\n"
        << "ERROR: Device is unauthorized";
    // Were the lone CR not a line end, the reason would come out as one line with "last words" in
    // it.
    QTest::newRow("lone CR ends a line too") << "ERROR: first\rlast words\r"
                                             << "ERROR: first";
    QTest::newRow("no ERROR line: the last line, blanks skipped")
        << "scrcpy: unrecognized option '--new-display=1920x1088/363'\n\n   \n"
        << "scrcpy: unrecognized option '--new-display=1920x1088/363'";
    // The later line holds "ERROR:" but starts with "WARN:", so the earlier one stays the reason.
    QTest::newRow("ERROR inside a line is not one")
        << "ERROR: Device disconnected\nWARN: ERROR: nested\n"
        << "ERROR: Device disconnected";
    QTest::newRow("nothing printed") << ""
                                     << "";
}

void TestScrcpyOutput::failureReason()
{
    QFETCH(QString, output);
    QFETCH(QString, reason);
    QCOMPARE(castFailureReason(output), reason);
}

// The rows sit on both sides of two limits: casting is refused at 2.7.1 and allowed from 3.0, and
// following the window is off at 3.3.4 and on at 4.0. An unreadable version may cast but does not
// follow the window.
void TestScrcpyOutput::readiness_data()
{
    QTest::addColumn<QString>("version"); // empty: unreadable
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("allowsCast");
    QTest::addColumn<bool>("followsWindow");
    QTest::newRow("unreadable is let through")
        << "" << int(ScrcpyReadiness::Unknown) << true << false;
    QTest::newRow("2.7.1 is too old") << "2.7.1" << int(ScrcpyReadiness::TooOld) << false << false;
    QTest::newRow("3.0 is enough") << "3.0" << int(ScrcpyReadiness::Ready) << true << false;
    QTest::newRow("3.3.4 cannot follow the window")
        << "3.3.4" << int(ScrcpyReadiness::Ready) << true << false;
    QTest::newRow("4.0 follows the window") << "4.0" << int(ScrcpyReadiness::Ready) << true << true;
}

void TestScrcpyOutput::readiness()
{
    QFETCH(QString, version);
    QFETCH(int, status);
    QFETCH(bool, allowsCast);
    QFETCH(bool, followsWindow);
    const ScrcpyReadiness readiness = scrcpyReadiness(
        version.isEmpty() ? std::nullopt : std::optional(QVersionNumber::fromString(version)));
    QCOMPARE(int(readiness.status), status);
    // found repeats the version as text and stays empty for an unreadable one.
    QCOMPARE(readiness.found, version);
    QCOMPARE(readiness.allowsCast(), allowsCast);
    QCOMPARE(readiness.followsWindow(), followsWindow);
}

QTEST_GUILESS_MAIN(TestScrcpyOutput)
#include "test_scrcpy_output.moc"
