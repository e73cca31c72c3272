#pragma once

#include <QColor>
#include <QVariantMap>

enum class ThemeMode { System, Dark, Light };

// Chooses light, dark or the system's setting from two flags of the store.
class ThemeService {
public:
    ThemeService() = delete;

    static ThemeMode theme();
    static bool isAutoTheme();
    static bool _loadThemeFromBox();
    static void _saveThemeToBox();
};

// The application's two colour schemes (Material 3 roles), by role name.
class MorwickThemes {
public:
    MorwickThemes() = delete;

    static const QVariantMap &light();
    static const QVariantMap &dark();
};
