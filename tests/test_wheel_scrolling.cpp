#include "app_harness.h"
#include "double_sandbox.h"

#include "modules/settings/settings_controller.h"
#include "router/router.h"
#include "utils/service_registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointer>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace {
// One notch of a mouse wheel, as a mouse sends it (no pixel delta).
constexpr int notch = 120;
// Far more notches than the longest page needs: a page that has not reached its end by then
// stopped scrolling.
constexpr int notchLimit = 60;

// What a person can change on a control: its value, choice, check mark or text.
QVariantList state(QQuickItem *control)
{
    QVariantList values;
    for (const char *name : {"value", "currentIndex", "checked", "text"}) {
        const QVariant value = control->property(name);
        if (value.isValid())
            values << value;
    }
    return values;
}

bool isControl(QQuickItem *item)
{
    return item->inherits("QQuickControl") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickTextEdit");
}

// Every visible control inside a scrolling view's content, outermost first.
void collectControls(QQuickItem *item, QList<QPointer<QQuickItem>> &found)
{
    if (!item->isVisible())
        return;
    // A pane inside the view (a scroll view, a frame) only holds rows.
    const bool container = item->inherits("QQuickPane") || item->inherits("QQuickScrollView");
    if (!container && isControl(item) && item->width() > 0 && item->height() > 0) {
        found << item;
        // A control's own parts (a combo box's text, a slider's handle) are not separate rows.
        return;
    }
    for (QQuickItem *child : item->childItems())
        collectControls(child, found);
}

QString describe(QQuickItem *item)
{
    if (!item)
        return QStringLiteral("nothing");
    const QString name = item->objectName();
    const QString text = item->property("text").toString();
    return QStringLiteral("%1 \"%2\"")
        .arg(QLatin1String(item->metaObject()->className()), name.isEmpty() ? text : name);
}

// The control of a view under a point of the window, for failure messages.
QString controlAt(QQuickItem *flick, const QPointF &scenePoint)
{
    QList<QPointer<QQuickItem>> controls;
    collectControls(flick->property("contentItem").value<QQuickItem *>(), controls);
    for (QQuickItem *control : std::as_const(controls)) {
        if (control->contains(control->mapFromScene(scenePoint)))
            return describe(control);
    }
    return QStringLiteral("no control");
}

// The Flickable that moves: the item itself, or the one inside a ScrollView.
QQuickItem *flickableOf(QQuickItem *item)
{
    if (!item || item->inherits("QQuickFlickable"))
        return item;
    return item->property("contentItem").value<QQuickItem *>();
}
} // namespace

// Every page and dialog that scrolls, under a real mouse wheel: the page scrolls wherever the
// pointer is, over every kind of row, and no control takes the wheel for itself (a value
// changes only by dragging, clicking or the keyboard).
class TestWheelScrolling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void wheelAtTheMiddleReachesBothEnds_data() { addScrollingViews(true); }
    void wheelAtTheMiddleReachesBothEnds();
    void wheelOverEachControlScrollsAndChangesNothing_data() { addScrollingViews(false); }
    void wheelOverEachControlScrollsAndChangesNothing();

private:
    // The shortcut sheet holds text only: it has no controls to wheel over.
    static void addScrollingViews(bool textOnlyToo);
    // Starts the application and opens the screen (and dialog) of the current row; returns the
    // Flickable that scrolls it.
    QQuickItem *open();
    void wheel(const QPointF &at, int notches);
    // Turns the wheel one notch at a time (down with direction -1, up with 1) until the view
    // reports `end` ("atYEnd", "atYBeginning"); empty, or why it stopped.
    QString wheelUntil(QQuickItem *flick, const QPointF &at, int direction, const char *end);
    // Waits for the view to come to rest after a notch; false when it did not move at all.
    bool movedAndSettled(QQuickItem *flick, qreal contentYBefore);

    std::unique_ptr<DoubleSandbox> _box;
    std::unique_ptr<AppHarness> _app;
    QElapsedTimer _clock;
};

void TestWheelScrolling::init()
{
    _box = std::make_unique<DoubleSandbox>(QStringLiteral(TOOL_DOUBLE_PATH));
    _box->installAdb();
    _box->installScrcpy();
    _box->setScenario(
        {{QStringLiteral("adb"),
          QJsonArray{
              DoubleSandbox::rule({QStringLiteral("devices"), QStringLiteral("-l")},
                                  QStringLiteral("List of devices attached\n\n")),
              // Phones nearby, so that the Wi-Fi screen's left pane runs longer than the
              // window even side by side.
              DoubleSandbox::rule(
                  {QStringLiteral("mdns"), QStringLiteral("services")},
                  QStringLiteral(
                      "List of discovered mdns services\n"
                      "adb-2B041JEGR07Q-vT3kQp\t_adb-tls-connect._tcp.\t192.168.1.64:40321\n"
                      "adb-28131FDH-AbCdEf\t_adb-tls-connect._tcp.\t192.168.1.65:38001\n"
                      "adb-3C11AA77-GhIjKl\t_adb-tls-connect._tcp.\t192.168.1.66:41113\n"
                      "adb-4D22BB88-MnOpQr\t_adb-tls-connect._tcp.\t192.168.1.67:42227\n"
                      "adb-5E33CC99-StUvWx\t_adb-tls-connect._tcp.\t192.168.1.68:43331\n"))}}});
    _box->applyToCurrentProcess();
    _clock.start();
}

void TestWheelScrolling::cleanup()
{
    _app.reset();
    _box.reset();
}

void TestWheelScrolling::addScrollingViews(bool textOnlyToo)
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("pageWidth"); // 0: the window's own
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("lastRow"); // empty: the view's end is enough

    QTest::newRow("settings") << "/settings" << 0 << "settingsList"
                              << "versionRow";
    QTest::newRow("settings, Chinese") << "/settings zh_CN" << 0 << "settingsList"
                                       << "versionRow";
    QTest::newRow("Wi-Fi, side by side") << "/wifi_connect" << 0 << "wifiLeftPane"
                                         << "openPairQr";
    QTest::newRow("Wi-Fi, stacked") << "/wifi_connect" << 720 << "wifiBody"
                                    << "videoFrame";
    if (textOnlyToo)
        QTest::newRow("shortcut sheet") << "shortcuts" << 0 << "shortcutScroll" << QString();
#ifndef Q_OS_WIN
    // Windows shows its own folder dialog, outside the window's scene.
    QTest::newRow("folder dialog") << "folders" << 0 << "folderDialogListView" << QString();
#endif
}

QQuickItem *TestWheelScrolling::open()
{
    QFETCH(QString, screen);
    QFETCH(int, pageWidth);
    QFETCH(QString, view);

    const QStringList words = screen.split(u' ');
    const QString language = words.value(1, QStringLiteral("en_US"));
    _app = std::make_unique<AppHarness>(*_box);
    _app->writeStore(QStringLiteral(R"({"language": "%1"})").arg(language).toUtf8());
    if (!_app->start() || !_app->waitForRoute(QStringLiteral("/index")))
        return nullptr;
    if (_app->window()->size() != QSize(1200, 680))
        return nullptr;
    _app->settle();

    QObject *popup = nullptr;
    if (screen == QStringLiteral("shortcuts")) {
        QQuickItem *index = _app->findByName(QStringLiteral("indexPage"));
        QMetaObject::invokeMethod(index, "showShortcutDialog");
        popup = index->property("shortcutSheet").value<QObject *>();
        // Shorter than its rows whatever the platform's font (with Wine's narrow one they fit
        // into the window), the way the layout tests set a page's width.
        if (popup)
            popup->setProperty("height", 400);
    } else if (screen == QStringLiteral("folders")) {
        // Enough folders that the list scrolls.
        const QString many = _app->home() + QStringLiteral("/many");
        for (int i = 1; i <= 40; ++i)
            QDir().mkpath(many + QStringLiteral("/folder %1").arg(i, 2, 10, QLatin1Char('0')));
        _app->context().router()->toNamed(QStringLiteral("/settings"));
        if (!QTest::qWaitFor([&] { return _app->findByName(QStringLiteral("settingsPage")); }))
            return nullptr;
        _app->settle();
        // The dialog opens at the recording folder.
        auto *settings = _app->context().registry()->find<SettingsController>();
        if (!settings || !settings->chooseRecordingFolder(many))
            return nullptr;
        QQuickItem *page = _app->findByName(QStringLiteral("settingsPage"));
        QMetaObject::invokeMethod(page, "chooseRecordingFolder");
        QObject *dialog = page->findChild<QObject *>(QStringLiteral("recordingFolderDialog"));
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->property("visible").toBool(); }))
            return nullptr;
    } else {
        _app->context().router()->toNamed(words.first());
        if (!QTest::qWaitFor(
                [&] { return _app->context().router()->currentRoute() == words.first(); }))
            return nullptr;
        // The Wi-Fi screen is complete once it lists the phones nearby.
        if (words.first() == QStringLiteral("/wifi_connect") &&
            !QTest::qWaitFor([&] { return _app->findByName(QStringLiteral("networkPhones")); }))
            return nullptr;
    }
    if (popup && !QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }))
        return nullptr;
    _app->settle();
    if (pageWidth) {
        // The page at a narrower width, the way the layout tests set it.
        QQuickItem *stack = _app->findByName(QStringLiteral("pageStack"));
        auto *page = stack->property("currentItem").value<QQuickItem *>();
        page->setWidth(pageWidth);
        _app->settle();
    }
    return flickableOf(_app->findByName(view));
}

void TestWheelScrolling::wheel(const QPointF &at, int notches)
{
    QQuickWindow *window = _app->window();
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, notches * notch),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Flickable measures the wheel's speed between events by their times, as a mouse stamps them.
    event.setTimestamp(ulong(_clock.elapsed()));
    QCoreApplication::sendEvent(window, &event);
}

bool TestWheelScrolling::movedAndSettled(QQuickItem *flick, qreal contentYBefore)
{
    // A notch that moves the view starts its movement at once; a second is ample to show that a
    // notch was swallowed.
    const bool moved = QTest::qWaitFor(
        [&] {
            return flick->property("moving").toBool() ||
                   flick->property("contentY").toReal() != contentYBefore;
        },
        1000);
    return moved && QTest::qWaitFor([flick] { return !flick->property("moving").toBool(); }) &&
           flick->property("contentY").toReal() != contentYBefore;
}

QString TestWheelScrolling::wheelUntil(QQuickItem *flick, const QPointF &at, int direction,
                                       const char *end)
{
    for (int turned = 0; turned < notchLimit; ++turned) {
        if (flick->property(end).toBool())
            return {};
        const qreal before = flick->property("contentY").toReal();
        const QString under = controlAt(flick, at);
        wheel(at, direction);
        if (!movedAndSettled(flick, before))
            return QStringLiteral("stuck at contentY %1 with the pointer over %2")
                .arg(before)
                .arg(under);
    }
    return flick->property(end).toBool() ? QString() : QStringLiteral("never reached %1").arg(end);
}

// At the window's own size, with the pointer held at the middle of the view, the wheel takes it
// to its last rows and back to the top, whatever row passes under the pointer on the way.
void TestWheelScrolling::wheelAtTheMiddleReachesBothEnds()
{
    QFETCH(QString, lastRow);
    QQuickItem *flick = open();
    QVERIFY(flick);
    QVERIFY2(flick->property("contentHeight").toReal() > flick->height(),
             "the view must scroll for the test to mean anything");
    QList<QPointer<QQuickItem>> controls;
    collectControls(flick->property("contentItem").value<QQuickItem *>(), controls);
    QList<QVariantList> before;
    for (QQuickItem *control : std::as_const(controls))
        before << state(control);

    const QPointF middle = flick->mapToScene(QPointF(flick->width() / 2, flick->height() / 2));
    QString stopped = wheelUntil(flick, middle, -1, "atYEnd");
    QVERIFY2(stopped.isEmpty(), qPrintable(stopped));
    if (!lastRow.isEmpty()) {
        QQuickItem *row = _app->findByName(lastRow);
        QVERIFY(row);
        const QRectF shown = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height()));
        QVERIFY2(shown.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height()))),
                 qPrintable(lastRow));
    }
    stopped = wheelUntil(flick, middle, 1, "atYBeginning");
    QVERIFY2(stopped.isEmpty(), qPrintable(stopped));

    // A list drops the rows it scrolled far out of view; those could not have changed.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (controls.at(i))
            QVERIFY2(state(controls.at(i)) == before.at(i), qPrintable(describe(controls.at(i))));
    }
}

// With the pointer right over each control of the view in turn (a slider's track, a combo box,
// a switch, a text field), one notch scrolls the view and leaves the control as it was.
void TestWheelScrolling::wheelOverEachControlScrollsAndChangesNothing()
{
    QQuickItem *flick = open();
    QVERIFY(flick);
    QList<QPointer<QQuickItem>> controls;
    collectControls(flick->property("contentItem").value<QQuickItem *>(), controls);
    QVERIFY(!controls.isEmpty());

    const qreal room = flick->property("contentHeight").toReal() - flick->height();
    QVERIFY(room > 0);
    for (QQuickItem *control : std::as_const(controls)) {
        // A list builds only the rows near its view; the ones it dropped are gone.
        if (!control)
            continue;
        // The control in the middle of the view, as far as the view goes.
        const qreal centre = control
                                 ->mapToItem(flick->property("contentItem").value<QQuickItem *>(),
                                             QPointF(0, control->height() / 2))
                                 .y();
        flick->setProperty("contentY", std::clamp(centre - flick->height() / 2, 0.0, room));
        _app->settle();
        const QPointF at =
            control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
        const QVariantList was = state(control);
        const qreal before = flick->property("contentY").toReal();
        wheel(at, flick->property("atYEnd").toBool() ? 1 : -1);
        QVERIFY2(movedAndSettled(flick, before), qPrintable(describe(control)));
        QVERIFY2(state(control) == was, qPrintable(describe(control)));
    }
}

QTEST_MAIN(TestWheelScrolling)
#include "test_wheel_scrolling.moc"
