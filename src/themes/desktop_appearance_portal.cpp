// Linux and other freedesktop systems: the XDG desktop portal's appearance setting.
#include "desktop_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// A portal that hangs must not keep "no answer yet" for D-Bus's default 25 s.
constexpr int readTimeoutMs = 3000;

// Read answers a variant holding the value; older portals wrap it in one more variant.
DesktopAppearance::Scheme schemeFrom(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    bool isNumber = false;
    const uint number = value.toUInt(&isNumber);
    if (!isNumber)
        return DesktopAppearance::Scheme::NoPreference;
    switch (number) {
    case 1:
        return DesktopAppearance::Scheme::Dark;
    case 2:
        return DesktopAppearance::Scheme::Light;
    default:
        return DesktopAppearance::Scheme::NoPreference;
    }
}
} // namespace

// Receives the portal's SettingChanged signal (D-Bus signals need a slot) and its Read answer.
class DesktopSettingsWatcher : public QObject {
    Q_OBJECT
public:
    explicit DesktopSettingsWatcher(DesktopAppearance *owner) : QObject(owner), _owner(owner) {}

    void start()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            _owner->markAnswered();
            return;
        }
        // Listening first, so a change made while the Read is on its way is not lost. QtDBus
        // finds the slot's parameter types by name, and nothing registers QDBusVariant's name
        // before a process has handled one: without this the connect fails, and no change
        // would ever arrive from a portal in another process.
        qRegisterMetaType<QDBusVariant>();
        if (!bus.connect(portalService, portalPath, settingsInterface,
                         QStringLiteral("SettingChanged"), this,
                         SLOT(settingChanged(QString, QString, QDBusVariant))))
            qWarning("Desktop appearance: cannot follow the portal's changes");
        QDBusMessage read = QDBusMessage::createMethodCall(
            portalService, portalPath, settingsInterface, QStringLiteral("Read"));
        read << appearanceNamespace << colorSchemeKey;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, readTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher *finished) {
                    finished->deleteLater();
                    const QDBusMessage reply = finished->reply();
                    // No portal, or one without this setting: the palette decides.
                    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                        _owner->setScheme(schemeFrom(reply.arguments().constFirst()));
                    _owner->markAnswered();
                });
    }

private Q_SLOTS:
    void settingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
    {
        if (nameSpace == appearanceNamespace && key == colorSchemeKey)
            _owner->setScheme(schemeFrom(value.variant()));
    }

private:
    DesktopAppearance *_owner;
};

void DesktopAppearance::startWatching()
{
    (new DesktopSettingsWatcher(this))->start();
}

#include "desktop_appearance_portal.moc"
