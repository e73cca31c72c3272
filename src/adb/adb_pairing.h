#pragma once

#include <QList>
#include <QString>

// Android 11's "Wireless debugging": what adb's pair and mdns answers mean, and the texts a
// pairing QR code carries. Pure functions of the text adb printed.

// The outcome of `adb pair <host>:<port> <code>`.
struct AdbPairing {
    enum Status { Paired, Failed, Unsupported };
    Status status = Failed;
    // The success line, or adb's reason for a failure ("Wrong password or connection was
    // dropped."), or the "unknown command" line of an adb older than 30.
    QString message;
    // The phone's id from "Successfully paired to ... [guid=adb-...]"; its connect service
    // carries the same name.
    QString guid;

    bool paired() const { return status == Paired; }
};

// adb answers a pairing in text and exits 0 from a refused one, so only a line that starts
// with "Successfully paired to" counts.
AdbPairing parsePairOutput(const QString &output, int exitCode);

// One service line of `adb mdns services`.
struct MdnsService {
    QString instance; // "adb-R58M123ABC-Xyz12a", or the name a pairing QR code gave
    QString type;     // without the trailing dot: "_adb-tls-connect._tcp"
    QString host;     // "192.168.1.5" or "fe80::1", without brackets
    QString port;     // decimal digits

    // host:port as adb's connect and pair take it (an IPv6 host in brackets).
    QString address() const;
    bool isIpv6() const { return host.contains(u':'); }
    bool operator==(const MdnsService &) const = default;
};

inline constexpr auto mdnsPairingType = "_adb-tls-pairing._tcp";
inline constexpr auto mdnsConnectType = "_adb-tls-connect._tcp";

// The answer of `adb mdns services` or `adb mdns check`.
struct MdnsListing {
    // Unsupported: the adb has no mdns command (adb 29: "adb: unknown command mdns").
    // Failed: adb answered something else than a listing (the reason in message).
    enum Status { Listed, Unsupported, Failed };
    Status status = Failed;
    QList<MdnsService> services;
    QString message;
};

// Lines after the "List of discovered mdns services" header: instance, type and address
// separated by tabs (runs of spaces are taken too). Lines that do not read as a service are
// skipped; a listing without the header is still read.
MdnsListing parseMdnsServices(const QString &output, int exitCode);
// `adb mdns check`: Listed (no services) when the discovery daemon answers with its version.
MdnsListing parseMdnsCheck(const QString &output, int exitCode);

// The services of one type, IPv4 before IPv6 and one per instance (a phone can advertise the
// same name on both).
QList<MdnsService> servicesOfType(const QList<MdnsService> &services, const QString &type);

// host and port from "192.168.1.50:37123" or "[fe80::1]:37123"; false when either is missing
// or the port is not a number from 1 to 65535.
bool splitHostPort(const QString &text, QString *host, QString *port);

// The text of a pairing QR code as Android's "Pair device with QR code" reads it:
// WIFI:T:ADB;S:<name>;P:<password>;; with \ ; , : " escaped by a backslash.
QString pairingQrText(const QString &serviceName, const QString &password);
QString escapeWifiQrField(const QString &text);

// A service name ("pelmora-" and ten lower-case letters or digits) and a password (twelve
// letters or digits) from the system's random source. The alphabet needs no escaping, so any
// scanner reads the code the same way.
QString randomPairingServiceName();
QString randomPairingPassword();
