/*
 * Turns two stored flags into a theme mode and supplies the light and dark colour tables. The mode
 * is worked out from the store again on each call, while a table is built on its first use and
 * then handed out by reference.
 */
#include "themes.h"

#include "storage/settings.h"

namespace {

// Parses each "#RRGGBB" text into a QColor under its role name. A role listed twice would keep its
// last colour, because insert replaces the earlier value.
QVariantMap scheme(std::initializer_list<std::pair<const char *, const char *>> roles)
{
    QVariantMap map;
    for (const auto &[role, colour] : roles)
        map.insert(QLatin1String(role), QColor(QLatin1String(colour)));
    return map;
}
} // namespace

// The automatic flag wins: while it is true, the dark flag is not read. Without a store it falls
// back to true, so the result is System; with it stored as false and isDarkMode absent, that
// flag's fallback of true gives Dark.
ThemeMode ThemeService::theme(KeyValueStore *store)
{
    if (isAutoTheme(store))
        return ThemeMode::System;
    return _loadThemeFromBox(store) ? ThemeMode::Dark : ThemeMode::Light;
}

bool ThemeService::isAutoTheme(KeyValueStore *store)
{
    return Settings::read(store, Settings::isAutoTheme);
}

bool ThemeService::_loadThemeFromBox(KeyValueStore *store)
{
    return Settings::read(store, Settings::isDarkMode);
}

void ThemeService::_saveThemeToBox(KeyValueStore *store)
{
    Settings::write(store, Settings::isDarkMode, true);
}

const QVariantMap &MorwickThemes::light()
{
    // Initialised once, even when threads race to the first call, and never moved, so callers may
    // hold on to the returned reference.
    static const QVariantMap colours = scheme({
        {"primary", "#0061A4"},
        {"onPrimary", "#FFFFFF"},
        {"primaryContainer", "#D1E4FF"},
        {"onPrimaryContainer", "#001D36"},
        {"secondary", "#225FA6"},
        {"onSecondary", "#FFFFFF"},
        {"secondaryContainer", "#D5E3FF"},
        {"onSecondaryContainer", "#001C3B"},
        {"tertiary", "#3B5BA9"},
        {"onTertiary", "#FFFFFF"},
        {"tertiaryContainer", "#DAE2FF"},
        {"onTertiaryContainer", "#001848"},
        {"error", "#BA1A1A"},
        {"onError", "#FFFFFF"},
        {"errorContainer", "#FFDAD6"},
        {"onErrorContainer", "#410002"},
        {"surface", "#FAFCFF"},
        {"onSurface", "#001F2A"},
        {"surfaceVariant", "#DFE2EB"},
        {"onSurfaceVariant", "#43474E"},
        {"outline", "#73777F"},
        {"shadow", "#000000"},
        {"inverseSurface", "#003547"},
        {"onInverseSurface", "#E1F4FF"},
        {"inversePrimary", "#9ECAFF"},
        {"surfaceTint", "#0061A4"},
        {"background", "#FAFCFF"},
        {"onBackground", "#001F2A"},
    });
    return colours;
}

const QVariantMap &MorwickThemes::dark()
{
    // Has the same role names as light(), so a reader can swap one map for the other; a role added
    // to only one of them would look up as an invalid QVariant in the other.
    static const QVariantMap colours = scheme({
        {"primary", "#9ECAFF"},
        {"onPrimary", "#003258"},
        {"primaryContainer", "#00497D"},
        {"onPrimaryContainer", "#D1E4FF"},
        {"secondary", "#A7C8FF"},
        {"onSecondary", "#003060"},
        {"secondaryContainer", "#004787"},
        {"onSecondaryContainer", "#D5E3FF"},
        {"tertiary", "#B2C5FF"},
        {"onTertiary", "#002B73"},
        {"tertiaryContainer", "#1E438F"},
        {"onTertiaryContainer", "#DAE2FF"},
        {"error", "#FFB4AB"},
        {"onError", "#690005"},
        {"errorContainer", "#93000A"},
        {"onErrorContainer", "#FFDAD6"},
        {"surface", "#001F2A"},
        {"onSurface", "#BFE9FF"},
        {"surfaceVariant", "#43474E"},
        {"onSurfaceVariant", "#C3C7CF"},
        {"outline", "#8D9199"},
        {"shadow", "#000000"},
        {"inverseSurface", "#BFE9FF"},
        {"onInverseSurface", "#001F2A"},
        {"inversePrimary", "#0061A4"},
        {"surfaceTint", "#9ECAFF"},
        {"background", "#001F2A"},
        {"onBackground", "#BFE9FF"},
    });
    return colours;
}
