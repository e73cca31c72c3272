/*
 * Caches the theme mode at each build() and answers dark or light, and the matching colours, from
 * that cache. In System mode the answer is worked out anew at each call from the desktop, or from
 * the palette while there is no DesktopAppearance.
 */
#include "pelmora_app.h"

#include "themes/desktop_appearance.h"

#include "message/message.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/string_utils.h"

#include <QGuiApplication>
#include <QPalette>

void PelmoraApp::build()
{
    ThemeService::_saveThemeToBox();
    // The old count is compared, so the start locale is set at the first build and later builds
    // leave the language alone.
    if (_builds++ == 0) {
        // The stored language wins when it has the form xx_YY; otherwise the system decides.
        const std::optional<QString> stored =
            Settings::read(KeyValueStore::instance(), Settings::language);
        if (Message *message = Message::instance())
            message->setCurrentLocale(
                StringUtils::getLocaleByLanguage(stored, StringUtils::getDefaultLocale()));
    }
    _mode = ThemeService::theme();
    // Emitted even when the mode is unchanged, so that QML bindings read the colours again after
    // each build.
    Q_EMIT themeChanged();
}

bool PelmoraApp::systemPrefersDark()
{
    const DesktopAppearance *desktop = DesktopAppearance::instance();
    return desktop ? desktop->prefersDark() : DesktopAppearance::paletteIsDark();
}

bool PelmoraApp::isDark() const
{
    switch (_mode) {
    case ThemeMode::Dark:
        return true;
    case ThemeMode::Light:
        return false;
    case ThemeMode::System:
        break;
    }
    return systemPrefersDark();
}

QVariantMap PelmoraApp::colors() const
{
    return isDark() ? MorwickThemes::dark() : MorwickThemes::light();
}
