/*
 * Runs plain rectangles and JSON texts through the cast-window place functions and compares the
 * results, with no window or phone involved. A function ending in _data fills a table, and Qt Test
 * calls the function of the same name once per row, where QFETCH reads the columns back by name.
 * Together the tables follow a place through its life: screens measured in pixels, the last seen
 * place kept or dropped when a cast ends, stored under its mode, read back, and turned into scrcpy
 * arguments if it still fits the screens.
 */
#include "scrcpy/cast_window_place.h"

#include <QJsonDocument>
#include <QtTest>

using Screens = QList<QRect>;
// Lets a table column carry an optional rectangle, so a row can say "no place" without reserving a
// special rectangle for it.
Q_DECLARE_METATYPE(std::optional<QRect>)

// The rules of a kept cast-window place, as pure functions: what a cast gets from it, when it is
// not used, and its stored form.
class TestCastWindowPlace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void arguments_data();
    void arguments();
    void usable_data();
    void usable();
    void keptAtTheEnd_data();
    void keptAtTheEnd();
    void screenInPixels_data();
    void screenInPixels();
    void storedForm_data();
    void storedForm();
    void storingKeepsTheRest();
};

namespace {
// QRect's right and bottom are inclusive, so this screen covers x 0 to 1919 and y 0 to 1079; the
// edge rows below count on that.
const QRect laptop(0, 0, 1920, 1080);
// Starts where the laptop ends but reaches higher and lower, y -200 to 1239, so a y that is off
// one screen can be on the other.
const QRect rightMonitor(1920, -200, 2560, 1440);
const QRect leftMonitor(-1280, 0, 1280, 1024);
const QRect place(100, 80, 400, 860);
} // namespace

void TestCastWindowPlace::arguments_data()
{
    // Values streamed into a row must match the columns in order and in exact type, which is why
    // an absent place is written as std::optional<QRect>() and not as std::nullopt.
    QTest::addColumn<std::optional<QRect>>("kept");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("followsWindow");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QStringList>("expected");

    const QStringList all{"--window-x=100", "--window-y=80", "--window-width=400",
                          "--window-height=860"};
    QTest::newRow("kept place") << std::optional(place) << false << false << Screens{laptop} << all;
    QTest::newRow("nothing kept") << std::optional<QRect>() << false << false << Screens{laptop}
                                  << QStringList();
    QTest::newRow("full screen ignores it")
        << std::optional(place) << true << false << Screens{laptop} << QStringList();
    // The size is left out and the position still given, so the two halves of a place are decided
    // separately.
    QTest::newRow("display following the window: position only")
        << std::optional(place) << false << true << Screens{laptop}
        << QStringList{"--window-x=100", "--window-y=80"};
    QTest::newRow("full screen wins over a following display")
        << std::optional(place) << true << true << Screens{laptop} << QStringList();
    // The window covers x -1000 to -601, inside the left monitor's -1280 to -1. A negative x is an
    // ordinary position here, not a sign of a missing one.
    QTest::newRow("negative position on a monitor to the left")
        << std::optional(QRect(-1000, 40, 400, 800)) << false << false
        << Screens{laptop, leftMonitor}
        << QStringList{"--window-x=-1000", "--window-y=40", "--window-width=400",
                       "--window-height=800"};
    // The same rectangle as the row above, but the laptop alone starts at x 0, so no part of the
    // window would show and no argument is given, not even the size.
    QTest::newRow("its monitor unplugged") << std::optional(QRect(-1000, 40, 400, 800)) << false
                                           << false << Screens{laptop} << QStringList();
    QTest::newRow("no screen known")
        << std::optional(place) << false << false << Screens{} << QStringList();
}

void TestCastWindowPlace::arguments()
{
    QFETCH(std::optional<QRect>, kept);
    QFETCH(bool, fullScreen);
    QFETCH(bool, followsWindow);
    QFETCH(Screens, screens);
    QFETCH(QStringList, expected);
    QCOMPARE(windowPlaceArguments(kept, fullScreen, followsWindow, screens), expected);
}

void TestCastWindowPlace::usable_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<bool>("usable");

    const Screens two{laptop, rightMonitor};
    QTest::newRow("inside") << place << two << true;
    // The top at -150 is above the laptop's 0 but below the second monitor's -200, so the top edge
    // has to be judged against the screen it lies on.
    QTest::newRow("on the second monitor, above the first's top")
        << QRect(2000, -150, 400, 800) << two << true;
    // Covers x 1700 to 2099: 220 columns on the laptop and 180 on the right monitor. A place need
    // not fit inside one screen.
    QTest::newRow("spanning two monitors") << QRect(1700, 100, 400, 800) << two << true;
    // Columns 1870 to 1919 stay visible, 50 in all. With the next row, where 30 remain, this
    // brackets the smallest width that still counts as reachable.
    QTest::newRow("partly off the right edge, enough left to grab")
        << QRect(1870, 100, 400, 800) << Screens{laptop} << true;
    QTest::newRow("only a sliver on screen")
        << QRect(1890, 100, 400, 800) << Screens{laptop} << false;
    // Rows 0 to 499 of the screen would still be covered, yet the place is refused: the top edge
    // itself must be on a screen, however much of the rest shows.
    QTest::newRow("top edge above every screen")
        << QRect(100, -300, 400, 800) << Screens{laptop} << false;
    QTest::newRow("top edge on the screen's last row")
        << QRect(100, 1079, 400, 800) << Screens{laptop} << false;
    QTest::newRow("wholly off every screen") << QRect(5000, 100, 400, 800) << two << false;
    // The right monitor reaches down to y 1239, so this window is inside the rectangle that bounds
    // both screens, but at x 100 to 499 the laptop ends at 1079. Testing against the bounding
    // rectangle would wrongly accept it.
    QTest::newRow("in the gap below a taller monitor")
        << QRect(100, 1100, 400, 300) << two << false;
    QTest::newRow("no size") << QRect(100, 100, 0, 0) << two << false;
    // The screen is made 50000 wide so that the window lies on it; what refuses the place is then
    // the size of the number 40000, not the screen test. The next row does the same for a width of
    // 70000.
    QTest::newRow("position scrcpy refuses")
        << QRect(40000, 100, 400, 800) << Screens{QRect(0, 0, 50000, 1080)} << false;
    QTest::newRow("size scrcpy refuses")
        << QRect(0, 0, 70000, 800) << Screens{QRect(0, 0, 80000, 1080)} << false;
}

void TestCastWindowPlace::usable()
{
    QFETCH(QRect, place);
    QFETCH(Screens, screens);
    QFETCH(bool, usable);
    QCOMPARE(placeUsable(place, screens), usable);
}

void TestCastWindowPlace::keptAtTheEnd_data()
{
    QTest::addColumn<std::optional<QRect>>("last");
    QTest::addColumn<std::optional<QRect>>("kept");
    QTest::newRow("a window's place") << std::optional(place) << std::optional(place);
    QTest::newRow("never seen") << std::optional<QRect>() << std::optional<QRect>();
    // The last place equals a screen's whole geometry, which is taken as full screen. Nothing is
    // kept, so the next cast does not open as a window of that size.
    QTest::newRow("toggled to full screen on the second monitor")
        << std::optional(rightMonitor) << std::optional<QRect>();
    // Differs from the laptop's geometry by the 30 rows at the top, and that is enough to count as
    // a window's place.
    QTest::newRow("maximised (a frame still shows)")
        << std::optional(QRect(0, 30, 1920, 1050)) << std::optional(QRect(0, 30, 1920, 1050));
}

void TestCastWindowPlace::keptAtTheEnd()
{
    QFETCH(std::optional<QRect>, last);
    QFETCH(std::optional<QRect>, kept);
    QCOMPARE(placeToKeep(last, {laptop, rightMonitor}), kept);
}

void TestCastWindowPlace::screenInPixels_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("100 %") << laptop << 1.0 << laptop;
    // The size is multiplied by the ratio: 2560 x 1.5 = 3840 and 1440 x 1.5 = 2160.
    QTest::newRow("150 % primary") << QRect(0, 0, 2560, 1440) << 1.5 << QRect(0, 0, 3840, 2160);
    // 1536 x 1.25 = 1920 and 864 x 1.25 = 1080, while x stays 3840; scaling the origin as well
    // would move the screen to 4800.
    QTest::newRow("125 % secondary keeps its origin")
        << QRect(3840, 0, 1536, 864) << 1.25 << QRect(3840, 0, 1920, 1080);
}

void TestCastWindowPlace::screenInPixels()
{
    QFETCH(QRect, geometry);
    QFETCH(qreal, ratio);
    QFETCH(QRect, pixels);
    // The leading :: is needed because the test method of the same name hides the free function.
    QCOMPARE(::screenInPixels(geometry, ratio), pixels);
}

void TestCastWindowPlace::storedForm_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("mode");
    QTest::addColumn<std::optional<QRect>>("place");

    // A phone's settings holding one mode's place, its fields as JSON text.
    const auto stored = [](const char *mode, const char *fields) {
        // The first literal ends with the quote that opens the mode's key, so stored("dex", f)
        // gives {"windowPlaces": {"dex": {f}}}. Starting from a QByteArray makes each + join text.
        return QByteArray(R"({"windowPlaces": {")") + mode + "\": {" + fields + "}}}";
    };
    const char *place = R"("x": 10, "y": -20, "width": 400, "height": 800)";
    // The mode travels through the table as an int and is cast back to CastMode in storedForm().
    const auto cast = int(CastMode::ScreenCast);
    const std::optional<QRect> none;
    QTest::newRow("screen cast") << stored("screenCast", place) << cast
                                 << std::optional(QRect(10, -20, 400, 800));
    QTest::newRow("another mode's place is not this one's") << stored("dex", place) << cast << none;
    QTest::newRow("dex") << stored("dex", R"("x": 10, "y": 20, "width": 1280, "height": 720)")
                         << int(CastMode::Dex) << std::optional(QRect(10, 20, 1280, 720));
    // Zero is a valid x and y; the "no size" row below shows that it is refused as a width.
    QTest::newRow("control only") << stored("controlOnly",
                                            R"("x": 0, "y": 0, "width": 300, "height": 600)")
                                  << int(CastMode::ControlOnly)
                                  << std::optional(QRect(0, 0, 300, 600));
    QTest::newRow("nothing stored") << QByteArray("{}") << cast << none;
    // One absent field voids the whole place; the three that are present are not used on their
    // own.
    QTest::newRow("a field missing")
        << stored("screenCast", R"("x": 10, "y": 20, "width": 400)") << cast << none;
    // A wrong kind of number is refused, not rounded to 10, and the row after it shows that the
    // text "10" is not converted either.
    QTest::newRow("a fraction") << stored("screenCast",
                                          R"("x": 10.5, "y": 20, "width": 400, "height": 800)")
                                << cast << none;
    QTest::newRow("a text") << stored("screenCast",
                                      R"("x": "10", "y": 20, "width": 400, "height": 800)")
                            << cast << none;
    QTest::newRow("no size") << stored("screenCast",
                                       R"("x": 10, "y": 20, "width": 0, "height": 800)")
                             << cast << none;
    QTest::newRow("places not an object")
        << QByteArray(R"({"windowPlaces": [1, 2, 3, 4]})") << cast << none;
}

void TestCastWindowPlace::storedForm()
{
    QFETCH(QByteArray, json);
    QFETCH(int, mode);
    QFETCH(std::optional<QRect>, place);
    const QJsonObject settings = QJsonDocument::fromJson(json).object();
    // Rows without a place end here, since there is nothing to write; the others also go through
    // withWindowPlace() and back, starting from empty settings.
    QCOMPARE(storedWindowPlace(settings, CastMode(mode)), place);
    // What is written reads back the same.
    if (place)
        QCOMPARE(storedWindowPlace(withWindowPlace({}, CastMode(mode), *place), CastMode(mode)),
                 place);
}

void TestCastWindowPlace::storingKeepsTheRest()
{
    // An unrelated key that the three writes below must leave alone.
    QJsonObject settings{{"ownCastSettings", true}};
    settings = withWindowPlace(settings, CastMode::Dex, QRect(1, 2, 1280, 720));
    settings = withWindowPlace(settings, CastMode::ScreenCast, QRect(5, 6, 300, 600));
    // A second write for the same mode replaces the first, and the Dex place written before it
    // must survive.
    settings = withWindowPlace(settings, CastMode::ScreenCast, QRect(7, 8, 310, 610));
    QCOMPARE(settings.value("ownCastSettings"), QJsonValue(true));
    QCOMPARE(storedWindowPlace(settings, CastMode::Dex), std::optional(QRect(1, 2, 1280, 720)));
    QCOMPARE(storedWindowPlace(settings, CastMode::ScreenCast),
             std::optional(QRect(7, 8, 310, 610)));
    QCOMPARE(storedWindowPlace(settings, CastMode::ControlOnly), std::optional<QRect>());
    // Pins the stored field names and that nothing else is written beside them. QJsonObject keeps
    // its keys sorted, so the compact text has a fixed order whatever order they were set in.
    QCOMPARE(QJsonDocument(settings.value("windowPlaces").toObject().value("screenCast").toObject())
                 .toJson(QJsonDocument::Compact),
             QByteArray(R"({"height":610,"width":310,"x":7,"y":8})"));
}

QTEST_GUILESS_MAIN(TestCastWindowPlace)
#include "test_cast_window_place.moc"
