#include "app/pelmora_app.h"
#include "message/message.h"
#include "storage/key_value_store.h"
#include "themes/themes.h"
#include "utils/app_messenger.h"

#include <QTemporaryDir>
#include <QtTest>

// Themes, the root build and notices.
class TestShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void themeMode_data();
    void themeMode();
    void resetThemeComesBackWithTheNextBuild();
    void startLocaleFromTheStore_data();
    void startLocaleFromTheStore();
    void schemesHaveTheirColours();
    void noticesWaitForTheWindow();
    void aNewNoticeReplacesTheOldOne();

private:
    // Declared before _store, so the folder outlives the store whose file lies in it.
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<KeyValueStore> _store;
};

void TestShell::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    _store = std::make_unique<KeyValueStore>(_dir->path() + "/settings.json");
}

void TestShell::cleanup()
{
    // The folder stays until the next init replaces it, when no store uses it any more.
    _store.reset();
}

void TestShell::themeMode_data()
{
    // An invalid variant means that the key is not written at all, which differs from a stored
    // false.
    QTest::addColumn<QVariant>("autoTheme");
    QTest::addColumn<QVariant>("darkMode");
    QTest::addColumn<int>("mode");
    QTest::newRow("empty store follows the system")
        << QVariant() << QVariant() << int(ThemeMode::System);
    QTest::newRow("auto") << QVariant(true) << QVariant(false) << int(ThemeMode::System);
    // The build stores isDarkMode true before the mode is read.
    QTest::newRow("manual is always dark")
        << QVariant(false) << QVariant(false) << int(ThemeMode::Dark);
}

void TestShell::themeMode()
{
    QFETCH(QVariant, autoTheme);
    QFETCH(QVariant, darkMode);
    QFETCH(int, mode);
    if (autoTheme.isValid())
        _store->write("isAutoTheme", autoTheme.toBool());
    if (darkMode.isValid())
        _store->write("isDarkMode", darkMode.toBool());
    PelmoraApp app(_store.get(), nullptr, nullptr);
    app.build();
    QCOMPARE(int(app.themeMode()), mode);
    QCOMPARE(_store->read("isDarkMode").toBool(), true);
    if (mode == int(ThemeMode::Dark)) {
        QVERIFY(app.isDark());
        QCOMPARE(app.colors().value("primary").value<QColor>(), QColor("#9ECAFF"));
    }
}

void TestShell::resetThemeComesBackWithTheNextBuild()
{
    PelmoraApp app(_store.get(), nullptr, nullptr);
    app.build();
    _store->erase();
    QVERIFY(!_store->has("isDarkMode"));
    QCOMPARE(ThemeService::theme(_store.get()), ThemeMode::System);
    app.build();
    QCOMPARE(_store->read("isDarkMode").toBool(), true);
    QCOMPARE(app.buildCount(), 2);
}

void TestShell::startLocaleFromTheStore_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("locale");
    QTest::newRow("stored zh_TW") << QVariant("zh_TW") << "zh_TW";
    QTest::newRow("one part gives the system's choice")
        << QVariant("zh") << StringUtils::getDefaultLan();
    QTest::newRow("nothing stored") << QVariant() << StringUtils::getDefaultLan();
}

void TestShell::startLocaleFromTheStore()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, locale);
    if (stored.isValid())
        _store->write("language", stored.toString());
    Message message;
    PelmoraApp app(_store.get(), &message, nullptr);
    app.build();
    QCOMPARE(message.currentLocale()->toString(), locale);
    // Later builds leave the current locale alone.
    message.setCurrentLocale({"en", "US"});
    app.build();
    QCOMPARE(message.currentLocale()->toString(), QStringLiteral("en_US"));
}

void TestShell::schemesHaveTheirColours()
{
    QCOMPARE(MorwickThemes::light().size(), 28);
    QCOMPARE(MorwickThemes::dark().size(), 28);
    // The same colour as the dark scheme's primary, which themeMode checks.
    QCOMPARE(MorwickThemes::light().value("inversePrimary").value<QColor>(), QColor("#9ECAFF"));
    QCOMPARE(MorwickThemes::dark().value("surface").value<QColor>(), QColor("#001F2A"));
    QCOMPARE(MorwickThemes::light().value("onInverseSurface").value<QColor>(), QColor("#E1F4FF"));
}

void TestShell::noticesWaitForTheWindow()
{
    AppMessenger messenger;
    QSignalSpy shown(&messenger, &AppMessenger::noticeShown);
    messenger.showAppSnackBar(QString(), "early");
    QVERIFY(!messenger.isVisible());
    QCOMPARE(shown.count(), 0);
    messenger.attach();
    QCOMPARE(shown.count(), 1);
    QCOMPARE(messenger.text(), QStringLiteral("early"));
    messenger.showAppSnackBar("Information", "No valid device selected");
    QCOMPARE(messenger.text(), QStringLiteral("Information\nNo valid device selected"));
}

void TestShell::aNewNoticeReplacesTheOldOne()
{
    AppMessenger messenger;
    messenger.durationMs = 500;
    messenger.attach();
    QSignalSpy visibility(&messenger, &AppMessenger::visibleChanged);
    messenger.showAppSnackBar("", "first");
    QVERIFY(messenger.isVisible());
    // The second asks for longer than the first had left: only a fresh time keeps it that long.
    messenger.durationMs = 1500;
    messenger.showAppSnackBar("", "second");
    QElapsedTimer shown;
    shown.start();
    // The first went at once (hidden, then shown again with the second text)...
    QCOMPARE(visibility.count(), 3);
    QCOMPARE(messenger.text(), QStringLiteral("second"));
    // ...and the second keeps its full time, well past the first one's end (a coarse timer
    // may fire up to 5 % early). Measured rather than sampled, so a slow machine cannot fail it.
    QTRY_VERIFY_WITH_TIMEOUT(!messenger.isVisible(), 10000);
    QVERIFY2(shown.elapsed() >= messenger.durationMs * 95 / 100,
             qPrintable(QString::number(shown.elapsed())));
}

QTEST_MAIN(TestShell)
#include "test_shell.moc"
