// Windows: the "app mode" colour setting in the registry, re-read when Windows broadcasts a
// colour-scheme change to the top-level windows.
#include "desktop_appearance.h"

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QSettings>

#include <qt_windows.h>

#include <cwchar>

namespace {
DesktopAppearance::Scheme readAppsTheme()
{
    const QSettings personalize(
        QStringLiteral(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant value = personalize.value(QStringLiteral("AppsUseLightTheme"));
    // Absent before Windows 10 1809: no preference, the palette decides.
    if (!value.isValid())
        return DesktopAppearance::Scheme::NoPreference;
    return value.toInt() == 0 ? DesktopAppearance::Scheme::Dark : DesktopAppearance::Scheme::Light;
}
} // namespace

class DesktopSettingsWatcher : public QObject, public QAbstractNativeEventFilter {
public:
    explicit DesktopSettingsWatcher(DesktopAppearance *owner) : QObject(owner), _owner(owner)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DesktopSettingsWatcher() override
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    // A registry read is local and quick; no need to defer it.
    void start()
    {
        _owner->setScheme(readAppsTheme());
        _owner->markAnswered();
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_SETTINGCHANGE && msg->lParam &&
            std::wcscmp(reinterpret_cast<const wchar_t *>(msg->lParam), L"ImmersiveColorScheme") ==
                0)
            _owner->setScheme(readAppsTheme());
        return false; // others may want it too
    }

private:
    DesktopAppearance *_owner;
};

void DesktopAppearance::startWatching()
{
    (new DesktopSettingsWatcher(this))->start();
}
#endif
