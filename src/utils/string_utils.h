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

    // "zh_CN" for Chinese in China, "zh_TW" for any other Chinese, else "en_US".
    static QString getDefaultLan(const QLocale &system = QLocale::system());
    static AppLocale getDefaultLocale(const QLocale &system = QLocale::system());
    // Two parts joined by "_" make a locale; anything else gives the default (en_US if none).
    static AppLocale getLocaleByLanguage(const std::optional<QString> &text,
                                         const std::optional<AppLocale> &defaultLocale = {});
};
