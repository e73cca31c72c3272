#include "string_utils.h"

#include <QRegularExpression>

QString StringUtils::getDefaultLan(const QLocale &system)
{
    // Under LANG=zh.UTF-8 QLocale::system() reports Chinese in China, a country the user never
    // chose; the text itself says "Chinese, no country", which means traditional Chinese.
    if (system == QLocale::system())
        return defaultLanguageFor(systemLocaleName());
    return defaultLanguageFor(system.name());
}

QString StringUtils::defaultLanguageFor(const QString &localeName)
{
    // language[_-]Script[_-]TERRITORY, then .codeset and @modifier, which say nothing here.
    static const QRegularExpression suffix(QStringLiteral("[.@]"));
    static const QRegularExpression separator(QStringLiteral("[_-]"));
    QString name = localeName.trimmed();
    if (const qsizetype end = name.indexOf(suffix); end >= 0)
        name.truncate(end);
    const QStringList parts = name.split(separator);
    if (parts.first().compare(QLatin1String("zh"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("en_US");
    QString script;
    QString territory;
    for (const QString &part : parts.mid(1)) {
        if (part.size() == 4 && script.isEmpty() && territory.isEmpty())
            script = part.toLower();
        else if (territory.isEmpty())
            territory = part.toUpper();
    }
    // Traditional characters asked for by name stay traditional, in China too.
    const bool china = territory == QLatin1String("CN") && script != QLatin1String("hant");
    return china ? QStringLiteral("zh_CN") : QStringLiteral("zh_TW");
}

QString StringUtils::systemLocaleName()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The order the C library uses to choose the language of messages.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("C");
#else
    const QLocale system = QLocale::system();
    return system.uiLanguages().value(0, system.name());
#endif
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
