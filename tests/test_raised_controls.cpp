// The raised button and switch draw Material's elevation shadow straight behind the control
// instead of through the style's offscreen layers. They must look like the style's own: the
// pictures are compared as a real window draws them (an X server of the test's own, the software
// GL driver), since the headless platform draws no shadow at all.
#include "utils/platform.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {
// Renders one QML scene to a picture and compares its left and right halves cell by cell. The
// setup step starts a private X server, writes the scene to a temporary folder, has a separate
// probe program draw it and loads the result into a shared image. The test functions only cut
// cells out of that image, so they depend on the setup having succeeded, not on each other. One
// test bounds the difference between matching controls; the other proves that the same bound is
// exceeded when the shadow is absent.
constexpr int cellWidth = 240;
// Cell width and height are repeated as plain numbers in the QML text (240, 90, and 480 for two
// columns), so both places must change together.
constexpr int cellHeight = 90;

// One row per look: the style's control on the left, ours on the right, in a light and a dark
// section side by side (a window that fits a 1000 px screen). `down` shows the pressed
// elevation without a pointer.
const char *scene = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pelmora

ApplicationWindow {
    id: window
    width: 480 * 2
    height: rows.length * 90
    visible: true
    readonly property var rows: [
        { kind: "button", text: "Screen Cast" },
        { kind: "button", text: "Screen Cast", down: true },
        { kind: "button", text: "Highlighted", highlighted: true },
        { kind: "button", text: "Disabled", enabled: false },
        { kind: "button", text: "Flat", flat: true },
        { kind: "switch", text: "On", checked: true },
        { kind: "switch", text: "Off", checked: false },
        { kind: "switch", text: "Disabled", checked: true, enabled: false },
        { kind: "face", text: "Screen Cast" }
    ]
    Row {
        Repeater {
            model: [Material.Light, Material.Dark]
            delegate: Rectangle {
                required property int modelData
                Material.theme: modelData
                width: 480
                height: window.rows.length * 90
                color: Material.background
                Column {
                    Repeater {
                        model: window.rows
                        delegate: Row {
                            required property var modelData
                            readonly property var row: modelData
                            Repeater {
                                model: 2
                                delegate: Item {
                                    required property int index
                                    width: 240
                                    height: 90
                                    Loader {
                                        x: 40
                                        y: 25
                                        sourceComponent: row.kind === "switch"
                                            ? (index === 0 ? styleSwitch : raisedSwitch)
                                            : index === 0 ? styleButton
                                            : row.kind === "face" ? faceOnly : raisedButton
                                        onLoaded: {
                                            item.text = row.text
                                            for (const name of ["down", "highlighted", "flat", "checked", "enabled"])
                                                if (row[name] !== undefined)
                                                    item[name] = row[name]
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    Component { id: styleButton; Button {} }
    Component { id: raisedButton; RaisedButton {} }
    Component { id: styleSwitch; Switch {} }
    // The button's face without any shadow: what the comparison must tell apart.
    Component {
        id: faceOnly
        Button {
            id: face
            background: Rectangle {
                implicitWidth: 64
                implicitHeight: face.Material.buttonHeight
                radius: 2
                color: face.Material.buttonColor
            }
        }
    }
    Component { id: raisedSwitch; RaisedSwitch {} }
}
)";
// Must equal the number of entries in the scene's `rows`, because the dark section is found by
// skipping this many cells.
constexpr int rowCount = 9;
// Index of the shadowless row. It has to stay last: the rows before it, 0 to 7, are the ones
// expected to match.
constexpr int faceRow = 8;
// One pixel in a hundred of a cell.
constexpr int allowedPixels = cellWidth * cellHeight / 100;

// Pixels of two same-sized pictures that differ by more than a rounding step in any channel.
int differingPixels(const QImage &a, const QImage &b)
{
    // The loops run over the size of `a` and read `b` at the same coordinates, so `b` must be at
    // least as large.
    int count = 0;
    int worst = 0;
    QRect where;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // One channel is enough to count a pixel: 200 against 203 passes, 200 against 204
            // counts. Alpha is ignored.
            if (qAbs(qRed(p) - qRed(q)) > 3 || qAbs(qGreen(p) - qGreen(q)) > 3 ||
                qAbs(qBlue(p) - qBlue(q)) > 3) {
                ++count;
                where |= QRect(x, y, 1, 1);
                // Keeps the largest single-channel gap, which tells a faint edge difference from a
                // missing piece in the log.
                worst = std::max({worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                  qAbs(qBlue(p) - qBlue(q))});
            }
        }
    }
    if (count)
        qInfo() << count << "pixels differ, by up to" << worst << "in" << where;
    return count;
}
} // namespace

class TestRaisedControls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void looksLikeTheStyle_data();
    void looksLikeTheStyle();
    void seesAMissingShadow();

private:
    // The cell of a row in the light (0) or dark (1) section: the style's (0) or ours (1).
    QImage cell(int theme, int row, int side) const
    {
        return _shot.copy((theme * 2 + side) * cellWidth, row * cellHeight, cellWidth, cellHeight);
    }

    // Holds the scene, the rendered picture and the probe's home folder, and is deleted with the
    // test object.
    QTemporaryDir _dir;
    QProcess _xserver;
    QImage _shot;
};

void TestRaisedControls::initTestCase()
{
    QVERIFY(_dir.isValid());
    QFile file(_dir.filePath(QStringLiteral("scene.qml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(scene);
    file.close();

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), _dir.path());
    // Windows draws a real window on the desktop the test runs on; on Linux an X server of the
    // test's own does.
    if (hostPlatform() == Platform::Linux) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            QSKIP("Xvfb is needed to draw shadows (scripts/install-deps.sh installs it)");
        int display = 90;
        while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) ||
               QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
            ++display;
        _xserver.start(xvfb, {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1024x1800x24"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(_xserver.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)),
                                 10000);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    probe.setProcessEnvironment(environment);
    const QString picture = _dir.filePath(QStringLiteral("scene.png"));
    probe.start(QStringLiteral(RENDER_PROBE_PATH), {file.fileName(), picture});
    QVERIFY(probe.waitForFinished(30000));
    QVERIFY2(probe.exitCode() == 0, probe.readAllStandardError().constData());
    QVERIFY(_shot.load(picture));
    _shot = _shot.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(_shot.size(), QSize(cellWidth * 4, rowCount * cellHeight));
}

void TestRaisedControls::cleanupTestCase()
{
    // Covers a run that was skipped or failed before the server started.
    if (_xserver.state() != QProcess::NotRunning) {
        _xserver.terminate();
        _xserver.waitForFinished(5000);
    }
}

void TestRaisedControls::looksLikeTheStyle_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("row");
    const char *names[faceRow] = {"button",          "pressed button", "highlighted button",
                                  "disabled button", "flat button",    "switch on",
                                  "switch off",      "disabled switch"};
    for (int theme = 0; theme < 2; ++theme) {
        for (int row = 0; row < faceRow; ++row)
            QTest::addRow("%s, %s", theme ? "dark" : "light", names[row]) << theme << row;
    }
}

void TestRaisedControls::looksLikeTheStyle()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Qt 6.5 made Material's own controls Material 3; the raised controls keep Qt 6.4's look on
    // purpose, so the style is no longer their reference (test_control_bindings checks their
    // colours and shapes there).
    QSKIP("Qt 6.5+'s Material controls are Material 3; the raised controls keep Qt 6.4's look");
#endif
    QFETCH(int, theme);
    QFETCH(int, row);
    const QImage style = cell(theme, row, 0);
    const QImage ours = cell(theme, row, 1);
    const int differing = differingPixels(style, ours);
    if (differing > 0) {
        style.save(_dir.filePath(QStringLiteral("style-%1-%2.png").arg(theme).arg(row)));
        ours.save(_dir.filePath(QStringLiteral("ours-%1-%2.png").arg(theme).arg(row)));
    }
    // The style draws the face through a texture and ours draws it directly, so a face whose
    // width is not a whole number of pixels gets its edge column a little differently.
    QVERIFY2(differing <= allowedPixels,
             qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
}

void TestRaisedControls::seesAMissingShadow()
{
    for (int theme = 0; theme < 2; ++theme)
        QVERIFY(differingPixels(cell(theme, faceRow, 0), cell(theme, faceRow, 1)) > allowedPixels);
}

// No GUI application is created here, so the test process needs no display; only the probe
// connects to the X server.
QTEST_GUILESS_MAIN(TestRaisedControls)
#include "test_raised_controls.moc"
