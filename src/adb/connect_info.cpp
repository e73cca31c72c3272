// The log's forms of a device and of a device listing.
#include "connect_info.h"

#include <QStringList>

QString ConnectInfo::toString() const
{
    const auto flag = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    // One arg() call fills all four places in a single pass, so a model name that itself contains
    // "%1" is printed as it is.
    return QStringLiteral("Serial: %1, Connectable: %2, Model: %3, Supports WiFi: %4")
        .arg(serial, flag(connectable), model, flag(supportsWiFi));
}

QString toString(const QList<ConnectInfo> &devices)
{
    QStringList parts;
    for (const ConnectInfo &device : devices)
        parts << device.toString();
    // No devices gives "[]".
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}
