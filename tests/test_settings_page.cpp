/*
 * Runs the whole application in this process and works its settings page with mouse and keyboard,
 * then compares what the page shows, what the controller holds and what the store received. init()
 * prepares a sandbox with replacement command-line tools and a recording URL launcher.
 * startOnSettings() then writes the store, starts the application and opens the page on top of
 * home, in that order, because the stored values must be there at start-up. Items are found by
 * object name, and since pages, popups and dialogs open and close over several frames, the helpers
 * wait for each to settle before the next input.
 */
#include "app_harness.h"
#include "double_sandbox.h"

#include "modules/settings/settings_controller.h"
#include "router/router.h"
#include "storage/key_value_store.h"
#include "utils/app_messenger.h"
#include "utils/product_info.h"
#include "utils/service_registry.h"
#include "utils/url_launcher.h"
#include "utils/version_info.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// A statically linked QML module is dropped by the linker unless something refers to its plugin.
// Without this line the application's QML types could not be found at run time.
Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

// The settings page in the running application, driven as a user would.
class TestSettingsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void opensWithTheControllerValues();
    void choosingChineseRedrawsThePage();
    void audioSourceShowsTranslatedStoresTheKey();
    void emptyOrientationStoresTheEmptyText();
    void switchesWriteAtOnce();
    void recordingSwitchWritesAtOnce();
    void folderDialogPicksAFolder();
    void refusedFolderFromTheDialogChangesNothing();
    void bitrateByKeyboardWritesEveryStep();
    void bitrateByMouseWritesEveryStep();
    void fpsMovesInStepsOfFive();
    void backShowsTheRestartNoticeOnceAfterAChange();
    void resetEmptiesTheStoreAndShowsNothing();
    void updateCheckOpensTheSite_data();
    void updateCheckOpensTheSite();
    void fiveQuickVersionTapsOpenTheLogFolder();

private:
    // Starts the application with this store and opens the settings page on top of home.
    void startOnSettings(const QByteArray &store = R"({"language": "en_US"})", bool logging = true);
    // Gives null when no item has this name, which tests also use to see that the page has gone.
    QQuickItem *item(const QString &objectName) const;
    SettingsController *settings() const;
    // What a user would read on the item, whether it is a label or a dropdown.
    QString text(const QString &objectName) const;
    void openSettings();
    void goBack();
    // Waits until the page stack has settled and one more frame has been drawn.
    void settle();
    // Picks an entry of a dropdown with the mouse, through its popup.
    void choose(const QString &dropdown, const QString &entry);
    // Presses "Choose…" and waits for the folder dialog; returns the dialog.
    QObject *openFolderDialog();
    // In the open folder dialog: clicks the folder of this name, then "Open".
    bool pickInFolderDialog(const QString &name);
    // Records in _writes the value the store takes for this key at each write.
    void recordWrites(const QString &key);

    // Declared before _app, because the running application works inside this sandbox and must be
    // destroyed first.
    std::unique_ptr<DoubleSandbox> _box;
    std::unique_ptr<AppHarness> _app;
    QList<QUrl> _opened;
    // What the URL launcher reports back. Setting it to false plays a browser that does not start.
    bool _launchSucceeds = true;
    // Filled by recordWrites(). It keeps each value in turn, so a skipped or repeated write can be
    // seen, where the store would show just the last one.
    QList<QJsonValue> _writes;
};

void TestSettingsPage::init()
{
    _box = std::make_unique<DoubleSandbox>(QStringLiteral(TOOL_DOUBLE_PATH));
    _box->installAdb();
    _box->installScrcpy();
    // The replacement adb answers "devices -l" with the heading and no devices, so no phone takes
    // part in these tests.
    _box->setScenario(
        {{QStringLiteral("adb"),
          QJsonArray{DoubleSandbox::rule({QStringLiteral("devices"), QStringLiteral("-l")},
                                         QStringLiteral("List of devices attached\n\n"))}}});
    // The application runs in this same process, so the sandbox has to be in force before
    // startOnSettings() starts it.
    _box->applyToCurrentProcess();
    _opened.clear();
    _launchSucceeds = true;
    // The flag is read at each launch and not when the launcher is set, so a test can still change
    // it after init().
    setUrlLauncher([this](const QUrl &url) {
        _opened << url;
        return _launchSucceeds;
    });
}

void TestSettingsPage::cleanup()
{
    // The application was given a reference to the sandbox, so it has to be shut down while the
    // sandbox exists.
    _app.reset();
    _box.reset();
}

void TestSettingsPage::startOnSettings(const QByteArray &store, bool logging)
{
    _app = std::make_unique<AppHarness>(*_box, logging);
    // Must come before start(), since the controller takes its values from the store when it
    // loads.
    _app->writeStore(store);
    // A failed QVERIFY in a helper marks the test as failed but returns from the helper only, not
    // from the test that called it.
    QVERIFY(_app->start());
    // Home has to be on the stack first, so that settings opens above it and going back has
    // somewhere to lead.
    QVERIFY(_app->waitForRoute(QStringLiteral("/index")));
    openSettings();
}

void TestSettingsPage::openSettings()
{
    _app->context().router()->toNamed(QStringLiteral("/settings"));
    // The page is created some time after the route changes, so this polls for it instead of
    // looking once.
    QTRY_VERIFY(item(QStringLiteral("settingsPage")));
    settle();
}

QQuickItem *TestSettingsPage::item(const QString &objectName) const
{
    return _app->findByName(objectName);
}

SettingsController *TestSettingsPage::settings() const
{
    // This is the controller the running page uses, so it can be compared with both the page and
    // the store.
    return _app->context().registry()->find<SettingsController>();
}

QString TestSettingsPage::text(const QString &objectName) const
{
    QQuickItem *found = item(objectName);
    // Returning a text that names the item makes the failed comparison say which one was not
    // found, and avoids using a null pointer.
    if (!found)
        return QStringLiteral("<missing %1>").arg(objectName);
    // A dropdown has displayText. Other items lack that property, which gives an invalid variant,
    // and then their text is used.
    const QVariant shown = found->property("displayText");
    return shown.isValid() ? shown.toString() : found->property("text").toString();
}

void TestSettingsPage::settle()
{
    QQuickItem *stack = item(QStringLiteral("pageStack"));
    QVERIFY(stack);
    // The stack is busy while a page slides in or out, and a click at a moving item could miss it.
    QTRY_VERIFY(!stack->property("busy").toBool());
    // The spy is set up before the update is requested, so that a frame drawn quickly is not
    // missed.
    QSignalSpy frame(_app->window(), &QQuickWindow::frameSwapped);
    _app->window()->update();
    QVERIFY(frame.wait());
}

void TestSettingsPage::goBack()
{
    _app->click(item(QStringLiteral("settingsBackButton")));
    // The route changes at once, but the page item lives on until its transition ends, so both are
    // waited for.
    QTRY_COMPARE(_app->context().router()->currentRoute(), QStringLiteral("/index"));
    QTRY_VERIFY(!item(QStringLiteral("settingsPage")));
    settle();
}

void TestSettingsPage::choose(const QString &dropdown, const QString &entry)
{
    // Dropdowns are named in pairs: languageDropdown is the whole control and
    // languageDropdownCombo the part that opens.
    QQuickItem *combo = item(dropdown + QStringLiteral("Combo"));
    QVERIFY(combo);
    // Focus first: the page scrolls the focused control into view.
    combo->forceActiveFocus(Qt::TabFocusReason);
    _app->click(combo);
    // A popup is not an item in the scene, so it is reached through the dropdown's property and
    // handled as a plain QObject.
    auto *popup = combo->property("popup").value<QObject *>();
    QVERIFY(popup);
    // "opened" becomes true after the opening animation has ended. Clicking earlier could hit an
    // entry that is still moving.
    QTRY_VERIFY(popup->property("opened").toBool());
    auto *list = popup->property("contentItem").value<QQuickItem *>();
    QVERIFY(list);
    // Entries are the popup's delegates; an empty entry has the empty text.
    QQuickItem *target = nullptr;
    // The list view puts its delegates in an inner content item, so they are children of that and
    // not of the list itself.
    const QList<QQuickItem *> delegates =
        list->property("contentItem").value<QQuickItem *>()->childItems();
    for (QQuickItem *delegate : delegates) {
        const QVariant shown = delegate->property("text");
        // The isValid() check matters for the empty entry: a child without a text property, such
        // as a highlight, would otherwise also convert to an empty string and match. The first
        // visible match is taken.
        if (!target && shown.isValid() && shown.toString() == entry && delegate->isVisible())
            target = delegate;
    }
    QVERIFY2(target, qPrintable(entry));
    _app->click(target);
    // An open popup could catch the next click, so the helper returns once it has closed.
    QTRY_VERIFY(!popup->property("visible").toBool());
}

QObject *TestSettingsPage::openFolderDialog()
{
    QQuickItem *choose = item(QStringLiteral("chooseRecordingFolderButton"));
    if (!choose)
        return nullptr;
    // Focusing the button first scrolls it into view, as choose() does for its dropdown.
    choose->forceActiveFocus(Qt::TabFocusReason);
    _app->click(choose);
    // The dialog is looked up among the page's child objects and not with item(), which returns
    // visual items.
    auto *dialog = item(QStringLiteral("settingsPage"))
                       ->findChild<QObject *>(QStringLiteral("recordingFolderDialog"));
    // Null covers both a dialog that is missing and one that has not become visible in time, so a
    // caller needs a single check.
    if (!dialog || !QTest::qWaitFor([dialog] { return dialog->property("visible").toBool(); }))
        return nullptr;
    return dialog;
}

bool TestSettingsPage::pickInFolderDialog(const QString &name)
{
    // The toolkit's own dialog on Linux: a list of the folders, and a button box.
    QQuickItem *row = nullptr;
    // The folder list can fill after the dialog has appeared, so the row is searched for again
    // until it is there and visible.
    const bool listed = QTest::qWaitFor([&] {
        row = _app->findByText(name);
        return row && row->isVisible();
    });
    if (!listed)
        return false;
    // The first click selects the folder, and the button then accepts it.
    _app->click(row);
    QQuickItem *open = _app->findByText(QStringLiteral("Open"));
    if (!open)
        return false;
    _app->click(open);
    return true;
}

void TestSettingsPage::recordWrites(const QString &key)
{
    _writes.clear();
    KeyValueStore *store = _app->context().store();
    // The value is read inside the signal, while it is still the one just written. The store is
    // also the context object, so the connection ends with it.
    connect(store, &KeyValueStore::changed, store, [this, store, key](const QString &changed) {
        if (changed == key)
            _writes.append(store->read(key));
    });
}

void TestSettingsPage::opensWithTheControllerValues()
{
    // The default store names a language, so the texts are English whatever the system locale is.
    startOnSettings();
    QCOMPARE(text("settingsTitle"), QStringLiteral("Settings"));
    QCOMPARE(text("languageDropdownTitle"), QStringLiteral("Language"));
    QCOMPARE(text("languageDropdownCombo"), QStringLiteral("English"));
    QCOMPARE(text("resolutionDropdownTitle"), QStringLiteral("Resolution"));
    QCOMPARE(text("resolutionDropdownCombo"), QStringLiteral("1080P"));
    // The bitrate is a real number, but a whole value is shown without decimals.
    QCOMPARE(text("bitrateTitle"),
             QStringLiteral(
                 "Bitrate (M): 16       ---- Larger it, better video quality, higher latency"));
    QCOMPARE(item("bitrateSlider")->property("value").toDouble(), 16.0);
    QCOMPARE(text("fpsTitle"), QStringLiteral("FPS: 60 "));
    QCOMPARE(item("fpsSlider")->property("value").toDouble(), 60.0);
    QCOMPARE(text("audioSourceDropdownCombo"),
             QStringLiteral("Default - Play sound on PC (Require Android 11 or Above)"));
    QCOMPARE(item("fullScreenSwitch")->property("checked").toBool(), false);
    QCOMPARE(item("keepScreenOnSwitch")->property("checked").toBool(), true);
    QCOMPARE(item("dexScreenOffSwitch")->property("checked").toBool(), false);
    // With no orientation stored the dropdown shows its hint. That differs from the empty entry,
    // which shows nothing.
    QCOMPARE(text("orientationDropdownCombo"), QStringLiteral("Select Orientation"));
    QCOMPARE(text("resetRow"), QStringLiteral("Restore to Default Settings"));
    QCOMPARE(text("updateCheckRow"),
             QStringLiteral("Update check: ") + QStringLiteral(PELMORA_SITE_NAME));
    QVERIFY(_app->findByText(_app->context().registry()->findValue<VersionInfo>()->versionName));
    // The resolution labels, in order and untranslated.
    QCOMPARE(item("resolutionDropdownCombo")->property("model").toStringList(),
             (QStringList{"360P", "480P", "540P", "720P", "900P", "1080P", "Max"}));
    // Opening the page writes nothing.
    QVERIFY(!_app->context().store()->has(QStringLiteral("fps")));
}

void TestSettingsPage::choosingChineseRedrawsThePage()
{
    startOnSettings();
    SettingsController *settings = this->settings();
    choose(QStringLiteral("languageDropdown"), QStringLiteral("中文（简体）"));

    // Read right after the choice, because the page has no separate save step: picking an entry is
    // enough to store it.
    QCOMPARE(_app->context().store()->read(QStringLiteral("language")), QJsonValue("zh_CN"));
    QCOMPARE(settings->languageText(), QStringLiteral("zh_CN"));
    // The texts change after the locale does, so the first one is polled. Once it has changed, the
    // others are compared directly.
    QTRY_COMPARE(text("settingsTitle"), QStringLiteral("设置"));
    QCOMPARE(text("resolutionDropdownTitle"), QStringLiteral("分辨率"));
    QCOMPARE(text("audioSourceDropdownCombo"),
             QStringLiteral("默认 - 电脑播放声音（需要 Android 11 或以上）"));
    QCOMPARE(text("resetRow"), QStringLiteral("恢复默认设置"));
    // What is not a translation key stays as it is.
    QCOMPARE(text("languageDropdownTitle"), QStringLiteral("Language"));
    QCOMPARE(text("languageDropdownCombo"), QStringLiteral("中文（简体）"));
    // Each language is listed under its own name, so a user can find it again from a page in the
    // wrong language.
    QCOMPARE(item("languageDropdownCombo")->property("model").toStringList(),
             (QStringList{"English", "中文（繁體）", "中文（简体）"}));
    QCOMPARE(text("fpsTitle"), QStringLiteral("FPS: 60 "));
    QCOMPARE(text("resolutionDropdownCombo"), QStringLiteral("1080P"));
    QVERIFY(settings->needsRestart());

    // The page is in Chinese by now. choose() finds the dropdown by object name, so the page's
    // language does not matter.
    choose(QStringLiteral("languageDropdown"), QStringLiteral("中文（繁體）"));
    QCOMPARE(_app->context().store()->read(QStringLiteral("language")), QJsonValue("zh_TW"));
    QTRY_COMPARE(text("settingsTitle"), QStringLiteral("設定"));
}

void TestSettingsPage::audioSourceShowsTranslatedStoresTheKey()
{
    startOnSettings(R"({"language": "zh_CN"})");
    // The dropdown lists translated labels, so its entries cannot be compared with the store
    // directly.
    QCOMPARE(item("audioSourceDropdownCombo")->property("model").toStringList().first(),
             QStringLiteral("默认 - 电脑播放声音（需要 Android 11 或以上）"));
    choose(QStringLiteral("audioSourceDropdown"), QStringLiteral("关闭 - 手机播放声音"));
    // The Chinese label has to be turned back into its key before it is stored, or the controller
    // would not accept it at the next start.
    QCOMPARE(_app->context().store()->read(QStringLiteral("audioSource")), QJsonValue("Close"));
    QCOMPARE(settings()->audioSource(), QStringLiteral("Close"));
    QCOMPARE(text("audioSourceDropdownCombo"), QStringLiteral("关闭 - 手机播放声音"));
    // The hint has no table entry and shows untranslated.
    QCOMPARE(item("audioSourceDropdown")->property("hint").toString(),
             QStringLiteral("Select Audio Source"));
}

void TestSettingsPage::emptyOrientationStoresTheEmptyText()
{
    startOnSettings();
    // A real value is chosen first, so that the empty entry is a change and has something to
    // replace.
    choose(QStringLiteral("orientationDropdown"), QStringLiteral("90"));
    QCOMPARE(_app->context().store()->read(QStringLiteral("lockOrientation")), QJsonValue("90"));
    QCOMPARE(text("orientationDropdownCombo"), QStringLiteral("90"));
    choose(QStringLiteral("orientationDropdown"), QString());
    // The empty entry is a choice and is stored as "", not as null and not by removing the key.
    QCOMPARE(_app->context().store()->read(QStringLiteral("lockOrientation")), QJsonValue(""));
    // Empty and not "Select Orientation", since the hint is for when nothing has been chosen.
    QCOMPARE(text("orientationDropdownCombo"), QString());
}

void TestSettingsPage::switchesWriteAtOnce()
{
    startOnSettings();
    KeyValueStore *store = _app->context().store();
    // Reached and toggled from the keyboard, as a user without a mouse would.
    for (const char *name : {"fullScreen", "keepScreenOn", "dexScreenOff", "castWindowPlaces"}) {
        // One name serves three times: with "Switch" added it is the object name, and by itself
        // the store key and the controller's property.
        QQuickItem *toggle = item(QLatin1String(name) + QStringLiteral("Switch"));
        QVERIFY(toggle);
        const bool before = toggle->property("checked").toBool();
        toggle->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(_app->window(), Qt::Key_Space);
        // Comparing with the opposite of the value before makes the loop work for switches that
        // start on as well as off. The store is read without waiting, so the write must happen
        // during the key press.
        QCOMPARE(store->read(QLatin1String(name)), QJsonValue(!before));
        QCOMPARE(settings()->property(name).toBool(), !before);
        QCOMPARE(toggle->property("checked").toBool(), !before);
    }
}

void TestSettingsPage::recordingSwitchWritesAtOnce()
{
    startOnSettings();
    KeyValueStore *store = _app->context().store();
    QQuickItem *toggle = item(QStringLiteral("recordCastsSwitch"));
    QVERIFY(toggle);
    QVERIFY(!toggle->property("checked").toBool());
    toggle->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(_app->window(), Qt::Key_Space);
    QCOMPARE(store->read(QStringLiteral("recordCasts")), QJsonValue(true));
    // Recording is not a cast setting that needs a restart, so switching it on must leave the flag
    // down.
    QVERIFY(!settings()->needsRestart());
    // Folders are shown in the platform's own spelling and stored in Qt's.
    QVERIFY(text(QStringLiteral("recordingFolderPath"))
                .endsWith(QDir::toNativeSeparators(QStringLiteral("/Videos/Pelmora"))));
}

void TestSettingsPage::folderDialogPicksAFolder()
{
#ifdef Q_OS_WIN
    QSKIP("Windows shows its own folder dialog, outside the window's scene");
#endif
    startOnSettings();
    KeyValueStore *store = _app->context().store();
    // Lies in the sandboxed home folder, so the dialog browses a folder whose contents the test
    // knows.
    const QString base = _app->home() + QStringLiteral("/Clips");
    QVERIFY(QDir().mkpath(base + QStringLiteral("/Phone")));
    // Set through the controller and not the dialog, to give the dialog a known place to start
    // from.
    QVERIFY(settings()->chooseRecordingFolder(base));
    // The dialog opens at the recording folder. Each opening makes a new dialog, which goes
    // once answered.
    QPointer<QObject> dialog = openFolderDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(base));
    // One of its folders, picked with the mouse, then "Open".
    QVERIFY(pickInFolderDialog(QStringLiteral("Phone")));
    // A QPointer becomes null when its object is destroyed, so this waits for the dialog to be
    // really gone and not just hidden.
    QTRY_VERIFY(!dialog);
    QCOMPARE(store->read(QStringLiteral("recordingFolder")),
             QJsonValue(base + QStringLiteral("/Phone")));
    QCOMPARE(text(QStringLiteral("recordingFolderPath")),
             QDir::toNativeSeparators(base + QStringLiteral("/Phone")));
    // Cancelling changes nothing.
    dialog = openFolderDialog();
    QCOMPARE(dialog->property("currentFolder").toUrl(),
             QUrl::fromLocalFile(base + QStringLiteral("/Phone")));
    QVERIFY(dialog);
    // Rejecting by a call on the dialog has the effect of its Cancel button, without depending on
    // that button's text.
    QMetaObject::invokeMethod(dialog, "reject");
    QTRY_VERIFY(!dialog);
    QCOMPARE(store->read(QStringLiteral("recordingFolder")),
             QJsonValue(base + QStringLiteral("/Phone")));
}

void TestSettingsPage::refusedFolderFromTheDialogChangesNothing()
{
#ifdef Q_OS_WIN
    QSKIP("Windows shows its own folder dialog, outside the window's scene");
#endif
    // A place where nobody, root included, can make a file: the kernel's settings. The store
    // was edited by hand to point there, so the dialog opens at it.
    const QString unwritable = QStringLiteral("/proc/sys");
    // The test needs this folder to exist. Without it the dialog would have nothing of that name
    // to pick.
    QVERIFY(QFileInfo(unwritable + QStringLiteral("/fs")).isDir());
    // The path is spliced between two raw strings to form the JSON text, which works because it
    // has no character that JSON would need escaped.
    startOnSettings(QByteArray(R"({"language": "en_US", "recordingFolder": ")") +
                    unwritable.toUtf8() + R"("})");
    QSignalSpy notices(_app->context().messenger(), &AppMessenger::noticeShown);
    QPointer<QObject> dialog = openFolderDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(unwritable));
    QVERIFY(pickInFolderDialog(QStringLiteral("fs")));
    QTRY_VERIFY(!dialog);
    // One refusal brings one notice, which names the folder that was picked and not the one in use
    // before.
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).toString(),
             QStringLiteral("Recording not possible\nRecordings cannot be saved in ") +
                 QDir::toNativeSeparators(unwritable + QStringLiteral("/fs")));
    // The store still holds the earlier folder, although that one could not be written to either.
    // Refusing a new choice does not check or clear the old one.
    QCOMPARE(_app->context().store()->read(QStringLiteral("recordingFolder")),
             QJsonValue(unwritable));
    QCOMPARE(text(QStringLiteral("recordingFolderPath")), QDir::toNativeSeparators(unwritable));
}

void TestSettingsPage::bitrateByKeyboardWritesEveryStep()
{
    startOnSettings();
    // Called after the application has started, so that just the writes caused by the keys are
    // recorded.
    recordWrites(QStringLiteral("bitrate"));
    QQuickItem *slider = item("bitrateSlider");
    slider->forceActiveFocus(Qt::TabFocusReason);
    for (int step = 0; step < 4; ++step)
        QTest::keyClick(_app->window(), Qt::Key_Right);
    // Four presses from 16 in steps of 1 give four writes. A write held back until the slider
    // rests would leave just the 20.
    QCOMPARE(_writes, (QList<QJsonValue>{17, 18, 19, 20}));
    QCOMPARE(text("bitrateTitle"),
             QStringLiteral(
                 "Bitrate (M): 20       ---- Larger it, better video quality, higher latency"));
    QVERIFY(settings()->needsRestart());
}

void TestSettingsPage::bitrateByMouseWritesEveryStep()
{
    startOnSettings();
    recordWrites(QStringLiteral("bitrate"));
    QQuickItem *slider = item("bitrateSlider");
    auto *handle = slider->property("handle").value<QQuickItem *>();
    const double left = slider->property("leftPadding").toDouble();
    const double track = slider->property("availableWidth").toDouble() - handle->width();
    // Turns a bitrate into a point in the window. The slider runs from 2 to 48, a span of 46, so
    // 16 lies at 14 / 46, about 0.30 of the track, and 20 at 18 / 46, about 0.39. The track is
    // shorter than the slider by one handle width because the handle's centre stops half a width
    // from either end.
    const auto pointFor = [&](double value) {
        const QPointF local(left + handle->width() / 2 + (value - 2) / 46 * track,
                            slider->height() / 2);
        return slider->mapToScene(local).toPoint();
    };
    // Presses on the handle where it already stands, so the press alone changes nothing and the
    // first write is 17.
    QTest::mousePress(_app->window(), Qt::LeftButton, Qt::NoModifier, pointFor(16));
    // Small moves, as a hand makes them.
    for (double value = 16; value <= 20.1; value += 0.1)
        QTest::mouseMove(_app->window(), pointFor(value));
    // The loop ran slightly past 20 so that rounding in the repeated 0.1 could not end it short.
    // The button is still down here, and the indicator is expected only while it is.
    QVERIFY(slider->property("pressed").toBool());
    auto *indicator = slider->findChild<QObject *>(QStringLiteral("bitrateIndicator"));
    QVERIFY(indicator);
    QTRY_VERIFY(indicator->property("visible").toBool());
    QCOMPARE(indicator->property("text").toString(), QStringLiteral("20"));
    QTest::mouseRelease(_app->window(), Qt::LeftButton, Qt::NoModifier, pointFor(20));
    // About forty mouse moves gave four writes, one for each new whole value. Moves within a step
    // write nothing, and neither does the release.
    QCOMPARE(_writes, (QList<QJsonValue>{17, 18, 19, 20}));
    QTRY_VERIFY(!indicator->property("visible").toBool());
    QCOMPARE(settings()->bitrate(), 20.0);
}

void TestSettingsPage::fpsMovesInStepsOfFive()
{
    startOnSettings();
    recordWrites(QStringLiteral("fps"));
    item("fpsSlider")->forceActiveFocus(Qt::TabFocusReason);
    // From 60, one press to the left and two to the right give 55, 60 and 65. Returning to the old
    // value on the way is written like any other step.
    QTest::keyClick(_app->window(), Qt::Key_Left);
    QTest::keyClick(_app->window(), Qt::Key_Right);
    QTest::keyClick(_app->window(), Qt::Key_Right);
    QCOMPARE(_writes, (QList<QJsonValue>{55, 60, 65}));
    QCOMPARE(text("fpsTitle"), QStringLiteral("FPS: 65 "));
}

void TestSettingsPage::backShowsTheRestartNoticeOnceAfterAChange()
{
    startOnSettings();
    QSignalSpy notices(_app->context().messenger(), &AppMessenger::noticeShown);

    // No change: nothing.
    goBack();
    // One more drawn frame gives a late notice the chance to arrive before the count is checked.
    settle();
    QCOMPARE(notices.count(), 0);

    // A change: the notice comes once the page has gone, once.
    openSettings();
    item("fpsSlider")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(_app->window(), Qt::Key_Right);
    QTest::keyClick(_app->window(), Qt::Key_Right);
    QCOMPARE(notices.count(), 0);
    // Clicked directly instead of through goBack(), which would wait for the page to go. The route
    // can then be checked as soon as the notice arrives.
    _app->click(item(QStringLiteral("settingsBackButton")));
    QTRY_COMPARE(notices.count(), 1);
    QCOMPARE(_app->context().router()->currentRoute(), QStringLiteral("/index"));
    QCOMPARE(notices.at(0).at(0).toString(),
             QStringLiteral("Information\nRestart the application for changes to take effect"));
    QTRY_VERIFY(!item(QStringLiteral("settingsPage")));
    // Waiting for two more frames would bring out a second notice sent after the first.
    settle();
    settle();
    QCOMPARE(notices.count(), 1);

    // Back again without a change: nothing more.
    openSettings();
    goBack();
    settle();
    QCOMPARE(notices.count(), 1);
}

void TestSettingsPage::resetEmptiesTheStoreAndShowsNothing()
{
    // The encoder key is not a field of this page. It is there to show that the reset empties the
    // whole store.
    startOnSettings(R"({"language": "en_US", "fps": 90, "R58_videoEncoder": "h264 : c2.enc"})");
    QSignalSpy notices(_app->context().messenger(), &AppMessenger::noticeShown);
    QQuickItem *full = item("fullScreenSwitch");
    // Toggling a switch raises the restart flag, so the missing notice after the reset is not
    // simply due to nothing having changed.
    full->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(_app->window(), Qt::Key_Space);
    SettingsController *settings = this->settings();
    QVERIFY(settings->needsRestart());

    // The row lies below the fold: reach it from the keyboard.
    QQuickItem *reset = item("resetRow");
    reset->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(_app->window(), Qt::Key_Space);
    // The settings screen is replaced by a new home screen.
    QTRY_COMPARE(_app->context().router()->stack(), (QStringList{"/index", "/index"}));
    QTRY_VERIFY(!item(QStringLiteral("settingsPage")));
    settle();
    KeyValueStore *store = _app->context().store();
    // The reset has to reach the disk, so pending writes are awaited and the file is read instead
    // of the store's memory.
    store->waitForFlush();
    QFile file(_app->storePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(file.readAll()).object(), QJsonObject());
    // The settings page has gone and a change was pending, yet leaving through a reset shows no
    // notice.
    QCOMPARE(notices.count(), 0);
    // The reset keeps the same controller and sets its fields back. That is why the restart flag
    // raised earlier is still up further down.
    QCOMPARE(this->settings(), settings);

    // The page shows the defaults, not the values held before the reset.
    openSettings();
    QCOMPARE(item("fullScreenSwitch")->property("checked").toBool(), false);
    QCOMPARE(text("fpsTitle"), QStringLiteral("FPS: 60 "));
    // The change made before the reset still asks for a restart when leaving by going back.
    goBack();
    QTRY_COMPARE(notices.count(), 1);
}

void TestSettingsPage::updateCheckOpensTheSite_data()
{
    QTest::addColumn<bool>("launches");
    QTest::newRow("browser starts") << true;
    QTest::newRow("browser fails") << false;
}

void TestSettingsPage::updateCheckOpensTheSite()
{
    QFETCH(bool, launches);
    // Set before the application starts. init() has put it back to true for each row, so a failing
    // row does not affect the next.
    _launchSucceeds = launches;
    startOnSettings();
    const QString address = QStringLiteral(PELMORA_SITE_ADDRESS "/pc/");
    QQuickItem *row = item("updateCheckRow");
    row->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(_app->window(), Qt::Key_Space);
    // The launcher is asked once in both rows, so a failed launch is not tried again.
    QCOMPARE(_opened, QList<QUrl>{QUrl(address)});
    const bool logged =
        _app->logLines().join(u'\n').contains(QStringLiteral(": Could not launch ") + address);
    // The log line must appear when the browser fails and must not when it starts. Logging is on
    // by default in startOnSettings(), which this check needs.
    QCOMPARE(logged, !launches);
    QCOMPARE(_app->context().router()->currentRoute(), QStringLiteral("/settings"));
}

void TestSettingsPage::fiveQuickVersionTapsOpenTheLogFolder()
{
    // Logging starts switched off, so that a log file found at the end can only come from the
    // taps.
    startOnSettings(R"({"language": "en_US"})", false);
    QVERIFY(!QFile::exists(_app->logPath()));
    QQuickItem *row = item("versionRow");
    row->forceActiveFocus(Qt::TabFocusReason);
    // The signal comes with each tap, so it counts them even after versionTapCount() has gone back
    // to 0.
    QSignalSpy taps(settings(), &SettingsController::lastVersionTapChanged);
    // Quick taps reach the row as click, double click, click, double click, click.
    auto *window = _app->window();
    // Taken after the row received focus, since the page may have scrolled to show it. Mouse
    // events need window coordinates, hence the mapping.
    const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    // Each double click counts as two taps, which makes four after both. A handler that took
    // single clicks only would miss every second one.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(taps.count(), 4);
    // Four taps are not enough, so nothing may have been opened yet.
    QVERIFY(_opened.isEmpty());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(taps.count(), 5);
    QCOMPARE(_opened,
             QList<QUrl>{QUrl::fromLocalFile(_app->documents() + QStringLiteral("/Pelmora"))});
    // The fifth tap made the log file although the application was started without logging.
    QVERIFY(QFile::exists(_app->logPath()));
    QCOMPARE(settings()->versionTapCount(), 0);
    // The fifth tap also reaches the home screen, which stores its cast buttons as shown.
    QCOMPARE(_app->context().store()->read(QStringLiteral("isShowCast")), QJsonValue(true));
}

// The moc output follows because the class with Q_OBJECT is defined in this .cpp file and not in a
// header.
QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"
