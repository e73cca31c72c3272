// The answers of `adb mdns services` and `adb mdns check`, with a zero and a failing exit code,
// and a host:port as a phone's pairing screen shows it.

#include "fuzz_check.h"

#include "adb/adb_pairing.h"

#include <QSet>

namespace {
void checkService(const MdnsService &service)
{
    FUZZ_CHECK(!service.instance.isEmpty());
    // adb's one trailing dot goes; a type with more matches no wanted type and is harmless.
    FUZZ_CHECK(service.type.startsWith(u'_'));
    FUZZ_CHECK(!service.host.isEmpty() && !service.host.contains(u' '));
    const int port = service.port.toInt();
    FUZZ_CHECK(port >= 1 && port <= 65535);
    // What the program hands to adb's connect and pair reads back as the same host and port.
    QString host;
    QString portText;
    FUZZ_CHECK(splitHostPort(service.address(), &host, &portText));
    FUZZ_CHECK(host == service.host && portText == service.port);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString output = fuzz::text(data, size);

    for (const int exitCode : {0, 1}) {
        const MdnsListing listing = parseMdnsServices(output, exitCode);
        if (listing.status != MdnsListing::Listed)
            FUZZ_CHECK(listing.services.isEmpty() && !listing.message.isEmpty());
        for (const MdnsService &service : listing.services)
            checkService(service);
        for (const char *type : {mdnsPairingType, mdnsConnectType}) {
            const QList<MdnsService> chosen =
                servicesOfType(listing.services, QString::fromLatin1(type));
            QSet<QString> instances;
            bool ipv6Seen = false;
            for (const MdnsService &service : chosen) {
                FUZZ_CHECK(service.type == QLatin1String(type));
                FUZZ_CHECK(!instances.contains(service.instance));
                instances.insert(service.instance);
                FUZZ_CHECK(!ipv6Seen || service.isIpv6());
                ipv6Seen = ipv6Seen || service.isIpv6();
            }
        }

        const MdnsListing check = parseMdnsCheck(output, exitCode);
        FUZZ_CHECK(check.services.isEmpty() && fuzz::isOneLine(check.message));
    }

    MdnsService typed;
    if (splitHostPort(output, &typed.host, &typed.port)) {
        typed.instance = QStringLiteral("x");
        typed.type = QString::fromLatin1(mdnsConnectType);
        checkService(typed);
    }
    return 0;
}
