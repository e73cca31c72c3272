// Renders every screen and dialog from the demo's simulated phones, in English and Chinese,
// light and dark, into a folder of PNGs. Run under a real display (scripts/screenshots.sh uses
// Xvfb): the offscreen platform drops Material's shadows.
#include "app_harness.h"
#include "double_sandbox.h"
#include "file_drag.h"

#include "router/router.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace {
// Holds what one language and theme pass needs. It keeps only a reference to the harness, so it
// must not outlive it; main declares it after the harness in the same loop body.
struct Tour {
    AppHarness &app;
    QString folder;
    // Starts every file name of the pass and marks its error messages, for example zh_CN_dark,
    // which keeps the six passes from overwriting each other's pictures.
    QString prefix;
    int failures = 0;

    // With folder "screenshots", prefix "en_US_light" and name "home", this writes
    // screenshots/en_US_light_home.png. A failed save adds one failure and the walk goes on.
    void shot(const QString &name)
    {
        app.settle();
        QTest::qWait(350); // popups fade in
        const QString path = folder + u'/' + prefix + u'_' + name + QStringLiteral(".png");
        if (!app.screenshot(path)) {
            std::fprintf(stderr, "could not save %s\n", qPrintable(path));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
    }
    // Without a parent item the whole app is searched for up to 5 seconds, which gives a page or
    // dialog time to build the control. With a parent there is a single immediate lookup inside
    // it, needed where several device rows hold a button of the same name. A null parent counts as
    // none, so a row lookup that finds nothing falls back to the search of the whole app.
    bool press(const QString &name, QQuickItem *within = nullptr)
    {
        QQuickItem *item = within ? AppHarness::findIn(within, name) : nullptr;
        if (!item && !within)
            QTest::qWaitFor([&] { return (item = app.findByName(name)) != nullptr; }, 5000);
        if (!item) {
            std::fprintf(stderr, "%s: no %s\n", qPrintable(prefix), qPrintable(name));
            ++failures;
            return false;
        }
        app.click(item);
        return true;
    }
    // Closes the open dialog by keyboard. Callers press the next control right after, so the wait
    // has to be over before this returns.
    void escape()
    {
        QTest::keyClick(app.window(), Qt::Key_Escape);
        QTest::qWait(500); // a closing dialog still takes the clicks while it fades
        app.settle();
    }
    // Returns as soon as the router reports the route, or after 5 seconds without it; a timeout is
    // not counted as a failure.
    void waitRoute(const char *route)
    {
        QTest::qWaitFor(
            [&] { return app.context().router()->currentRoute() == QLatin1String(route); }, 5000);
    }
};

QJsonObject demoTools(const QString &castWindow)
{
    QFile file(QStringLiteral(PELMORA_SOURCE_DIR "/demo/scenario.json"));
    file.open(QIODevice::ReadOnly);
    QByteArray text = file.readAll();
    // The placeholder is filled in the raw text before parsing, so one replacement covers every
    // place in the scenario that uses it.
    text.replace("__CAST_WINDOW__", castWindow.toUtf8());
    // Only the "tools" part is handed on. Text that does not parse, or has no such key, gives an
    // empty object.
    return QJsonDocument::fromJson(text).object().value("tools").toObject();
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    // The demo's phones draw their screenshots with the cast window's program; the tour casts
    // nothing, so no window opens.
    QString castWindow =
        QCoreApplication::applicationDirPath() + QStringLiteral("/demo_cast_window");
    if (!QFileInfo::exists(castWindow))
        castWindow = QStringLiteral("/bin/true");
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    // Creates missing parent folders too, and an existing folder is no error, so a rerun writes
    // over the earlier pictures.
    QDir().mkpath(folder);
    int failures = 0;
    for (const QString &language :
         {QStringLiteral("en_US"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")}) {
        for (const bool dark : {false, true}) {
            // Sandbox and harness live for one pass only, so nothing pressed or stored in one
            // language or theme carries over. The sandbox is declared first because the harness is
            // built from it and must be destroyed before it.
            DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
            box.installAdb();
            box.installScrcpy();
            // All four phones listed, none gone unauthorized yet.
            box.setScenario(demoTools(castWindow), QDateTime::currentMSecsSinceEpoch() - 10000);
            box.applyToCurrentProcess();
            AppHarness app(box);
            QJsonObject store{{"language", language}};
            if (dark)
                store.insert("isAutoTheme", false);
            // Language and theme have to be in the store before the app starts below.
            app.writeStore(QJsonDocument(store).toJson());
            Tour tour{app, folder,
                      language + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))};
            if (!app.start()) {
                ++failures;
                // Nothing has been pressed yet, so this pass adds just the one failure and the
                // next combination still runs.
                continue;
            }
            QTest::qWait(300);
            // Has to come before the wait for the index route, since the splash is gone by then.
            tour.shot(QStringLiteral("splash"));
            app.waitForRoute(QStringLiteral("/index"));
            // Reaching the index page does not mean the phones are listed, so the picture waits
            // for a device row.
            QTest::qWaitFor(
                [&] { return app.findByName(QStringLiteral("deviceRow_8d3f2a1c")) != nullptr; },
                8000);
            tour.shot(QStringLiteral("home"));
            if (QQuickWindow *window = app.window()) {
                const QSize large = window->size();
                // The window's own minimum could otherwise stop it from shrinking to 620 wide.
                window->setMinimumSize(QSize(0, 0));
                window->resize(620, 1100);
                QTest::qWait(300);
                tour.shot(QStringLiteral("home_small"));
                window->resize(large);
                QTest::qWait(300);
            }

            // The first phone's picture, and the notice that opens it.
            tour.press(QStringLiteral("screenshotButton"));
            const bool noticed = QTest::qWaitFor(
                [&] {
                    // Looked up afresh on every poll, as the item may not exist at first, and
                    // checked for visibility because existing is not the same as being shown.
                    QQuickItem *action = app.findByName(QStringLiteral("snackBarAction"));
                    return action && action->isVisible();
                },
                8000);
            if (!noticed)
                std::fprintf(stderr, "%s: no screenshot notice\n", qPrintable(tour.prefix));
            tour.shot(QStringLiteral("home_screenshot_notice"));

            // Files dropped on the first phone: the highlight, the row while they go, the notice.
            {
                QStringList files;
                for (const QString &name : {QStringLiteral("Maps 12.4.apk"),
                                            QStringLiteral("holiday photo 2026-08-14.jpg"),
                                            QStringLiteral("notes.txt")}) {
                    // Opening for writing creates an empty file, closed at the end of each turn,
                    // so all three exist on disk before the drag offers their paths.
                    QFile file(box.root() + u'/' + name);
                    file.open(QIODevice::WriteOnly);
                    files << file.fileName();
                }
                QQuickItem *row = app.findByName(QStringLiteral("deviceRow_R5CX12ABCDE"));
                FileDrag drag(Qt::CopyAction);
                if (!row || !drag.over(row, files))
                    ++tour.failures;
                tour.shot(QStringLiteral("home_drop_highlight"));
                // The highlight picture needs the drag held over the row; it then leaves, and a
                // second drag enters and drops. A missing row counts as one failure, not two,
                // because the second check is skipped without it.
                drag.leave();
                if (row && (!drag.over(row, files) || drag.drop(row) != Qt::CopyAction))
                    ++tour.failures;
                if (!QTest::qWaitFor(
                        [&] {
                            QQuickItem *label = app.findByName(QStringLiteral("sendProgressLabel"));
                            // Waits for the second file's name in the label, so the picture shows
                            // the sending partway through the list.
                            return label && label->property("text").toString().contains(u"holiday");
                        },
                        8000))
                    std::fprintf(stderr, "%s: the dropped files do not go\n",
                                 qPrintable(tour.prefix));
                tour.shot(QStringLiteral("home_sending"));
                if (!QTest::qWaitFor(
                        [&] { return !app.findByName(QStringLiteral("sendProgressLabel")); },
                        10000))
                    std::fprintf(stderr, "%s: sending does not end\n", qPrintable(tour.prefix));
                tour.shot(QStringLiteral("home_sent_notice"));
            }

            tour.press(QStringLiteral("shortcutsButton"));
            tour.shot(QStringLiteral("shortcuts"));
            tour.escape();

            tour.press(QStringLiteral("castSettingsButton"),
                       app.findByName(QStringLiteral("deviceRow_R5CX12ABCDE")));
            QTest::qWaitFor(
                [&] {
                    QQuickItem *combo = app.findByName(QStringLiteral("videoEncoderDropdownCombo"));
                    return combo && combo->property("count").toInt() > 0;
                },
                5000);
            tour.shot(QStringLiteral("cast_settings"));
            // The phone's own settings, at the top and scrolled to their end.
            if (tour.press(QStringLiteral("ownCastSettingsSwitch"))) {
                tour.shot(QStringLiteral("cast_settings_own"));
                if (QQuickItem *scroller = app.findByName(QStringLiteral("castSettingsScroller"))) {
                    // The scroll position belongs to the scroller's inner content item, so that is
                    // the one moved. The end is content height minus visible height: 1500 in a
                    // view of 900 gives 600, while 700 in the same view would give -200 and is
                    // held at 0.
                    if (QQuickItem *flick = scroller->property("contentItem").value<QQuickItem *>())
                        flick->setProperty("contentY",
                                           std::max(0.0, flick->property("contentHeight").toReal() -
                                                             flick->height()));
                    tour.shot(QStringLiteral("cast_settings_own_end"));
                }
                // Turns the switch back, and only if the first press found it, so the phone leaves
                // the dialog with the setting it came with.
                tour.press(QStringLiteral("ownCastSettingsSwitch"));
            }
            tour.escape();

            // The same button name does two things: on this network row it opens a dialog that
            // escape closes, while on the row pressed next it leads to the connect page.
            tour.press(QStringLiteral("wifiButton"),
                       app.findByName(QStringLiteral("deviceRow_192.168.1.57:5555")));
            tour.shot(QStringLiteral("disconnect"));
            tour.escape();

            tour.press(QStringLiteral("wifiButton"),
                       app.findByName(QStringLiteral("deviceRow_R5CX12ABCDE")));
            tour.waitRoute("/wifi_connect");
            QTest::qWait(800); // the video's first frames
            tour.shot(QStringLiteral("wifi_connect"));
            // Pairing has its own dialog: with a code, then by QR code, at the window's size and
            // narrow.
            tour.press(QStringLiteral("openPairCode"));
            tour.shot(QStringLiteral("wifi_connect_pairing"));
            // The code dialog has to be closed before the QR one is opened from the page beneath
            // it.
            tour.escape();
            tour.press(QStringLiteral("openPairQr"));
            QTest::qWait(300);
            tour.shot(QStringLiteral("wifi_connect_qr"));
            if (QQuickWindow *window = app.window()) {
                const QSize large = window->size();
                window->setMinimumSize(QSize(0, 0));
                window->resize(620, large.height());
                QTest::qWait(300);
                tour.shot(QStringLiteral("wifi_connect_qr_small"));
                // The size is put back while the dialog is still open, so the later pages are
                // pictured at full width again.
                window->resize(large);
                QTest::qWait(300);
            }
            tour.escape();
            tour.press(QStringLiteral("wifiBack"));
            tour.waitRoute("/index");

            tour.press(QStringLiteral("tutorialButton"));
            tour.waitRoute("/tutorial");
            tour.shot(QStringLiteral("tutorial_1"));
            tour.press(QStringLiteral("tutorialNext"));
            tour.shot(QStringLiteral("tutorial_2"));
            tour.press(QStringLiteral("tutorialFinish"));
            tour.waitRoute("/index");

            tour.press(QStringLiteral("settingsButton"));
            tour.waitRoute("/settings");
            tour.shot(QStringLiteral("settings"));
            if (QQuickItem *list = app.findByName(QStringLiteral("settingsList"))) {
                // Here the list itself holds the scroll position, so no inner item is needed.
                list->setProperty(
                    "contentY",
                    std::max(0.0, list->property("contentHeight").toReal() - list->height()));
                tour.shot(QStringLiteral("settings_end"));
            }
            tour.press(QStringLiteral("chooseRecordingFolderButton"));
            tour.shot(QStringLiteral("settings_folder_dialog"));
            tour.escape();
            // Added once at the end of the pass, since the counter starts at zero with each new
            // tour.
            failures += tour.failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
