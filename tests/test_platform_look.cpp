// How the program presents itself to the platform: the version it shows and the face its text
// is drawn in, decided from the platform value so both sides are checked on either machine.
#include "utils/ui_font.h"
#include "utils/version_info.h"

#include <QtTest>

// Registers Platform with Qt's meta-type system, which the addColumn<Platform> and
// QFETCH(Platform, ...) calls below rely on to carry the value from the data function to the test.
Q_DECLARE_METATYPE(Platform)

class TestPlatformLook : public QObject {
    Q_OBJECT
private slots:
    void shownVersion_data();
    void shownVersion();
    void ownFileCarriesTheVersion();
    void uiFont_data();
    void uiFont();
};

void TestPlatformLook::shownVersion_data()
{
    QTest::addColumn<Platform>("platform");
    QTest::addColumn<bool>("hasResource");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("build");
    // A resource is present in this row, yet the compiled-in 1.0.0 and 1 are expected: on Linux
    // the platform decides before the resource is looked at.
    QTest::newRow("Linux ignores a resource") << Platform::Linux << true << "1.0.0"
                                              << "1";
    // The four numbers of FileVersion{2, 3, 14, 56} part ways here: the first three make the
    // version "2.3.14" and the fourth becomes the build number "56".
    QTest::newRow("Windows reads the file") << Platform::Windows << true << "2.3.14"
                                            << "56";
    QTest::newRow("Windows file without one") << Platform::Windows << false << "1.0.0"
                                              << "1";
}

void TestPlatformLook::shownVersion()
{
    QFETCH(Platform, platform);
    QFETCH(bool, hasResource);
    QFETCH(QString, version);
    QFETCH(QString, build);
    const VersionInfo compiled{QStringLiteral("Pelmora Desktop"), QStringLiteral("1.0.0"),
                               QStringLiteral("1")};
    // Left empty when the row has no resource, which is how versionInfoFor learns that the file
    // carries none.
    std::optional<FileVersion> resource;
    if (hasResource)
        resource = FileVersion{2, 3, 14, 56};
    // The compiled-in and resource values differ in both version and build, so the result tells
    // which source was used. The application name comes from the compiled-in values in each row.
    const VersionInfo shown = versionInfoFor(platform, compiled, resource);
    QCOMPARE(shown.appName, compiled.appName);
    QCOMPARE(shown.versionName, version);
    QCOMPARE(shown.buildNumber, build);
}

// On Windows this program's file carries the project's version resource, as the program's
// does, and it reads back as the compiled-in version; elsewhere a program has none.
void TestPlatformLook::ownFileCarriesTheVersion()
{
    const std::optional<FileVersion> own = readFileVersion(QCoreApplication::applicationFilePath());
    const VersionInfo compiled = VersionInfo::compiledIn();
    if (hostPlatform() != Platform::Windows) {
        QVERIFY(!own);
        QCOMPARE(VersionInfo::current().versionName, compiled.versionName);
        return;
    }
    QVERIFY(own);
    const VersionInfo shown = versionInfoFor(Platform::Windows, compiled, own);
    QCOMPARE(shown.versionName, compiled.versionName);
    QCOMPARE(shown.buildNumber, compiled.buildNumber);
    // A path with no file behind it gives an empty optional.
    QVERIFY(!readFileVersion(QCoreApplication::applicationDirPath() + QStringLiteral("/none.exe")));
}

void TestPlatformLook::uiFont_data()
{
    QTest::addColumn<Platform>("platform");
    QTest::addColumn<QString>("systemFamily");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("families");
    const QStringList windows{"Arial", "Microsoft YaHei UI", "Segoe UI", "Tahoma",
                              "Times New Roman"};
    // A fresh Wine prefix: the host's fonts only, and the system names an alias it lacks.
    const QStringList wine{"DejaVu Math TeX Gyre", "DejaVu Sans", "DejaVu Serif",
                           "Noto Sans CJK SC", "Noto Serif CJK SC"};
    // An empty result means that no family is imposed. It is expected here although Segoe UI,
    // Tahoma and Arial are all in the installed list.
    QTest::newRow("Linux: the desktop decides")
        << Platform::Linux << "Sans Serif" << windows << QStringList{};
    // The result follows an order of preference, not the alphabetical order of the installed list.
    // "MS Shell Dlg 2" is dropped because it is not installed, and Times New Roman is installed
    // but not picked.
    QTest::newRow("Windows: Segoe UI first") << Platform::Windows << "MS Shell Dlg 2" << windows
                                             << QStringList{"Segoe UI", "Tahoma", "Arial"};
    // A system family that is really installed is kept, ahead of the fallback Arial.
    QTest::newRow("Windows: the system's face")
        << Platform::Windows << "Verdana" << QStringList{"Verdana", "Arial"}
        << QStringList{"Verdana", "Arial"};
    QTest::newRow("Wine: a sans-serif face, never the first serif")
        << Platform::Windows << "MS Shell Dlg" << wine << QStringList{"DejaVu Sans"};
    // The system's "segoe ui" and the installed "Segoe UI" are one face, reported once and in the
    // installed spelling.
    QTest::newRow("names differing in case count once")
        << Platform::Windows << "segoe ui" << QStringList{"Segoe UI"} << QStringList{"Segoe UI"};
    QTest::newRow("none of them: the platform decides")
        << Platform::Windows << "MS Shell Dlg" << QStringList{"Wingdings"} << QStringList{};
}

void TestPlatformLook::uiFont()
{
    QFETCH(Platform, platform);
    QFETCH(QString, systemFamily);
    QFETCH(QStringList, installed);
    QFETCH(QStringList, families);
    // Comparing the lists checks the order as well as the members, and the first family is the
    // preferred one.
    QCOMPARE(uiFontFamilies(platform, systemFamily, installed), families);
}

QTEST_GUILESS_MAIN(TestPlatformLook)
#include "test_platform_look.moc"
