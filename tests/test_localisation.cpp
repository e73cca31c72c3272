#include "message/message.h"
#include "utils/string_utils.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
// The keys of one table file, in order, with their texts.
QList<QPair<QString, QString>> readTable(const QString &locale)
{
    QFile file(QStringLiteral(PELMORA_SOURCE_DIR "/translations/pelmora_") + locale + ".ts");
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&file);
    QList<QPair<QString, QString>> rows;
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"source")
            source = xml.readElementText();
        else if (xml.name() == u"translation")
            rows.append({source, xml.readElementText()});
    }
    return rows;
}
} // namespace

class TestLocalisation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tablesHoldTheSameKeysInOrder();
    void lookup_data();
    void lookup();
    void defaultLanguage_data();
    void defaultLanguage();
    void localeFromText_data();
    void localeFromText();
    void toolkitTextsStayEnglish();
};

void TestLocalisation::tablesHoldTheSameKeysInOrder()
{
    const auto en = readTable("en_US");
    QCOMPARE(en.size(), 97);
    for (const QString &locale : {QStringLiteral("zh_CN"), QStringLiteral("zh_TW")}) {
        const auto table = readTable(locale);
        QCOMPARE(table.size(), 97);
        for (int i = 0; i < 97; ++i) {
            QCOMPARE(table.at(i).first, en.at(i).first);
            QVERIFY2(!table.at(i).second.isEmpty(), qPrintable(table.at(i).first));
        }
    }
    QCOMPARE(en.first().first, QStringLiteral("Pelmora Desktop"));
    QCOMPARE(en.last().first, QStringLiteral("Turn Off Screen in Dex Mode"));
    // Every compiled table answers for every key.
    Message message;
    for (const auto &row : en) {
        for (const QString &table : Message::tableNames())
            QVERIFY2(message.lookupIn(table, row.first), qPrintable(table + ": " + row.first));
    }
}

void TestLocalisation::lookup_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("en 30s") << "en_US"
                            << "It may take 30s"
                            << "It may take up to 30 seconds";
    QTest::newRow("zh_CN 30s") << "zh_CN"
                               << "It may take 30s"
                               << "可能需要最多30秒";
    QTest::newRow("zh_TW 30s") << "zh_TW"
                               << "It may take 30s"
                               << "可能需要最多30秒";
    QTest::newRow("zh_CN dex") << "zh_CN"
                               << "Screen Cast (Dex Mode)"
                               << "投屏到电脑 (桌面模式)";
    QTest::newRow("zh_TW dex") << "zh_TW"
                               << "Screen Cast (Dex Mode)"
                               << "投屏到電腦 (Dex模式)";
    QTest::newRow("zh_HK uses the last Chinese table") << "zh_HK"
                                                       << "Screen Cast"
                                                       << "投屏到電腦";
    QTest::newRow("fr_FR falls back to English") << "fr_FR"
                                                 << "Reset default"
                                                 << "Restore to Default Settings";
    QTest::newRow("untranslated key") << "zh_CN"
                                      << "Select Audio Source"
                                      << "Select Audio Source";
    QTest::newRow("Ok has no row") << "zh_TW"
                                   << "Ok"
                                   << "Ok";
    QTest::newRow("en title") << "en_US"
                              << "Pelmora Desktop"
                              << "Pelmora Desktop";
    QTest::newRow("zh_CN title") << "zh_CN"
                                 << "Pelmora Desktop"
                                 << "Pelmora 电脑版";
    QTest::newRow("en wifi hyphen")
        << "en_US"
        << "Method 2 description"
        << "First connect via USB until the device appears in the list, "
           "then tap the Wi\u2011Fi icon next to it.";
    QTest::newRow("en latency notice")
        << "en_US"
        << "Wireless latency notice"
        << "Wireless connections may introduce noticeable latency. For a smoother experience over "
           "Wi\u2011Fi, we recommend \"Control Only (No Screen Cast)\".";
    QTest::newRow("en arrows")
        << "en_US"
        << "Method 1 description"
        << "On your phone, open Settings \u2192 Developer options \u2192 Wireless "
           "debugging. Enable it, then enter the IP and port shown on your phone here.";
}

void TestLocalisation::lookup()
{
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(QString, text);
    Message message;
    QCOMPARE(message.translate(key, StringUtils::getLocaleByLanguage(locale)), text);
    QCOMPARE(message.translate(key, std::nullopt), key);
    message.setCurrentLocale(StringUtils::getLocaleByLanguage(locale));
    QCOMPARE(trKey(key), text);
    QCOMPARE(QCoreApplication::translate("Message", key.toUtf8().constData()), text);
}

void TestLocalisation::defaultLanguage_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("code");
    QTest::newRow("China") << QLocale(QLocale::Chinese, QLocale::China) << "zh_CN";
    QTest::newRow("Taiwan") << QLocale(QLocale::Chinese, QLocale::Taiwan) << "zh_TW";
    QTest::newRow("Hong Kong") << QLocale(QLocale::Chinese, QLocale::HongKong) << "zh_TW";
    QTest::newRow("Singapore") << QLocale(QLocale::Chinese, QLocale::Singapore) << "zh_TW";
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "en_US";
    QTest::newRow("US") << QLocale(QLocale::English, QLocale::UnitedStates) << "en_US";
}

void TestLocalisation::defaultLanguage()
{
    QFETCH(QLocale, system);
    QFETCH(QString, code);
    QCOMPARE(StringUtils::getDefaultLan(system), code);
    QCOMPARE(StringUtils::getDefaultLocale(system).toString(), code);
}

void TestLocalisation::localeFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("withSystemDefault");
    QTest::addColumn<QString>("withoutDefault");
    QTest::newRow("zh_TW wins") << "zh_TW" << true << "zh_TW"
                                << "zh_TW";
    QTest::newRow("three parts") << "zh_Hant_TW" << true << "zh_CN"
                                 << "en_US";
    QTest::newRow("one part") << "zh" << true << "zh_CN"
                              << "en_US";
    QTest::newRow("absent") << "" << false << "zh_CN"
                            << "en_US";
    QTest::newRow("kept as written") << "xx_YY" << true << "xx_YY"
                                     << "xx_YY";
}

void TestLocalisation::localeFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, present);
    QFETCH(QString, withSystemDefault);
    QFETCH(QString, withoutDefault);
    const std::optional<QString> stored = present ? std::optional<QString>(text) : std::nullopt;
    const AppLocale chinaDefault =
        StringUtils::getDefaultLocale(QLocale(QLocale::Chinese, QLocale::China));
    QCOMPARE(StringUtils::getLocaleByLanguage(stored, chinaDefault).toString(), withSystemDefault);
    QCOMPARE(StringUtils::getLocaleByLanguage(stored).toString(), withoutDefault);
}

void TestLocalisation::toolkitTextsStayEnglish()
{
    Message message;
    message.setCurrentLocale({"zh", "CN"});
    // "OK" has a row of ours, but a toolkit context is never translated.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
    QCOMPARE(QCoreApplication::translate("Message", "OK"), trKey("OK"));
}

QTEST_GUILESS_MAIN(TestLocalisation)
#include "test_localisation.moc"
