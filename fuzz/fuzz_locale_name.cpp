// The locale the system gives (LC_ALL, LC_MESSAGES, LANG) and the language stored in the
// settings, as texts from outside.

#include "fuzz_check.h"

#include "utils/string_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);

    const QString language = StringUtils::defaultLanguageFor(text);
    FUZZ_CHECK(language == QLatin1String("en_US") || language == QLatin1String("zh_CN") ||
               language == QLatin1String("zh_TW"));

    const AppLocale fallback{QStringLiteral("en"), QStringLiteral("US")};
    const AppLocale locale = StringUtils::getLocaleByLanguage(text, fallback);
    if (text.count(u'_') == 1)
        FUZZ_CHECK(locale.toString() == text);
    else
        FUZZ_CHECK(locale == fallback);
    return 0;
}
