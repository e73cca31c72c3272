/*
 * Checks the translation tables and the choice of language from both ends: the XML sources are
 * parsed straight from the source tree, while the compiled tables are asked through Message, trKey
 * and QCoreApplication::translate. The language tests go from a QLocale, a locale text or
 * environment variables to a code such as "zh_TW" through StringUtils. Tests that need
 * translations build their own local Message, because a live Message with a locale changes what
 * trKey answers for the whole process. Process-wide locale state is handled in two ways: one test
 * changes environment variables and restores them, another starts this same program again as a
 * child.
 */
#include "message/message.h"
#include "utils/string_utils.h"

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
// The keys of one table file, in order, with their texts.
QList<QPair<QString, QString>> readTable(const QString &locale)
{
    // PELMORA_SOURCE_DIR has to be a string literal, since it is joined to its neighbour at
    // compile time. For "zh_CN" the path ends in /translations/pelmora_zh_CN.ts.
    QFile file(QStringLiteral(PELMORA_SOURCE_DIR "/translations/pelmora_") + locale + ".ts");
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&file);
    QList<QPair<QString, QString>> rows;
    // Kept across loop rounds: a .ts message gives its source before its translation, so each
    // translation is paired with the source read last.
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // readElementText() also consumes the end tag, so the next readNext() starts after the
        // element. Start elements with other names are passed over.
        if (xml.name() == u"source")
            source = xml.readElementText();
        else if (xml.name() == u"translation")
            rows.append({source, xml.readElementText()});
    }
    return rows;
}
} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is no test
// itself; it supplies the rows for the slot of the same name without the suffix.
class TestLocalisation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tablesHoldTheSameKeysInOrder();
    void lookup_data();
    void lookup();
    void defaultLanguage_data();
    void defaultLanguage();
    void defaultLanguageFromLocaleText_data();
    void defaultLanguageFromLocaleText();
    void systemLocaleTextFromTheEnvironment_data();
    void systemLocaleTextFromTheEnvironment();
    void systemDefaultFollowsTheSystemText();
    void systemDefaultUnderChineseWithoutCountry_data();
    void systemDefaultUnderChineseWithoutCountry();
    void localeFromText_data();
    void localeFromText();
    void toolkitTextsStayEnglish();
    void trKeyAnswersFromTheNewestMessage();
};

// Compares the source tables with each other first, then asks the compiled tables for the same
// keys. A failed check returns at once, so the later index arithmetic can rely on the checks
// before it.
void TestLocalisation::tablesHoldTheSameKeysInOrder()
{
    // The 97 rows of the original table (with the casting notices among them) come first; the
    // wireless pairing texts follow them, then the later additions.
    constexpr int baseRows = 97;
    constexpr int pairingRows = 26;
    const auto en = readTable("en_US");
    // At least 97 + 26 = 123 rows. The reader returns whatever it got before the XML broke off, so
    // this also catches an English table that is empty or cut short.
    QVERIFY(en.size() >= baseRows + pairingRows);
    // The sizes are compared before the loop to keep at(i) in range for both lists. Comparing by
    // index means that a row inserted in one table fails at the first shifted key.
    for (const QString &locale : {QStringLiteral("zh_CN"), QStringLiteral("zh_TW")}) {
        const auto table = readTable(locale);
        QCOMPARE(table.size(), en.size());
        for (int i = 0; i < en.size(); ++i) {
            QCOMPARE(table.at(i).first, en.at(i).first);
            QVERIFY2(!table.at(i).second.isEmpty(), qPrintable(table.at(i).first));
        }
    }
    QCOMPARE(en.first().first, QStringLiteral("Pelmora Desktop"));
    // The casting notices sit among the original rows, before the pairing texts.
    qsizetype lastBase = -1;
    // Finds the end of the base rows by key instead of trusting the count. If the key is missing,
    // lastBase stays -1 and the next check stops the test before it is used as an index.
    for (qsizetype i = 0; i < en.size(); ++i) {
        if (en.at(i).first == QStringLiteral("Turn Off Screen in Dex Mode"))
            lastBase = i;
    }
    // Rows count from 0, so 97 base rows end at index 96 or later. With 96, the pairing block
    // starts at index 97 and its 26th row is at 96 + 26 = 122.
    QVERIFY(lastBase >= baseRows - 1);
    QCOMPARE(en.at(lastBase + 1).first, QStringLiteral("Pair a phone"));
    // The pairing block ends with "Connection failed"; the Wi-Fi reconnect texts follow it.
    QCOMPARE(en.at(lastBase + pairingRows).first, QStringLiteral("Connection failed"));
    // Each key once: a repeated key would make one of its texts unreachable.
    QSet<QString> keys;
    // The set drops repeats, so a single duplicated key leaves it one smaller than the table.
    for (const auto &row : en)
        keys.insert(row.first);
    QCOMPARE(keys.size(), en.size());
    // Every compiled table answers for every key.
    Message message;
    // Only the presence of an answer is tested here; the wording is left to the lookup rows.
    for (const auto &row : en) {
        for (const QString &table : Message::tableNames())
            QVERIFY2(message.lookupIn(table, row.first), qPrintable(table + ": " + row.first));
    }
}

void TestLocalisation::lookup_data()
{
    // Column names and types must match the QFETCH calls in the test, which look them up by name
    // at run time.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // English goes through a table too: the key is a short handle and the text shown differs from
    // it.
    QTest::newRow("en 30s") << "en_US"
                            << "It may take 30s"
                            << "It may take up to 30 seconds";
    QTest::newRow("zh_CN 30s") << "zh_CN"
                               << "It may take 30s"
                               << "可能需要最多30秒";
    // This sentence is written with the same characters in both scripts, so the row cannot tell
    // the two Chinese tables apart. The next two rows can.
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
    // The expected text differs from the key, which proves that the English table answered and not
    // the fallback to the key itself.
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
           "debugging. Enable it, then enter the IP and port shown on your phone here. The first "
           "time, pair this PC with the phone below: with a pairing code, or by QR code.";
    QTest::newRow("en QR instruction")
        << "en_US"
        << "QR pairing instruction"
        << "On your phone: Developer options \u2192 Wireless debugging \u2192 Pair device with "
           "QR code";
    QTest::newRow("zh_CN connection failed") << "zh_CN"
                                             << "Connection failed"
                                             << "连接失败";
    QTest::newRow("zh_TW connection failed") << "zh_TW"
                                             << "Connection failed"
                                             << "連線失敗";
    // Lookup leaves %1 in place. A translation that lost it would give the caller nowhere to put
    // the device name.
    QTest::newRow("zh_TW pairing placeholder") << "zh_TW"
                                               << "Paired with %1"
                                               << "已與 %1 配對";
}

// Asks for each text by two routes: with the locale passed in, then through the current locale
// that trKey and Qt's translator depend on.
void TestLocalisation::lookup()
{
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(QString, text);
    Message message;
    QCOMPARE(message.translate(key, StringUtils::getLocaleByLanguage(locale)), text);
    // With no locale at all the key comes back unchanged, whatever the row's language.
    QCOMPARE(message.translate(key, std::nullopt), key);
    message.setCurrentLocale(StringUtils::getLocaleByLanguage(locale));
    QCOMPARE(trKey(key), text);
    // Our texts are found only under the context "Message", and Qt expects the key as UTF-8.
    QCOMPARE(QCoreApplication::translate("Message", key.toUtf8().constData()), text);
}

void TestLocalisation::defaultLanguage_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("code");
    QTest::newRow("China") << QLocale(QLocale::Chinese, QLocale::China) << "zh_CN";
    QTest::newRow("Taiwan") << QLocale(QLocale::Chinese, QLocale::Taiwan) << "zh_TW";
    QTest::newRow("Hong Kong") << QLocale(QLocale::Chinese, QLocale::HongKong) << "zh_TW";
    // Among the Chinese rows only China leads to zh_CN; the other countries share zh_TW.
    QTest::newRow("Singapore") << QLocale(QLocale::Chinese, QLocale::Singapore) << "zh_TW";
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "en_US";
    QTest::newRow("US") << QLocale(QLocale::English, QLocale::UnitedStates) << "en_US";
}

// The QLocale is given, so the result does not depend on the machine. The plain code and the
// AppLocale form must agree.
void TestLocalisation::defaultLanguage()
{
    QFETCH(QLocale, system);
    QFETCH(QString, code);
    QCOMPARE(StringUtils::getDefaultLan(system), code);
    QCOMPARE(StringUtils::getDefaultLocale(system).toString(), code);
}

void TestLocalisation::defaultLanguageFromLocaleText_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("code");
    // Chinese without a country is traditional Chinese, whatever country Qt would fill in.
    QTest::newRow("bare zh") << "zh"
                             << "zh_TW";
    // The codeset after the dot must not count as part of the language or country.
    QTest::newRow("bare zh with codeset") << "zh.UTF-8"
                                          << "zh_TW";
    QTest::newRow("China with codeset") << "zh_CN.UTF-8"
                                        << "zh_CN";
    QTest::newRow("China, GB codeset") << "zh_CN.GB18030"
                                       << "zh_CN";
    // Hyphens separate as well as underscores, and a script may stand between language and
    // country.
    QTest::newRow("simplified script in China") << "zh-Hans-CN"
                                                << "zh_CN";
    QTest::newRow("China, BCP 47") << "zh-CN"
                                   << "zh_CN";
    // The simplified script alone is not enough for zh_CN; the country has to be named too.
    QTest::newRow("simplified script, no country") << "zh-Hans"
                                                   << "zh_TW";
    // Here the country is China, yet the traditional script outweighs it.
    QTest::newRow("traditional script in China") << "zh_Hant_CN"
                                                 << "zh_TW";
    QTest::newRow("Taiwan") << "zh_TW"
                            << "zh_TW";
    QTest::newRow("traditional script") << "zh-Hant"
                                        << "zh_TW";
    QTest::newRow("Hong Kong") << "zh_HK"
                               << "zh_TW";
    QTest::newRow("Singapore") << "zh_SG.UTF-8"
                               << "zh_TW";
    QTest::newRow("modifier") << "zh_CN@pinyin"
                              << "zh_CN";
    // Letter case must be ignored in both language and country.
    QTest::newRow("odd case") << "ZH_cn.utf8"
                              << "zh_CN";
    QTest::newRow("English") << "en_US"
                             << "en_US";
    QTest::newRow("C") << "C"
                       << "en_US";
    QTest::newRow("POSIX") << "POSIX"
                           << "en_US";
    QTest::newRow("empty") << ""
                           << "en_US";
    QTest::newRow("German with modifier") << "de_DE@euro"
                                          << "en_US";
    // The language must be compared as a whole. Testing only for a leading "zh" would turn
    // "zha_CN" into zh_CN.
    QTest::newRow("language that starts with zh") << "zha_CN"
                                                  << "en_US";
}

void TestLocalisation::defaultLanguageFromLocaleText()
{
    QFETCH(QString, localeName);
    QFETCH(QString, code);
    QCOMPARE(StringUtils::defaultLanguageFor(localeName), code);
}

// An empty cell stands for a variable that is not set. The rows fix the precedence: LC_ALL, then
// LC_MESSAGES, then LANG.
void TestLocalisation::systemLocaleTextFromTheEnvironment_data()
{
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("text");
    QTest::newRow("LANG alone") << ""
                                << ""
                                << "zh.UTF-8"
                                << "zh.UTF-8";
    QTest::newRow("LC_MESSAGES over LANG") << ""
                                           << "zh_TW.UTF-8"
                                           << "en_US.UTF-8"
                                           << "zh_TW.UTF-8";
    QTest::newRow("LC_ALL over everything") << "zh_CN.UTF-8"
                                            << "zh_TW.UTF-8"
                                            << "en_US.UTF-8"
                                            << "zh_CN.UTF-8";
    // "C" is what the name falls back to, and the language rows above map it to en_US.
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << ""
                                 << "C";
}

void TestLocalisation::systemLocaleTextFromTheEnvironment()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
    QSKIP("the locale environment decides on Linux only");
#endif
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(QString, text);
    // names, saved, wasSet and values share one index order, so a change to one must be made in
    // all.
    const char *names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    QByteArray saved[3];
    // qgetenv() returns an empty array both for an unset variable and for one set to nothing; this
    // flag keeps them apart for the restore.
    bool wasSet[3];
    for (int i = 0; i < 3; ++i) {
        wasSet[i] = qEnvironmentVariableIsSet(names[i]);
        saved[i] = qgetenv(names[i]);
    }
    // A failing QCOMPARE returns early, so the restore hangs on scope exit. The guard captures by
    // reference and must be declared after the arrays it uses, to be destroyed before them.
    auto restore = qScopeGuard([&] {
        for (int i = 0; i < 3; ++i) {
            if (wasSet[i])
                qputenv(names[i], saved[i]);
            else
                qunsetenv(names[i]);
        }
    });
    const QString values[] = {lcAll, lcMessages, lang};
    for (int i = 0; i < 3; ++i) {
        if (values[i].isEmpty())
            qunsetenv(names[i]);
        else
            qputenv(names[i], values[i].toUtf8());
    }
    QCOMPARE(StringUtils::systemLocaleName(), text);
}

// Checks that every way of asking for the system default gives one answer: no argument, an
// explicit QLocale::system(), and the AppLocale form.
void TestLocalisation::systemDefaultFollowsTheSystemText()
{
    // Also run by the next test in a child with a chosen locale environment, which names the
    // answer it expects.
    const QString expected = qEnvironmentVariableIsSet("PELMORA_EXPECTED_DEFAULT")
                                 ? qEnvironmentVariable("PELMORA_EXPECTED_DEFAULT")
                                 : StringUtils::defaultLanguageFor(StringUtils::systemLocaleName());
    QCOMPARE(StringUtils::getDefaultLan(), expected);
    QCOMPARE(StringUtils::getDefaultLan(QLocale::system()), expected);
    QCOMPARE(StringUtils::getDefaultLocale().toString(), expected);
}

void TestLocalisation::systemDefaultUnderChineseWithoutCountry_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zh.UTF-8") << "zh.UTF-8"
                              << "zh_TW";
    QTest::newRow("zh_CN.UTF-8") << "zh_CN.UTF-8"
                                 << "zh_CN";
    QTest::newRow("zh_HK.UTF-8") << "zh_HK.UTF-8"
                                 << "zh_TW";
}

// Runs this program again with LANG set as the row says. The child runs a single test that starts
// no process, so there is no recursion.
void TestLocalisation::systemDefaultUnderChineseWithoutCountry()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
    QSKIP("the locale environment decides on Linux only");
#endif
    QFETCH(QString, lang);
    QFETCH(QString, expected);
    // QLocale::system() reads the environment once per process, hence a child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES would override LANG, and Qt also reads LANGUAGE on Unix. Left in
    // place, the developer's own settings could decide the result.
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LANG"), lang);
    env.insert(QStringLiteral("PELMORA_EXPECTED_DEFAULT"), expected);
    QProcess child;
    child.setProcessEnvironment(env);
    // Merging the channels lets readAll() below return error output too, so a failure in the child
    // can be read in the parent's report.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A function name as argument limits Qt Test to that function. Renaming the slot means
    // changing this string as well.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("systemDefaultFollowsTheSystemText")});
    QVERIFY(child.waitForFinished(60000));
    // The exit code means something only after a normal exit. Qt Test returns the number of failed
    // tests, so 0 is success.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAll().constData());
}

void TestLocalisation::localeFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("withSystemDefault");
    QTest::addColumn<QString>("withoutDefault");
    QTest::newRow("zh_TW wins") << "zh_TW" << true << "zh_TW"
                                << "zh_TW";
    // Only a text of two parts is taken as a locale. Three parts, or one, lead to the default just
    // as an absent value does.
    QTest::newRow("three parts") << "zh_Hant_TW" << true << "zh_CN"
                                 << "en_US";
    QTest::newRow("one part") << "zh" << true << "zh_CN"
                              << "en_US";
    QTest::newRow("absent") << "" << false << "zh_CN"
                            << "en_US";
    // Two parts are enough: the language need not be one that has a table.
    QTest::newRow("kept as written") << "xx_YY" << true << "xx_YY"
                                     << "xx_YY";
}

void TestLocalisation::localeFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, present);
    QFETCH(QString, withSystemDefault);
    QFETCH(QString, withoutDefault);
    // Keeps "nothing stored" apart from an empty text; the text column is ignored when present is
    // false.
    const std::optional<QString> stored = present ? std::optional<QString>(text) : std::nullopt;
    const AppLocale chinaDefault =
        StringUtils::getDefaultLocale(QLocale(QLocale::Chinese, QLocale::China));
    // China is passed as a fixed default, so the expected zh_CN holds on any machine. Without a
    // default, the next line expects en_US.
    QCOMPARE(StringUtils::getLocaleByLanguage(stored, chinaDefault).toString(), withSystemDefault);
    QCOMPARE(StringUtils::getLocaleByLanguage(stored).toString(), withoutDefault);
}

void TestLocalisation::toolkitTextsStayEnglish()
{
    Message message;
    // A Chinese locale is needed for the test to mean anything, since under English an
    // untranslated "OK" would prove nothing.
    message.setCurrentLocale({"zh", "CN"});
    // "OK" has a row of ours, but a toolkit context is never translated.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
    QCOMPARE(QCoreApplication::translate("Message", "OK"), trKey("OK"));
}

// Follows trKey through the lifetimes of two Message objects. The first check needs that no
// Message is alive, so none may be kept in a static or a member of this class.
void TestLocalisation::trKeyAnswersFromTheNewestMessage()
{
    const QString key = QStringLiteral("Screen Cast");
    // Without tables, and before a locale is chosen, the key is its own text.
    QCOMPARE(trKey(key), key);
    Message older;
    QCOMPARE(trKey(key), key);
    older.setCurrentLocale({"zh", "CN"});
    QCOMPARE(trKey(key), older.translate(key));
    // The comparison above would also pass if both sides returned the key, so this shows that a
    // real translation was found.
    QVERIFY(trKey(key) != key);
    {
        // Lives only to the closing brace. While it exists, its zh_TW answer replaces the zh_CN
        // one of the older object.
        Message newer;
        newer.setCurrentLocale({"zh", "TW"});
        QCOMPARE(trKey(key), QStringLiteral("投屏到電腦"));
    }
    // Once the newer one has gone, the older answers again.
    QCOMPARE(trKey(key), older.translate(key));
    // QString compares null and empty as equal, so this asks only that an empty key gives an empty
    // text.
    QCOMPARE(trKey(""), QString());
}

// Creates a QCoreApplication, which the translator and applicationFilePath() need, without
// requiring a display.
QTEST_GUILESS_MAIN(TestLocalisation)
#include "test_localisation.moc"
