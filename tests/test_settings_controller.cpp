/*
 * Exercises a SettingsController directly, with no window or page. Before each test function or
 * data row, init() builds a temporary folder, a store, the message table, a messenger and a
 * router, and makeController() then adds a controller that has already loaded the store. Stored
 * values therefore have to be written before makeController() is called. Results are read back
 * through properties, signal spies, the list of opened URLs, or the settings file itself once the
 * store has finished writing. The controller is given raw pointers to the other objects, so
 * cleanup() destroys it first.
 */
#include "message/message.h"
#include "modules/settings/settings_controller.h"
#include "router/route_names.h"
#include "router/router.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/app_messenger.h"
#include "utils/logger.h"
#include "utils/product_info.h"
#include "utils/service_registry.h"
#include "utils/url_launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// SettingsController on its own, on a store in a temporary folder: loading with every fallback,
// saving, the restart notice, the version-tap gesture with a test clock, the reset, and the
// recording folder.
class TestSettingsController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row, not just around each function, so no
    // row sees the store, folder or opened URLs of the row before it.
    void init();
    void cleanup();

    // Qt Test finds the rows for a slot through a second slot of the same name ending in _data.
    // Rename one and the other must follow, or the test runs without its rows.
    void emptyStoreGivesTheDefaults_data();
    void emptyStoreGivesTheDefaults();
    void storedValuesLoadWithFallbacks_data();
    void storedValuesLoadWithFallbacks();
    void plainFieldsFollowTheirRow_data();
    void plainFieldsFollowTheirRow();
    void saveWritesAllTwelveKeysInOrder();
    void saveAfterFallbacksWritesOfferedValues();
    void saveAppliesTheLanguageAtOnce();
    void restartNoticeAfterLeavingThePage();
    void homeSwitchShowsTheNoticeAtOnce_data();
    void homeSwitchShowsTheNoticeAtOnce();
    void translatedAudioSource();
    void versionTaps_data();
    void versionTaps();
    void fifthTapWithoutLogFolder();
    void resetErasesTheStoreAndRestoresTheDefaults();
    void recordingSwitchAndFolder();
    void folderDialogAnswer_data();
    void folderDialogAnswer();
    void folderDialogOpensWhereAFolderExists();
    void updateCheckShowsTheSite();

private:
    // A controller on the test store, loaded with this system locale.
    SettingsController *makeController(const QLocale &system = QLocale(QLocale::English,
                                                                       QLocale::UnitedStates));
    // Has to run before makeController(), because the controller loads in onInit() and the tests
    // expect it to hold what was stored by then.
    void writeStore(const QJsonObject &object);
    // Reads the file and not the store's memory, so it tells what a restarted application would
    // find. The result is an empty object if the file cannot be opened or holds no JSON object.
    QJsonObject onDisk() const;
    // Title and text travel as one string with a line break between them, the form in which
    // noticeShown carries them in its first argument.
    static QString noticeText();

    // Owns the folder that everything else writes to. It is declared first and reset last, so the
    // folder outlives the objects that keep files in it.
    std::unique_ptr<QTemporaryDir> _docs;
    std::unique_ptr<KeyValueStore> _store;
    std::unique_ptr<Message> _message;
    std::unique_ptr<AppMessenger> _messenger;
    std::unique_ptr<LiveSettings> _live;
    // Held by value and passed to the router by address, so it must outlive _router. Being
    // declared before it, it is also destroyed after it.
    ServiceRegistry _routeRegistry;
    std::unique_ptr<Router> _router;
    // Owned here. The raw pointer that makeController() returns is valid until the next
    // makeController() or cleanup().
    std::unique_ptr<SettingsController> _controller;
    // URLs in the order in which they were handed to the launcher that init() installs.
    QList<QUrl> _opened;
};

// The controller is not built here, because tests differ in what the store holds and which system
// locale applies when it loads.
void TestSettingsController::init()
{
    _docs = std::make_unique<QTemporaryDir>();
    // Points the log at the temporary folder before the other objects are built, so that the
    // version-tap tests can look for log.txt under it.
    Logger::initWithDocumentsFolder(_docs->path());
    // The settings file shares the Pelmora folder with log.txt, which is why removing that folder
    // in fifthTapWithoutLogFolder() takes both away.
    _store =
        std::make_unique<KeyValueStore>(_docs->path() + QStringLiteral("/Pelmora/settings.json"));
    _message = std::make_unique<Message>();
    // Fixes the locale, so the English texts compared below do not depend on the machine that runs
    // the tests. It is also the value that loading must leave untouched.
    _message->setCurrentLocale(Message::fallbackLocale());
    _messenger = std::make_unique<AppMessenger>();
    _messenger->attach();
    _live = std::make_unique<LiveSettings>();
    // Only where the reset goes matters here, not what the pages hold.
    const RouteBinding nothing = [](ServiceRegistry &, int, const QVariantMap &) {
        return QVariantMap();
    };
    // Two routes are enough: the reset test puts settings on top of index and checks what the
    // stack holds afterwards.
    _router = std::make_unique<Router>(
        &_routeRegistry,
        QList<RouteDefinition>{{RouteName::index, {}, nothing, RouteTransition::None},
                               {RouteName::settings, {}, nothing, RouteTransition::None}});
    // The same test object serves all rows, so a plain member keeps its contents between them
    // unless it is emptied.
    _opened.clear();
    // Keeps the tests from starting a browser or file manager. Returning true tells the caller
    // that the launch worked.
    setUrlLauncher([this](const QUrl &url) {
        _opened << url;
        return true;
    });
}

void TestSettingsController::cleanup()
{
    // The controller holds pointers to the store, live settings, message table, messenger and
    // router, so it has to go before they do.
    _controller.reset();
    _router.reset();
    _live.reset();
    _store.reset();
    _messenger.reset();
    _message.reset();
    // Comes before the folder is deleted, so that log output still waiting is dealt with while its
    // folder exists.
    Logger::flush();
    // QTemporaryDir deletes the folder and its contents when it is destroyed.
    _docs.reset();
}

// Calling this a second time on the same store plays the part of a restart: the new controller
// knows only what was stored. Pointers from earlier calls are then dangling.
SettingsController *TestSettingsController::makeController(const QLocale &system)
{
    // Assigning alone would build the new controller before destroying the old one. The explicit
    // reset makes sure that two never share the store and messenger.
    _controller.reset();
    _controller = std::make_unique<SettingsController>(_store.get(), _live.get(), nullptr,
                                                       _message.get(), _messenger.get(),
                                                       _router.get(), QStringLiteral("9.8.7"));
    // The hooks are set before onInit(), since loading with no stored language asks for the system
    // locale. The locale is captured by copy because the argument may be a temporary that ends
    // with the call.
    _controller->systemLocale = [system] { return system; };
    _controller->documentsFolder = [this] { return _docs->path(); };
    // Called by hand because the controller is constructed directly here. This is the step that
    // loads the stored values.
    _controller->onInit();
    return _controller.get();
}

void TestSettingsController::writeStore(const QJsonObject &object)
{
    // A JSON null is written as well, so a row can have a key that is present but null, which
    // differs from an absent key.
    for (auto it = object.begin(); it != object.end(); ++it)
        _store->write(it.key(), it.value());
}

QJsonObject TestSettingsController::onDisk() const
{
    // The file may lag behind write(), so reading without this wait could give the contents from
    // before the last change.
    _store->waitForFlush();
    QFile file(_store->filePath());
    // A missing file and an empty one give the same result, so after a reset either one compares
    // equal to an empty object.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString TestSettingsController::noticeText()
{
    return QStringLiteral("Information\nRestart the application for changes to take effect");
}

void TestSettingsController::emptyStoreGivesTheDefaults_data()
{
    // Only the language varies with the system. French is not among the offered languages and
    // falls back to en_US, while Hong Kong shares zh_TW with Taiwan and does not get zh_CN.
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("language");
    QTest::newRow("English system") << QLocale(QLocale::English, QLocale::UnitedStates) << "en_US";
    QTest::newRow("French system") << QLocale(QLocale::French, QLocale::France) << "en_US";
    QTest::newRow("Chinese in China") << QLocale(QLocale::Chinese, QLocale::China) << "zh_CN";
    QTest::newRow("Chinese in Taiwan") << QLocale(QLocale::Chinese, QLocale::Taiwan) << "zh_TW";
    QTest::newRow("Chinese in Hong Kong")
        << QLocale(QLocale::Chinese, QLocale::HongKong) << "zh_TW";
}

void TestSettingsController::emptyStoreGivesTheDefaults()
{
    QFETCH(QLocale, system);
    QFETCH(QString, language);
    SettingsController *settings = makeController(system);
    QCOMPARE(settings->resolution(), QStringLiteral("1080P"));
    QCOMPARE(settings->bitrate(), 16.0);
    QCOMPARE(settings->fps(), 60.0);
    // No orientation chosen is nullopt, which is distinct from the empty text that can be stored
    // as a choice. Saving writes the two differently, as null and as "".
    QCOMPARE(settings->lockOrientation(), std::nullopt);
    QCOMPARE(settings->fullScreen(), false);
    QCOMPARE(settings->connectMouse(), true);
    QCOMPARE(settings->connectKeyboard(), true);
    QCOMPARE(settings->connectGamepad(), true);
    QCOMPARE(settings->keepScreenOn(), true);
    QCOMPARE(settings->dexScreenOff(), false);
    QCOMPARE(settings->languageText(), language);
    // The property holds the untranslated key, not the longer label that the page shows for it.
    QCOMPARE(settings->audioSource(), QStringLiteral("Default (Require Android 11 or Above)"));
    QCOMPARE(settings->needsRestart(), false);
    QCOMPARE(settings->versionTapCount(), 0);
    // Loading leaves the current locale to start-up.
    QCOMPARE(_message->currentLocale(), Message::fallbackLocale());
}

void TestSettingsController::storedValuesLoadWithFallbacks_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("property");
    // An invalid variant in this column means that the property must read as null.
    QTest::addColumn<QVariant>("expected");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale china(QLocale::Chinese, QLocale::China);

    // The store holds a number and the controller a label. The numbers are the longer side of a
    // 16:9 picture: 360 × 16 / 9 = 640 for 360P and 900 × 16 / 9 = 1600 for 900P. Max has no size
    // and is kept as 0.
    QTest::newRow("resolution 0 is Max")
        << QJsonObject{{"resolution", 0}} << english << "resolution" << QVariant("Max");
    QTest::newRow("resolution 640")
        << QJsonObject{{"resolution", 640}} << english << "resolution" << QVariant("360P");
    QTest::newRow("resolution 1600")
        << QJsonObject{{"resolution", 1600}} << english << "resolution" << QVariant("900P");
    // An unknown number gives the default, not the nearest label: 1280, which is 720P, lies closer
    // to 1000 than the 1920 of 1080P.
    QTest::newRow("resolution no label has")
        << QJsonObject{{"resolution", 1000}} << english << "resolution" << QVariant("1080P");
    // Text is not converted to a number. Although 640 would mean 360P, "640" gives the default.
    QTest::newRow("resolution as text")
        << QJsonObject{{"resolution", "640"}} << english << "resolution" << QVariant("1080P");
    QTest::newRow("bitrate whole")
        << QJsonObject{{"bitrate", 16}} << english << "bitrate" << QVariant(16.0);
    QTest::newRow("bitrate real") << QJsonObject{{"bitrate", 7.5}} << english << "bitrate"
                                  << QVariant(7.5);
    QTest::newRow("fps") << QJsonObject{{"fps", 120}} << english << "fps" << QVariant(120.0);
    // QString("") is empty but not null, so this row demands a real, empty value and would fail if
    // the controller treated it as nothing chosen.
    QTest::newRow("orientation empty text") << QJsonObject{{"lockOrientation", ""}} << english
                                            << "lockOrientation" << QVariant(QString(""));
    QTest::newRow("orientation 90")
        << QJsonObject{{"lockOrientation", "90"}} << english << "lockOrientation" << QVariant("90");
    // A key that is present with null loads the same as an absent one, which lets a saved "nothing
    // chosen" survive a restart.
    QTest::newRow("orientation null") << QJsonObject{{"lockOrientation", QJsonValue::Null}}
                                      << english << "lockOrientation" << QVariant();
    QTest::newRow("full screen") << QJsonObject{{"fullScreen", true}} << english << "fullScreen"
                                 << QVariant(true);
    QTest::newRow("mouse off") << QJsonObject{{"connectMouse", false}} << english << "connectMouse"
                               << QVariant(false);
    QTest::newRow("keyboard off") << QJsonObject{{"connectKeyboard", false}} << english
                                  << "connectKeyboard" << QVariant(false);
    QTest::newRow("gamepad off") << QJsonObject{{"connectGamepad", false}} << english
                                 << "connectGamepad" << QVariant(false);
    QTest::newRow("keep screen on off")
        << QJsonObject{{"keepScreenOn", false}} << english << "keepScreenOn" << QVariant(false);
    QTest::newRow("dex screen off")
        << QJsonObject{{"dexScreenOff", true}} << english << "dexScreenOff" << QVariant(true);
    // The system here is Chinese in China, which alone would give zh_CN. Getting zh_TW shows that
    // the stored value was used.
    QTest::newRow("stored language wins")
        << QJsonObject{{"language", "zh_TW"}} << china << "language" << QVariant("zh_TW");
    // A stored language that does not have exactly two parts gives en_US even on a Chinese system.
    // Only an absent key lets the system locale decide, as the row for it shows with zh_CN.
    QTest::newRow("one-part language")
        << QJsonObject{{"language", "zh"}} << china << "language" << QVariant("en_US");
    QTest::newRow("three-part language")
        << QJsonObject{{"language", "zh_Hant_TW"}} << china << "language" << QVariant("en_US");
    QTest::newRow("absent language") << QJsonObject{} << china << "language" << QVariant("zh_CN");
    // What is stored is the key "Close". The two rows after this one store label texts, in Chinese
    // and in English, and neither is accepted in place of a key.
    QTest::newRow("audio source key")
        << QJsonObject{{"audioSource", "Close"}} << english << "audioSource" << QVariant("Close");
    QTest::newRow("translated audio label")
        << QJsonObject{{"audioSource", "默认 - 电脑播放声音（需要 Android 11 或以上）"}} << english
        << "audioSource" << QVariant("Default (Require Android 11 or Above)");
    QTest::newRow("English audio text, not the key")
        << QJsonObject{{"audioSource", "Close - Play sound on phone"}} << english << "audioSource"
        << QVariant("Default (Require Android 11 or Above)");
    QTest::newRow("audio source null")
        << QJsonObject{{"audioSource", QJsonValue::Null}} << english << "audioSource"
        << QVariant("Default (Require Android 11 or Above)");
}

void TestSettingsController::storedValuesLoadWithFallbacks()
{
    QFETCH(QJsonObject, stored);
    QFETCH(QLocale, system);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    writeStore(stored);
    SettingsController *settings = makeController(system);
    // Reading by name through the meta-object lets one body serve fields of different types.
    const QVariant loaded = settings->property(property.toLatin1().constData());
    // Compared first and apart from the value, since a null property need not equal an invalid
    // variant even though both mean nothing is set.
    QCOMPARE(loaded.isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(loaded, expected);
}

void TestSettingsController::plainFieldsFollowTheirRow_data()
{
    // Per page field (the row's name): the key it is stored under, its default, another value,
    // and whether a change is stored at once (a switch) or with the next save (a cast setting).
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("fallback");
    QTest::addColumn<QVariant>("changed");
    QTest::addColumn<bool>("atOnce");
    // The first argument is used twice, as the row's tag and as the name of the property, so it
    // must match the property exactly.
    const auto row = [](const char *field, const char *key, const QVariant &fallback,
                        const QVariant &changed, bool atOnce) {
        QTest::newRow(field) << QString(key) << fallback << changed << atOnce;
    };
    // 7.5 also shows that a fractional bitrate passes through property, file and reload without
    // being rounded.
    row("bitrate", "bitrate", 16.0, 7.5, false);
    row("fps", "fps", 60.0, 30.0, false);
    row("fullScreen", "fullScreen", false, true, false);
    row("connectMouse", "connectMouse", true, false, false);
    row("connectKeyboard", "connectKeyboard", true, false, false);
    row("connectGamepad", "connectGamepad", true, false, false);
    row("keepScreenOn", "keepScreenOn", true, false, false);
    row("dexScreenOff", "dexScreenOff", false, true, false);
    // From here on the fields are switches that store themselves. The rows above wait for
    // saveSettings().
    row("reconnectWifi", "reconnectWifi", true, false, true);
    row("resumeCasts", "resumeCasts", true, false, true);
    row("recordCasts", "recordCasts", false, true, true);
    row("dexFlexDisplay", "dexFlexDisplay", false, true, true);
}

void TestSettingsController::plainFieldsFollowTheirRow()
{
    QFETCH(QString, key);
    QFETCH(QVariant, fallback);
    QFETCH(QVariant, changed);
    QFETCH(bool, atOnce);
    // The tag is the property name, which plainFieldsFollowTheirRow_data() guarantees by naming
    // each row after its field.
    const QByteArray name = QTest::currentDataTag();
    SettingsController *settings = makeController();
    QCOMPARE(settings->property(name), fallback);

    // The page sees the change through the field's own signal, once, and no other field moves.
    const QMetaProperty property =
        settings->metaObject()->property(settings->metaObject()->indexOfProperty(name));
    QVERIFY(property.isWritable());
    QVERIFY(property.hasNotifySignal());
    // The spy takes the signal from the property's own declaration, so the test need not name a
    // signal for each field.
    QSignalSpy notified(settings, property.notifySignal());
    QVERIFY(settings->setProperty(name, changed));
    QCOMPARE(settings->property(name), changed);
    QCOMPARE(notified.count(), 1);
    // Setting the same value again still succeeds, but must not notify. A binding on the page
    // would otherwise be evaluated again for nothing.
    QVERIFY(settings->setProperty(name, changed));
    QCOMPARE(notified.count(), 1);
    // Changing a field does not ask for a restart by itself. For the cast settings that is up to
    // saveSettings().
    QCOMPARE(settings->needsRestart(), false);

    // Checked before any save: a switch must already have its key in the store, and a cast setting
    // must not.
    QCOMPARE(_store->has(key), atOnce);
    if (!atOnce)
        settings->saveSettings();
    // A number such as 30.0 may come back from JSON as an integer. Numeric variants compare by
    // value, so this still matches.
    QCOMPARE(onDisk().value(key).toVariant(), changed);

    // A new controller reads it back; a hand-edited value of another type gives the default.
    QCOMPARE(makeController()->property(name), changed);
    // The makeController() call above destroyed the first controller, so settings must not be used
    // from here on.
    _store->write(key, QJsonValue("text"));
    QCOMPARE(makeController()->property(name), fallback);
}

void TestSettingsController::saveWritesAllTwelveKeysInOrder()
{
    SettingsController *settings = makeController();
    settings->setResolution(QStringLiteral("720P"));
    settings->setBitrate(20);
    settings->setFps(45);
    settings->setFullScreen(true);
    settings->setConnectKeyboard(false);
    settings->setDexScreenOff(true);
    // Language and country are passed apart and stored joined by an underscore, so this becomes
    // "zh_TW" in the file.
    settings->setLanguage({QStringLiteral("zh"), QStringLiteral("TW")});
    settings->setAudioSource(QStringLiteral("Mic (Require Android 11 or Above)"));

    // Created after the setters, so the list below holds just what saveSettings() writes.
    QSignalSpy written(_store.get(), &KeyValueStore::changed);
    QSignalSpy restart(settings, &SettingsController::needsRestartChanged);
    settings->saveSettings();
    QStringList keys;
    // The signal's first argument is the key. Collecting the keys in order makes the comparison
    // fail on a missing, doubled or moved write, with language expected last.
    for (const QList<QVariant> &call : written)
        keys << call.at(0).toString();
    // The language change rebuilds the app elsewhere; here only the controller writes.
    QCOMPARE(keys, (QStringList{"resolution", "bitrate", "fps", "lockOrientation", "fullScreen",
                                "connectMouse", "connectKeyboard", "connectGamepad", "keepScreenOn",
                                "dexScreenOff", "audioSource", "language"}));
    QVERIFY(settings->needsRestart());
    // Twelve writes raise the flag once, not once per key.
    QCOMPARE(restart.count(), 1);

    const QJsonObject file = onDisk();
    // 720P goes out as 720 × 16 / 9 = 1280, the reverse of what loading does.
    QCOMPARE(file.value("resolution"), QJsonValue(1280));
    QCOMPARE(file.value("bitrate"), QJsonValue(20));
    QCOMPARE(file.value("fps"), QJsonValue(45));
    // The key is written although nothing was chosen. Checking contains() as well tells a stored
    // null from a key that was left out.
    QVERIFY(file.contains("lockOrientation"));
    QVERIFY(file.value("lockOrientation").isNull());
    QCOMPARE(file.value("fullScreen"), QJsonValue(true));
    QCOMPARE(file.value("connectMouse"), QJsonValue(true));
    QCOMPARE(file.value("connectKeyboard"), QJsonValue(false));
    QCOMPARE(file.value("connectGamepad"), QJsonValue(true));
    QCOMPARE(file.value("keepScreenOn"), QJsonValue(true));
    QCOMPARE(file.value("dexScreenOff"), QJsonValue(true));
    QCOMPARE(file.value("language"), QJsonValue("zh_TW"));
    QCOMPARE(file.value("audioSource"), QJsonValue("Mic (Require Android 11 or Above)"));

    // A save for the home page's switches writes the same and leaves the flag alone.
    settings->showRestartDialogIfNeeded();
    // The call above lowered the restart flag, so the last check can tell whether
    // saveSettings(false) raises it again.
    written.clear();
    settings->saveSettings(false);
    // Nothing has changed since the first save, yet all twelve keys are written and signalled
    // again.
    QCOMPARE(written.count(), 12);
    QVERIFY(!settings->needsRestart());
}

void TestSettingsController::saveAfterFallbacksWritesOfferedValues()
{
    // Three values here cannot be used: 1000 fits no label, the audio source is not a known key,
    // and "zh" has one part. Loading replaces them in memory, and the save then puts the
    // replacements in the file.
    writeStore({{"resolution", 1000},
                {"bitrate", 16},
                {"fps", 30},
                {"lockOrientation", ""},
                {"audioSource", "something else"},
                {"language", "zh"}});
    SettingsController *settings = makeController();
    settings->saveSettings();
    const QJsonObject file = onDisk();
    QCOMPARE(file.value("resolution"), QJsonValue(1920));
    QCOMPARE(file.value("bitrate").toDouble(), 16.0);
    QCOMPARE(file.value("fps").toDouble(), 30.0);
    // The empty text must come back as it was, and not turn into the null that means nothing
    // chosen.
    QCOMPARE(file.value("lockOrientation"), QJsonValue(""));
    QCOMPARE(file.value("audioSource"), QJsonValue("Default (Require Android 11 or Above)"));
    QCOMPARE(file.value("language"), QJsonValue("en_US"));
}

void TestSettingsController::saveAppliesTheLanguageAtOnce()
{
    SettingsController *settings = makeController();
    QSignalSpy relocalised(_message.get(), &Message::localeChanged);
    // Setting the language changes the controller's field alone. The rest of the application keeps
    // its texts until the save.
    settings->setLanguageText(QStringLiteral("zh_CN"));
    QCOMPARE(relocalised.count(), 0);
    settings->saveSettings();
    QCOMPARE(relocalised.count(), 1);
    QCOMPARE(_message->currentLocale(), (AppLocale{"zh", "CN"}));
    // trKey() is not handed a locale, so the Chinese label shows that the save changed the one
    // used for all lookups.
    QCOMPARE(trKey("Close"), QStringLiteral("关闭 - 手机播放声音"));
    // Every save applies it, also when it did not change.
    settings->saveSettings(false);
    QCOMPARE(relocalised.count(), 2);
}

void TestSettingsController::restartNoticeAfterLeavingThePage()
{
    SettingsController *settings = makeController();
    QSignalSpy notices(_messenger.get(), &AppMessenger::noticeShown);

    // Leaving without a change: nothing.
    settings->showRestartDialogIfNeeded();
    QCOMPARE(notices.count(), 0);

    // A change, then back: once.
    settings->setFps(30);
    settings->saveSettings();
    // Two saved changes before leaving still lead to one notice, since the controller keeps a flag
    // and not a count.
    settings->setFps(35);
    settings->saveSettings();
    settings->showRestartDialogIfNeeded();
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), noticeText());
    // Showing the notice lowers the flag, so going back a second time stays quiet.
    QVERIFY(!settings->needsRestart());

    // Back again without a change: nothing more.
    settings->showRestartDialogIfNeeded();
    QCOMPARE(notices.count(), 1);

    // The notice is translated when it is shown.
    settings->setLanguageText(QStringLiteral("zh_CN"));
    settings->saveSettings();
    // The locale was switched by the save just before, so the text has to be looked up here and
    // not when the change was made.
    settings->showRestartDialogIfNeeded();
    QCOMPARE(notices.count(), 2);
    QCOMPARE(notices.at(1).at(0).toString(), QStringLiteral("通知\n重启软件以使更改生效"));
}

void TestSettingsController::homeSwitchShowsTheNoticeAtOnce_data()
{
    // Whether the settings page had already raised the restart flag before the home page's switch
    // was used.
    QTest::addColumn<bool>("pendingChange");
    QTest::newRow("nothing pending") << false;
    QTest::newRow("settings page change pending") << true;
}

void TestSettingsController::homeSwitchShowsTheNoticeAtOnce()
{
    QFETCH(bool, pendingChange);
    SettingsController *settings = makeController();
    // With its default argument saveSettings() raises the flag even though no field was changed.
    if (pendingChange)
        settings->saveSettings();
    QSignalSpy notices(_messenger.get(), &AppMessenger::noticeShown);

    settings->setConnectGamepad(false);
    settings->saveSettings(false);
    // Unlike showRestartDialogIfNeeded(), this shows the notice whatever the flag says.
    settings->showRestartDialog();
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), noticeText());
    // The flag must be as it was before. If a settings change was pending, its own notice is still
    // due when that page is left.
    QCOMPARE(settings->needsRestart(), pendingChange);
    QCOMPARE(onDisk().value("connectGamepad"), QJsonValue(false));
}

void TestSettingsController::translatedAudioSource()
{
    SettingsController *settings = makeController();
    // QML's undefined arrives as an invalid variant and its null as a variant holding nullptr.
    // Both have to give an empty text.
    QCOMPARE(settings->getTranslatedAudioSource(QVariant()), QString());
    QCOMPARE(settings->getTranslatedAudioSource(QVariant::fromValue(nullptr)), QString());
    QCOMPARE(settings->getTranslatedAudioSource(QStringLiteral("Close")),
             QStringLiteral("Close - Play sound on phone"));
    // The same controller answers in the new language without being told, so the translation is
    // looked up at each call.
    _message->setCurrentLocale({QStringLiteral("zh"), QStringLiteral("CN")});
    QCOMPARE(
        settings->getTranslatedAudioSource(QStringLiteral("Default (Require Android 11 or Above)")),
        QStringLiteral("默认 - 电脑播放声音（需要 Android 11 或以上）"));
}

void TestSettingsController::versionTaps_data()
{
    // Milliseconds from the previous tap (the first from the controller's creation), and the
    // count after each tap; a 0 count after a tap means that tap opened the log folder.
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<QList<int>>("counts");
    // True if any tap in the row opens the folder, however many times it does so.
    QTest::addColumn<bool>("opened");
    QTest::newRow("five quick taps")
        << QList<int>{100, 300, 300, 300, 300} << QList<int>{1, 2, 3, 4, 0} << true;
    QTest::newRow("gaps of 1.9 s still count")
        << QList<int>{1900, 1900, 1900, 1900, 1900} << QList<int>{1, 2, 3, 4, 0} << true;
    // The limit itself is outside: 1.9 s goes on counting and exactly 2.0 s starts over. The
    // fourth tap therefore counts as 1, the fifth as 2, and nothing opens.
    QTest::newRow("2.0 s restarts the count")
        << QList<int>{100, 300, 300, 2000, 300} << QList<int>{1, 2, 3, 1, 2} << false;
    // A minute after creation the count starts over, which for a first tap gives the same 1 as
    // counting on from 0.
    QTest::newRow("first tap long after creation")
        << QList<int>{60000, 300, 300, 300, 300} << QList<int>{1, 2, 3, 4, 0} << true;
    // Opening sets the count back to 0, so taps six to ten form a second full series.
    QTest::newRow("ten quick taps open twice")
        << QList<int>{100, 100, 100, 100, 100, 100, 100, 100, 100, 100}
        << QList<int>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0} << true;
}

void TestSettingsController::versionTaps()
{
    QFETCH(QList<int>, gaps);
    QFETCH(QList<int>, counts);
    QFETCH(bool, opened);
    SettingsController *settings = makeController();
    // Starting from the controller's own time makes the first gap exact, whatever the real clock
    // says.
    QDateTime now = settings->lastVersionTap();
    // The clock reads a local variable by reference, so the test can move time by changing now. It
    // must not be called after this function returns.
    settings->clock = [&now] { return now; };
    const QString logFile = _docs->path() + QStringLiteral("/Pelmora/log.txt");
    // No log file may exist beforehand, or its presence after the fifth tap would prove nothing.
    QVERIFY(!QFile::exists(logFile));

    QList<int> seen;
    for (int gap : gaps) {
        now = now.addMSecs(gap);
        settings->handleVersionTap();
        seen << settings->versionTapCount();
        // Each tap moves the time, including one that restarts the count or opens the folder, so
        // gaps are measured from the previous tap and not from the first.
        QCOMPARE(settings->lastVersionTap(), now);
    }
    QCOMPARE(seen, counts);
    QCOMPARE(QFile::exists(logFile), opened);
    if (opened) {
        // Checked before first(), which must not be called on an empty list. The row with ten taps
        // opens more than once, so the list's size is not compared.
        QVERIFY(!_opened.isEmpty());
        QCOMPARE(_opened.first(), QUrl::fromLocalFile(_docs->path() + QStringLiteral("/Pelmora")));
    } else {
        QVERIFY(_opened.isEmpty());
    }
}

void TestSettingsController::fifthTapWithoutLogFolder()
{
    SettingsController *settings = makeController();
    // The home screen's cast buttons are asked for (the home controller stores "isShowCast").
    QSignalSpy showCast(_live.get(), &LiveSettings::showCastRequested);
    // Removing the folder leaves the fifth tap with nowhere to write the log. removeRecursively()
    // also succeeds if the folder was never made.
    QVERIFY(QDir(_docs->path() + QStringLiteral("/Pelmora")).removeRecursively());
    QDateTime now = settings->lastVersionTap();
    settings->clock = [&now] { return now; };
    // Gaps of 500 ms stay well under the 2 s limit, so all five taps count.
    for (int tap = 0; tap < 5; ++tap) {
        now = now.addMSecs(500);
        settings->handleVersionTap();
    }
    // The count returns to 0 even though there was no folder to open, so the gesture is complete
    // either way.
    QCOMPARE(settings->versionTapCount(), 0);
    QVERIFY(!QFile::exists(_docs->path() + QStringLiteral("/Pelmora/log.txt")));
    QVERIFY(_opened.isEmpty());
    QCOMPARE(showCast.count(), 1);
    QVERIFY(settings->showCast());
}

void TestSettingsController::resetErasesTheStoreAndRestoresTheDefaults()
{
    // Two keys that the controller saves and two that it does not, to show that the reset clears
    // the whole store and not just the controller's own keys.
    writeStore({{"fps", 90},
                {"language", "zh_TW"},
                {"isDarkMode", true},
                {"R58_videoEncoder", "h264 : c2.enc"}});
    SettingsController *settings = makeController();
    QSignalSpy showCast(_live.get(), &LiveSettings::showCastRequested);
    // Builds the usual stack, settings on top of home, so that the replacement made by the reset
    // can be seen.
    _router->toNamed(RouteName::index);
    _router->toNamed(RouteName::settings);
    settings->setBitrate(30);
    settings->saveSettings();
    QVERIFY(settings->needsRestart());
    QSignalSpy notices(_messenger.get(), &AppMessenger::noticeShown);

    settings->resetStorage();
    // This reads the file, so the erasure has reached the disk and not just the store's memory.
    QCOMPARE(onDisk(), QJsonObject());
    // The settings screen is replaced by a home screen.
    QCOMPARE(_router->stack(), (QStringList{RouteName::index, RouteName::index}));
    QCOMPARE(showCast.count(), 1);
    // The fields are back at the defaults, and no notice.
    QCOMPARE(settings->fps(), 60.0);
    QCOMPARE(settings->bitrate(), 16.0);
    // The stored zh_TW is forgotten and the language is worked out from the system locale again,
    // as on a first start.
    QCOMPARE(settings->languageText(), StringUtils::getDefaultLan(settings->systemLocale()));
    QCOMPARE(notices.count(), 0);

    // The next change, a home-page switch here, writes the defaults and that change only.
    settings->onConnectMouseToggled(false);
    // The toggle handler saves by itself, so no saveSettings() is needed before reading the file.
    const QJsonObject stored = onDisk();
    QCOMPARE(stored.value("fps"), QJsonValue(60));
    QCOMPARE(stored.value("bitrate"), QJsonValue(16));
    QCOMPARE(stored.value("connectMouse"), QJsonValue(false));
    QCOMPARE(stored.value("connectKeyboard"), QJsonValue(true));
    // Neither key is among those the controller writes, so a save after the reset cannot bring
    // them back.
    QVERIFY(!stored.contains("R58_videoEncoder"));
    QVERIFY(!stored.contains("isDarkMode"));
}

void TestSettingsController::recordingSwitchAndFolder()
{
    SettingsController *settings = makeController();
    QSignalSpy notices(_messenger.get(), &AppMessenger::noticeShown);
    // Off, into the Videos folder, until chosen otherwise.
    QVERIFY(!settings->recordCasts());
    // The property gives the folder in the platform's spelling for display, while the store keeps
    // forward slashes.
    QCOMPARE(settings->recordingFolder(),
             QDir::toNativeSeparators(RecordingSettings::defaultFolder()));
    QVERIFY(settings->recordingFolder().endsWith(QDir::toNativeSeparators("/Pelmora")));

    // Stored at once, no restart needed.
    settings->setRecordCasts(true);
    QCOMPARE(onDisk().value("recordCasts"), QJsonValue(true));
    QVERIFY(!settings->needsRestart());

    // A folder that does not exist yet is made and kept.
    QSignalSpy folderChanged(settings, &SettingsController::recordingFolderChanged);
    const QString chosen = _docs->path() + "/Clips/Phone";
    // Neither Clips nor Phone exists yet, so both levels must be made. The added slash must be
    // gone from what is shown and stored.
    QVERIFY(settings->chooseRecordingFolder(chosen + "/"));
    QVERIFY(QFileInfo(chosen).isDir());
    QCOMPARE(settings->recordingFolder(), QDir::toNativeSeparators(chosen));
    QCOMPARE(onDisk().value("recordingFolder"), QJsonValue(chosen));
    QCOMPARE(folderChanged.size(), 1);
    QCOMPARE(notices.size(), 0);
    // Nothing of the probe write is left behind.
    QCOMPARE(QDir(chosen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());

    // One that cannot be made, or a relative one, is refused and changes nothing.
    QFile blocker(_docs->path() + "/blocker");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder cannot be made below blocker, since that is a plain file. The second path is
    // relative and would depend on the working directory.
    for (const QString &refused : {_docs->path() + "/blocker/Pelmora", QString("Videos/Pelmora")}) {
        // Each refused path has to bring its own single notice, so the count starts from zero in
        // each round.
        notices.clear();
        QVERIFY(!settings->chooseRecordingFolder(refused));
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first().at(0).toString().startsWith(
            "Recording not possible\nRecordings cannot be saved in "));
        // A refusal must leave the last accepted folder in place and not fall back to the default
        // one.
        QCOMPARE(settings->recordingFolder(), QDir::toNativeSeparators(chosen));
    }

    // A new controller reads both back; a reset forgets them.
    SettingsController *again = makeController();
    // The earlier controller is gone, so these values can only have come from the store.
    QVERIFY(again->recordCasts());
    QCOMPARE(again->recordingFolder(), QDir::toNativeSeparators(chosen));
    again->resetStorage();
    QVERIFY(!again->recordCasts());
    QCOMPARE(again->recordingFolder(),
             QDir::toNativeSeparators(RecordingSettings::defaultFolder()));
}

void TestSettingsController::folderDialogAnswer_data()
{
    // The folder dialog answers with a URL; the chosen folder is kept in Qt's spelling.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("kept");
    QTest::newRow("existing folder") << "Clips" << true;
    QTest::newRow("folder with a space") << "My Clips" << true;
    QTest::newRow("inside a file") << "blocker/Pelmora" << false;
}

void TestSettingsController::folderDialogAnswer()
{
    QFETCH(QString, folder);
    QFETCH(bool, kept);
    SettingsController *settings = makeController();
    // Made in each row, though just the row below blocker/ needs it, so that one body fits all
    // rows.
    QFile blocker(_docs->path() + "/blocker");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = _docs->path() + "/" + folder;
    // Fails for the path below the plain file, which is what that row wants, so the result is not
    // checked.
    QDir().mkpath(path);
    QSignalSpy notices(_messenger.get(), &AppMessenger::noticeShown);
    QSignalSpy changed(settings, &SettingsController::recordingFolderChanged);

    QCOMPARE(settings->chooseRecordingFolderUrl(QUrl::fromLocalFile(path)), kept);
    QCOMPARE(changed.count(), kept ? 1 : 0);
    QCOMPARE(notices.count(), kept ? 0 : 1);
    if (kept) {
        QCOMPARE(_store->read("recordingFolder"), QJsonValue(path));
        QCOMPARE(settings->recordingFolderUrl(), QUrl::fromLocalFile(path));
    } else {
        // The notice names the folder in the platform's spelling, like the page does, so the
        // expected text is converted too.
        QCOMPARE(notices.at(0).at(0).toString(),
                 "Recording not possible\nRecordings cannot be saved in " +
                     QDir::toNativeSeparators(path));
        // No folder was stored before, so after a refusal the key must still be absent and not
        // hold the refused path.
        QVERIFY(!_store->has("recordingFolder"));
    }
}

void TestSettingsController::folderDialogOpensWhereAFolderExists()
{
    SettingsController *settings = makeController();
    // The default folder is made at the first recording: until then the dialog opens at the
    // nearest folder above it that exists.
    QString existing = RecordingSettings::defaultFolder();
    // Goes up one level at a time, the way the dialog's start folder is expected to be found.
    while (!QFileInfo(existing).isDir())
        existing = QFileInfo(existing).path();
    QCOMPARE(settings->recordingFolderUrl(), QUrl::fromLocalFile(existing));

    const QString chosen = _docs->path() + "/Clips";
    QVERIFY(settings->chooseRecordingFolder(chosen));
    QCOMPARE(settings->recordingFolderUrl(), QUrl::fromLocalFile(chosen));
    // Removed since it was chosen: its parent.
    QVERIFY(QDir(chosen).removeRecursively());
    // The chosen folder has vanished but its parent is still there, so the search stops after one
    // step up.
    QCOMPARE(settings->recordingFolderUrl(), QUrl::fromLocalFile(_docs->path()));
}

void TestSettingsController::updateCheckShowsTheSite()
{
    SettingsController *settings = makeController();
    QCOMPARE(settings->siteName(), QStringLiteral(PELMORA_SITE_NAME));
    QCOMPARE(settings->versionName(), QStringLiteral("9.8.7"));
    // The macro is a string literal, so the compiler joins it with "/pc/" into one literal.
    const QString address = QStringLiteral(PELMORA_SITE_ADDRESS "/pc/");
    settings->openUpdateSite();
    QCOMPARE(_opened, QList<QUrl>{QUrl(address)});
}

// Provides main() and runs the slots above. The moc output is included after it because a class
// with Q_OBJECT that is defined in a .cpp file needs its meta-object code compiled there.
QTEST_MAIN(TestSettingsController)
#include "test_settings_controller.moc"
