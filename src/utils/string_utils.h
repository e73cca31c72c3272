#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// A language code and a country code, kept as written ("zh_TW"), unlike QLocale, which would
// normalise or reject pairs it does not know.
struct AppLocale {
    QString languageCode;
    QString countryCode;

    QString toString() const { return languageCode + u'_' + countryCode; }
    bool operator==(const AppLocale &other) const = default;
};

class StringUtils {
public:
    StringUtils() = delete;

    // "zh_CN" for Chinese in China, "zh_TW" for any other Chinese, else "en_US". For the
    // system's own locale the text the system gives decides (see systemLocaleName), since
    // QLocale fills in a country the system never named.
    static QString getDefaultLan(const QLocale &system = QLocale::system());
    static AppLocale getDefaultLocale(const QLocale &system = QLocale::system());

    // The same rule on a locale as written: "zh_CN.UTF-8", "zh-Hans-CN", "zh", "de_DE@euro", "C".
    // Chinese in China (or simplified Chinese in China) gives "zh_CN"; any other Chinese,
    // including Chinese without a country, gives "zh_TW"; anything else "en_US".
    static QString defaultLanguageFor(const QString &localeName);
    // The locale text the system really gives for messages: on Unix the first set of LC_ALL,
    // LC_MESSAGES and LANG ("C" when none is); elsewhere the first of the UI languages.
    static QString systemLocaleName();
    // Two parts joined by "_" make a locale; anything else gives the default (en_US if none).
    static AppLocale getLocaleByLanguage(const std::optional<QString> &text,
                                         const std::optional<AppLocale> &defaultLocale = {});
};
