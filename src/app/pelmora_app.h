#pragma once

#include "themes/themes.h"

#include <QObject>
#include <QVariantMap>

class DesktopAppearance;
class KeyValueStore;
class Message;

// The root application's state: the locale chosen at the first build and the theme. It is
// built at start and again whenever the settings are saved (the whole application redraws).
// Reads the theme and the language from `store`, sets the start locale on `message` and follows
// `desktop` for the "system" theme; any of them may be null (then the store's defaults, no
// locale, the palette).
class PelmoraApp : public QObject {
    Q_OBJECT
    Q_PROPERTY(int themeMode READ themeModeValue NOTIFY themeChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY themeChanged)
    Q_PROPERTY(QVariantMap colors READ colors NOTIFY themeChanged)
public:
    enum Mode { ModeSystem, ModeDark, ModeLight };
    Q_ENUM(Mode)

    PelmoraApp(KeyValueStore *store, Message *message, DesktopAppearance *desktop,
               QObject *parent = nullptr);

    // One build: "isDarkMode" stored true, the start locale (first build only), the theme read.
    void build();

    ThemeMode themeMode() const { return _mode; }
    int themeModeValue() const { return int(_mode); }
    bool isDark() const;
    QVariantMap colors() const;
    int buildCount() const { return _builds; }

    // Whether the desktop is set to a dark look.
    bool systemPrefersDark() const;

Q_SIGNALS:
    void themeChanged();

private:
    KeyValueStore *_store;
    Message *_message;
    DesktopAppearance *_desktop;
    ThemeMode _mode = ThemeMode::System;
    int _builds = 0;
};
