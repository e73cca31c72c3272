#pragma once

#include <QColor>
#include <QVariantMap>

class KeyValueStore;

enum class ThemeMode { System, Dark, Light };

// Chooses light, dark or the system's setting from two flags of the store it is given.
class ThemeService {
public:
    ThemeService() = delete;

    static ThemeMode theme(KeyValueStore *store);
    static bool isAutoTheme(KeyValueStore *store);
    static bool _loadThemeFromBox(KeyValueStore *store);
    static void _saveThemeToBox(KeyValueStore *store);
};

// The application's two colour schemes (Material 3 roles), by role name.
class MorwickThemes {
public:
    MorwickThemes() = delete;

    static const QVariantMap &light();
    static const QVariantMap &dark();
};
