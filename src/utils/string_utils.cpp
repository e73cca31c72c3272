#include "string_utils.h"

QString StringUtils::getDefaultLan(const QLocale &system)
{
    if (system.language() == QLocale::Chinese) {
        return system.territory() == QLocale::China ? QStringLiteral("zh_CN")
                                                    : QStringLiteral("zh_TW");
    }
    return QStringLiteral("en_US");
}

AppLocale StringUtils::getDefaultLocale(const QLocale &system)
{
    return getLocaleByLanguage(getDefaultLan(system));
}

AppLocale StringUtils::getLocaleByLanguage(const std::optional<QString> &text,
                                           const std::optional<AppLocale> &defaultLocale)
{
    if (text) {
        const QStringList parts = text->split(u'_');
        if (parts.size() == 2)
            return {parts.at(0), parts.at(1)};
    }
    return defaultLocale.value_or(AppLocale{QStringLiteral("en"), QStringLiteral("US")});
}
