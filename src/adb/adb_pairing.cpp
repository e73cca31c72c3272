/*
 * Reads the answers of adb's pair and mdns commands, and makes the service name, password and QR
 * text for pairing by scan. The answer parsers clean the lines first, tell an adb that lacks the
 * command (Unsupported) from a run that went wrong (Failed), and fill the failure text through
 * reasonOf. Discovered rows pass through splitHostPort before they become services, and
 * servicesOfType then narrows the list to one entry per instance. Nothing generated is stored
 * here, so the caller must keep the name and password it put into the QR text.
 */
#include "adb_pairing.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

namespace {

QStringList trimmedLines(const QString &output)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines;
    for (const QString &line : output.split(lineBreak)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

bool isUnknownCommand(const QString &line)
{
    return line.contains(QStringLiteral("unknown command"), Qt::CaseInsensitive);
}

// The line that says why: the last one that starts with "Failed" or holds "error", else the
// last line; adb's "Failed: " prefix is dropped since the notice's title already says so.
QString reasonOf(const QStringList &lines, int exitCode)
{
    QString reason;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->startsWith(QStringLiteral("failed"), Qt::CaseInsensitive) ||
            it->contains(QStringLiteral("error"), Qt::CaseInsensitive)) {
            reason = *it;
            break;
        }
    }
    // Without a line that names a failure, the last line adb printed has to serve.
    if (reason.isEmpty() && !lines.isEmpty())
        reason = lines.last();
    static const QRegularExpression failedPrefix(QStringLiteral("^failed:\\s*"),
                                                 QRegularExpression::CaseInsensitiveOption);
    reason.remove(failedPrefix);
    // Also reached when the line was a bare "Failed:", which the removal above leaves empty. The
    // result therefore always has some text.
    if (reason.isEmpty())
        reason = exitCode == 0 ? QStringLiteral("adb gave no answer")
                               : QStringLiteral("adb exited with code %1").arg(exitCode);
    return reason;
}

bool isPort(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt alone would accept a sign or surrounding blanks, so "+5555" must be stopped by this
    // pattern. The range test then rejects 0 and 65536.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    return ok && digits.match(text).hasMatch() && value >= 1 && value <= 65535;
}

// The alphabet must not be empty. Characters are drawn independently, so they can repeat.
QString randomText(const QString &alphabet, int length)
{
    QString text;
    text.reserve(length);
    // Draws from the operating system's secure generator, not a seeded sequence that could be
    // repeated; the pairing password depends on this.
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        text += alphabet.at(random->bounded(int(alphabet.size())));
    return text;
}

} // namespace

// A success line wins wherever it stands, even beside other messages. The exit code does not
// decide the status; it just words the reason when adb printed nothing useful.
AdbPairing parsePairOutput(const QString &output, int exitCode)
{
    const QStringList lines = trimmedLines(output);
    static const QRegularExpression guidPattern(QStringLiteral("\\[guid=([^\\]]+)\\]"));
    for (const QString &line : lines) {
        // A line ending in "[guid=adb-X]" yields "adb-X"; without that part the guid is empty and
        // the pairing still counts.
        if (line.startsWith(QStringLiteral("Successfully paired to")))
            return {AdbPairing::Paired, line, guidPattern.match(line).captured(1)};
    }
    for (const QString &line : lines) {
        if (isUnknownCommand(line))
            return {AdbPairing::Unsupported, line, {}};
    }
    return {AdbPairing::Failed, reasonOf(lines, exitCode), {}};
}

// The brackets keep the port apart from an IPv6 host's own colons: fe80::1 and 5555 give
// [fe80::1]:5555.
QString MdnsService::address() const
{
    return (isIpv6() ? u'[' + host + u']' : host) + u':' + port;
}

// Both outputs are written on success alone, so after false they hold what they held before.
bool splitHostPort(const QString &text, QString *host, QString *port)
{
    const QString trimmed = text.trimmed();
    // The last colon is the one before the port, as an IPv6 host has colons of its own.
    const qsizetype colon = trimmed.lastIndexOf(u':');
    // Covers a missing colon (-1) and a missing host (0).
    if (colon <= 0)
        return false;
    QString h = trimmed.left(colon);
    const QString p = trimmed.mid(colon + 1);
    if (h.startsWith(u'[') && h.endsWith(u']'))
        h = h.mid(1, h.size() - 2);
    if (h.isEmpty() || h.contains(u' ') || !isPort(p))
        return false;
    *host = h;
    *port = p;
    return true;
}

MdnsListing parseMdnsServices(const QString &output, int exitCode)
{
    const QStringList lines = trimmedLines(output);
    MdnsListing listing;
    // Remembers that adb did print a listing, which makes an empty one a valid answer and not a
    // failure.
    bool header = false;
    for (const QString &line : lines) {
        if (isUnknownCommand(line))
            return {MdnsListing::Unsupported, {}, line};
        if (line.startsWith(QStringLiteral("List of discovered mdns services"))) {
            header = true;
            continue;
        }
        static const QRegularExpression separator(QStringLiteral("\\s+"));
        // Tabs are tried first because an instance name may contain blanks; splitting on
        // whitespace is the fallback for rows without three tabbed fields.
        QStringList fields = line.split(u'\t', Qt::SkipEmptyParts);
        if (fields.size() != 3)
            fields = line.split(separator, Qt::SkipEmptyParts);
        if (fields.size() != 3)
            continue;
        MdnsService service;
        service.instance = fields.at(0).trimmed();
        service.type = fields.at(1).trimmed();
        // "_adb-tls-pairing._tcp." loses its final dot, since servicesOfType compares types
        // exactly.
        if (service.type.endsWith(u'.'))
            service.type.chop(1);
        // Keeps three-word messages out: in "no devices found" the second field has no leading
        // underscore.
        if (!service.type.startsWith(u'_') ||
            !splitHostPort(fields.at(2), &service.host, &service.port))
            continue;
        listing.services << service;
    }
    // Silence with exit code 0 also counts as an empty listing.
    if (header || !listing.services.isEmpty() || (exitCode == 0 && lines.isEmpty())) {
        listing.status = MdnsListing::Listed;
        return listing;
    }
    return {MdnsListing::Failed, {}, reasonOf(lines, exitCode)};
}

// Silence is Failed here, because the check needs the version line as proof that discovery works.
MdnsListing parseMdnsCheck(const QString &output, int exitCode)
{
    const QStringList lines = trimmedLines(output);
    for (const QString &line : lines) {
        if (isUnknownCommand(line))
            return {MdnsListing::Unsupported, {}, line};
    }
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("mdns daemon version"), Qt::CaseInsensitive))
            return {MdnsListing::Listed, {}, line};
    }
    return {MdnsListing::Failed, {}, reasonOf(lines, exitCode)};
}

QList<MdnsService> servicesOfType(const QList<MdnsService> &services, const QString &type)
{
    QList<MdnsService> ipv4;
    QList<MdnsService> ipv6;
    for (const MdnsService &service : services) {
        if (service.type == type)
            (service.isIpv6() ? ipv6 : ipv4) << service;
    }
    QList<MdnsService> result;
    QSet<QString> seen;
    // With IPv4 entries first, an instance announced over both protocols keeps its IPv4 address.
    // Within each group adb's order holds.
    for (const MdnsService &service : ipv4 + ipv6) {
        if (seen.contains(service.instance))
            continue;
        seen.insert(service.instance);
        result << service;
    }
    return result;
}

QString escapeWifiQrField(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // These characters have a meaning in the QR syntax. A bare semicolon would end the field
        // early, so "a;b" becomes "a\;b".
        if (c == u'\\' || c == u';' || c == u',' || c == u':' || c == u'"')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// The first closing semicolon ends the password field, the second the whole text.
QString pairingQrText(const QString &serviceName, const QString &password)
{
    return QStringLiteral("WIFI:T:ADB;S:") + escapeWifiQrField(serviceName) +
           QStringLiteral(";P:") + escapeWifiQrField(password) + QStringLiteral(";;");
}

QString randomPairingServiceName()
{
    return QStringLiteral("pelmora-") +
           randomText(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"), 10);
}

// Letters and digits need no escaping, so the QR text carries the password unchanged. Twelve draws
// from 62 characters make it.
QString randomPairingPassword()
{
    return randomText(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), 12);
}
