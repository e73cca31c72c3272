#pragma once

#include <QObject>

class DesktopSettingsWatcher;

// Whether the desktop prefers a dark look, followed live: the theme mode "system" shows the
// dark theme while this says so. Qt 6.4's palette stays light on a dark GNOME or KDE desktop,
// so the desktop's own setting is asked for: on Linux the freedesktop portal's
// org.freedesktop.appearance color-scheme over the session bus (asynchronously; no bus or no
// portal leaves the palette to decide), on Windows AppsUseLightTheme in the registry, re-read
// when the system announces a colour-scheme change.
class DesktopAppearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool prefersDark READ prefersDark NOTIFY prefersDarkChanged)
public:
    // What the desktop said. NoPreference also stands for "not said" (no portal, no value).
    enum class Scheme { NoPreference, Dark, Light };
    Q_ENUM(Scheme)

    // Starts asking at once and returns without waiting for the answer.
    explicit DesktopAppearance(QObject *parent = nullptr);
    ~DesktopAppearance() override;

    Scheme scheme() const { return _scheme; }
    // Dark or light as the desktop says; without a preference, the palette decides.
    bool prefersDark() const;
    // The desktop's first answer (or the lack of one) has arrived.
    bool hasAnswered() const { return _answered; }

    // The application palette's window colour is a dark one.
    static bool paletteIsDark();

Q_SIGNALS:
    void prefersDarkChanged();
    void answered();

private:
    friend class DesktopSettingsWatcher;
    // Defined per platform (desktop_appearance_portal.cpp, desktop_appearance_win.cpp).
    void startWatching();
    void setScheme(Scheme scheme);
    void markAnswered();

    Scheme _scheme = Scheme::NoPreference;
    bool _answered = false;
};
