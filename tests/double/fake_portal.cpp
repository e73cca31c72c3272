// A stand-in for the desktop's settings portal, run as its own process on the session bus that
// DBUS_SESSION_BUS_ADDRESS names, the way xdg-desktop-portal runs beside a real program.
//
// It owns org.freedesktop.portal.Desktop, answers org.freedesktop.portal.Settings.Read for
// org.freedesktop.appearance color-scheme (a variant in a variant, as the portal does), and reads
// one command a line on stdin:
//   <number>  sets color-scheme and sends SettingChanged with it (0 none, 1 dark, 2 light)
//   quit      ends
// It prints "ready" once it owns the name, and "sent <number>" after each signal.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}
} // namespace

// Handles the messages itself, so nothing depends on how QtDBus maps slots in this process.
class Settings : public QDBusVirtualObject {
public:
    uint value = 0;

    QString introspect(const QString &) const override
    {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.portal.Settings\">"
            "<method name=\"Read\"><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
            "<signal name=\"SettingChanged\"><arg type=\"s\"/><arg type=\"s\"/>"
            "<arg type=\"v\"/></signal></interface>");
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != settingsInterface || message.member() != QLatin1String("Read"))
            return false;
        const QVariantList args = message.arguments();
        if (args.size() != 2 || args[0].toString() != appearance ||
            args[1].toString() != colorScheme) {
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                         QStringLiteral("Requested setting not found")));
            return true;
        }
        const QDBusVariant inner(QVariant::fromValue(value));
        connection.send(
            message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(inner)))));
        return true;
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        say(QStringLiteral("no bus"));
        return 1;
    }
    Settings settings;
    if (!bus.registerVirtualObject(path, &settings) || !bus.registerService(service)) {
        say(QStringLiteral("cannot own ") + service);
        return 1;
    }

    // Raw reads: a buffered stream could wait for more than the line that is there.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[256];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            app.quit();
            return;
        }
        pending.append(chunk, got);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == "quit") {
                app.quit();
                return;
            }
            bool isNumber = false;
            const uint value = line.toUInt(&isNumber);
            if (!isNumber)
                continue;
            settings.value = value;
            QDBusMessage signal = QDBusMessage::createSignal(path, settingsInterface,
                                                             QStringLiteral("SettingChanged"));
            signal << appearance << colorScheme
                   << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
            bus.send(signal);
            say(QStringLiteral("sent %1").arg(value));
        }
    });
    say(QStringLiteral("ready"));
    return app.exec();
}
