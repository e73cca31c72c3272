// The log's forms of a device and of the device listings.
#include "connect_info.h"

#include "adb/adb_manager.h"

QString ConnectInfo::toString() const
{
    const auto flag = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    return QStringLiteral("Serial: %1, Connectable: %2, Model: %3, Supports WiFi: %4")
        .arg(serial, flag(connectable), model, flag(supportsWiFi));
}

QString toString(const QList<ConnectInfo> &devices)
{
    QStringList parts;
    for (const ConnectInfo &device : devices)
        parts << device.toString();
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

QString toString(const QMap<QString, QString> &ips)
{
    QStringList parts;
    for (auto it = ips.cbegin(); it != ips.cend(); ++it)
        parts << it.key() + QStringLiteral(": ") + it.value();
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}
