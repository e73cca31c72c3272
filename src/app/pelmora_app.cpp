#include "pelmora_app.h"

#include "themes/desktop_appearance.h"

#include "message/message.h"
#include "storage/settings.h"
#include "utils/string_utils.h"

PelmoraApp::PelmoraApp(KeyValueStore *store, Message *message, DesktopAppearance *desktop,
                       QObject *parent)
    : QObject(parent), _store(store), _message(message), _desktop(desktop)
{
    // The "system" theme follows the desktop's light or dark preference while the program runs.
    if (_desktop)
        connect(_desktop, &DesktopAppearance::prefersDarkChanged, this, &PelmoraApp::themeChanged);
}

void PelmoraApp::build()
{
    ThemeService::_saveThemeToBox(_store);
    if (_builds++ == 0 && _message) {
        // The stored language wins when it has the form xx_YY; otherwise the system decides.
        const std::optional<QString> stored = Settings::read(_store, Settings::language);
        _message->setCurrentLocale(
            StringUtils::getLocaleByLanguage(stored, StringUtils::getDefaultLocale()));
    }
    _mode = ThemeService::theme(_store);
    Q_EMIT themeChanged();
}

bool PelmoraApp::systemPrefersDark() const
{
    return _desktop ? _desktop->prefersDark() : DesktopAppearance::paletteIsDark();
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
