/*
 * Keeps the last scheme the desktop reported and turns it into one dark-or-light answer, which
 * falls back to the palette's window colour when the desktop states no preference.
 */
#include "desktop_appearance.h"

#include <QGuiApplication>
#include <QPalette>

DesktopAppearance::DesktopAppearance(QObject *parent) : QObject(parent)
{
    startWatching();
}

DesktopAppearance::~DesktopAppearance() {}

bool DesktopAppearance::paletteIsDark()
{
    // The palette exists only in a GUI application.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool DesktopAppearance::prefersDark() const
{
    switch (_scheme) {
    case Scheme::Dark:
        return true;
    case Scheme::Light:
        return false;
    case Scheme::NoPreference:
        break;
    }
    return paletteIsDark();
}

void DesktopAppearance::setScheme(Scheme scheme)
{
    // Compares the outcome, not the scheme: going from NoPreference to Dark under an already dark
    // palette emits nothing.
    const bool wasDark = prefersDark();
    _scheme = scheme;
    if (prefersDark() != wasDark)
        Q_EMIT prefersDarkChanged();
}

void DesktopAppearance::markAnswered()
{
    if (_answered)
        return;
    _answered = true;
    Q_EMIT answered();
}
