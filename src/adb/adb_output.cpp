/*
 * Turns the text adb printed into device lists, settings, package answers and connection outcomes,
 * and sorts a screenshot run's bytes into picture or complaint. Each parser works from its
 * arguments alone; what stays between calls is constant (compiled patterns, the PNG signature), so
 * calls may come in any order. Text that fits no pattern ends in a neutral value such as an empty
 * list, zeros or false, or in a Failed result carrying adb's own line. The connection parsers
 * share one path: clean the lines, look for a success line, then let reasonOf pick the
 * explanation.
 */
#include "adb_output.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Compiled on first use and shared by the parsers that must accept Windows, Unix and lone-CR line
// ends.
const QRegularExpression &lineBreak()
{
    // CRLF must stand first in the alternation: with a lone CR tried first, each Windows line end
    // would count as two breaks.
    static const QRegularExpression re(QStringLiteral("\r\n|\r|\n"));
    return re;
}

const QRegularExpression &addressSerial()
{
    static const QRegularExpression re(
        QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}:\\d+$"));
    return re;
}

// Blank lines are dropped here, so an empty list means adb printed nothing but whitespace, and the
// last entry is real text.
QStringList trimmedLines(const QString &output)
{
    QStringList lines;
    for (const QString &line : output.split(lineBreak())) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

// The line that says why, for a failure: the last "error:"/"failed" line, else the last line.
QString reasonOf(const QStringList &lines)
{
    // Searched from the end, so for "error: a", "failed to b", "done" the answer is "failed to b".
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->startsWith(QStringLiteral("error:"), Qt::CaseInsensitive) ||
            it->startsWith(QStringLiteral("failed"), Qt::CaseInsensitive))
            return *it;
    }
    // The check guards last(), which must not be called on an empty list.
    return lines.isEmpty() ? QString() : lines.last();
}

} // namespace

// A row needs a serial, a state and at least one further token. Rows keep adb's order and are not
// checked for duplicates.
QList<ConnectInfo> parseDevicesOutput(const QString &output)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QList<ConnectInfo> devices;
    for (const QString &line : output.split(u'\n')) {
        if (line.isEmpty())
            continue;
        const QStringList tokens = line.split(whitespace);
        // A leading blank leaves no serial: " device ..." is not a phone called "".
        if (tokens.size() < 3 || tokens.at(0).isEmpty())
            continue;
        // In the header "List of devices attached" this token is "of", which matches none of the
        // accepted states.
        const QString &state = tokens.at(1);
        // Drops the header, the daemon's start-up notices and devices that cannot be used in
        // any way (offline, recovery, bootloader…).
        if (state != u"device" && state != u"unauthorized" && state != u"authorized")
            continue;
        ConnectInfo info;
        info.serial = tokens.at(0);
        // An unauthorised phone stays in the list but is marked as not connectable.
        info.connectable = state == u"device";
        info.model = extractModel(tokens);
        // False for a serial that is already address and port, true for the rest.
        info.supportsWiFi = !addressSerial().match(info.serial).hasMatch();
        devices << info;
    }
    return devices;
}

QMap<QString, QString> parseDeviceStates(const QString &output)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QMap<QString, QString> states;
    for (const QString &line : output.split(lineBreak())) {
        const QStringList tokens = line.trimmed().split(whitespace, Qt::SkipEmptyParts);
        // The header and the daemon's notices ("* daemon started successfully") are not rows.
        if (tokens.size() < 2 || tokens.at(0) == u"List" || tokens.at(0).startsWith(u'*'))
            continue;
        // A serial listed twice keeps the state of its later row.
        states.insert(tokens.at(0), tokens.at(1));
    }
    return states;
}

bool isAddressSerial(const QString &serial)
{
    return addressSerial().match(serial).hasMatch();
}

// "model:Pixel_7" gives "Pixel_7". The value stops at a second colon, and a bare "model:" gives
// the empty text, not "unknown".
QString extractModel(const QStringList &tokens)
{
    for (const QString &token : tokens) {
        if (token.startsWith(QStringLiteral("model:")))
            return token.split(u':').value(1);
    }
    return QStringLiteral("unknown");
}

QString parseIpAddress(const QString &output)
{
    static const QRegularExpression inet(QStringLiteral("inet (\\d+\\.\\d+\\.\\d+\\.\\d+)"));
    const QRegularExpressionMatch match = inet.match(output);
    return match.hasMatch() ? match.captured(1) : QString();
}

QMap<QString, int> parseDisplayMetrics(const QString &sizeOutput, const QString &densityOutput)
{
    static const QRegularExpression sizePattern(QStringLiteral("Physical size:\\s*(\\d+)x(\\d+)"));
    static const QRegularExpression densityPattern(QStringLiteral("Physical density:\\s*(\\d+)"));
    // Override lines are ignored: only the physical values count.
    const QRegularExpressionMatch size = sizePattern.match(sizeOutput);
    const QRegularExpressionMatch density = densityPattern.match(densityOutput);
    // The three keys exist from the start, so a caller finds them even when nothing could be read.
    QMap<QString, int> metrics{
        {QStringLiteral("width"), 0}, {QStringLiteral("height"), 0}, {QStringLiteral("dpi"), 0}};
    // One missing half voids both: a readable 1080x2400 without a density still gives zeros.
    if (!size.hasMatch() || !density.hasMatch())
        return metrics;
    metrics[QStringLiteral("width")] = size.captured(1).toInt();
    metrics[QStringLiteral("height")] = size.captured(2).toInt();
    metrics[QStringLiteral("dpi")] = density.captured(1).toInt();
    return metrics;
}

bool hasExactPackageLine(const QString &output, const QString &packageId)
{
    // Comparing the whole line keeps a longer id, such as com.a.b, from passing for com.a.
    const QString wanted = QStringLiteral("package:") + packageId;
    for (const QString &line : output.split(lineBreak())) {
        if (line.trimmed() == wanted)
            return true;
    }
    return false;
}

bool hasPackagePathLine(const QString &output)
{
    for (const QString &line : output.split(lineBreak())) {
        if (line.trimmed().startsWith(QStringLiteral("package:")))
            return true;
    }
    return false;
}

// The closing bracket is part of the search, so "Package [com.a.b]" does not count as com.a.
bool dumpsysHasPackage(const QString &output, const QString &packageId)
{
    // A plain search: QRegularExpression::escape turns NUL into "\\0", which swallows a
    // following digit as an octal escape.
    return output.contains(QStringLiteral("Package [") + packageId + u']');
}

bool processListContains(const QString &output, const QString &name)
{
    return output.contains(name);
}

AdbConnection parseConnectOutput(const QString &output)
{
    const QStringList lines = trimmedLines(output);
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("already connected to")))
            return {AdbConnection::AlreadyConnected, line};
        if (line.startsWith(QStringLiteral("connected to")))
            return {AdbConnection::Succeeded, line};
    }
    return {AdbConnection::Failed, reasonOf(lines)};
}

AdbConnection parseDisconnectOutput(const QString &output, int exitCode)
{
    const QStringList lines = trimmedLines(output);
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("disconnected")))
            return {AdbConnection::Succeeded, line};
    }
    // reasonOf is empty just when there were no lines, so this accepts a silent run with exit code
    // 0. Other text without a "disconnected" line fails, whatever the exit code.
    if (exitCode == 0 && reasonOf(lines).isEmpty())
        return {AdbConnection::Succeeded, QString()};
    return {AdbConnection::Failed, reasonOf(lines)};
}

AdbConnection parseTcpIpOutput(const QString &output, int exitCode)
{
    const QStringList lines = trimmedLines(output);
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("restarting in TCP mode")))
            return {AdbConnection::Succeeded, line};
    }
    // Silence is a failure here, unlike for disconnect. The isEmpty test must come before last().
    if (exitCode != 0 || lines.isEmpty() ||
        lines.last().startsWith(QStringLiteral("error"), Qt::CaseInsensitive))
        return {AdbConnection::Failed, reasonOf(lines)};
    // Wording not known here still succeeds if the exit code is 0 and the last line is no error.
    return {AdbConnection::Succeeded, lines.last()};
}

ScreenCapture parseScreenCapture(const QByteArray &standardOutput, const QByteArray &standardError)
{
    // The length is given explicitly so that the array holds exactly the eight signature bytes.
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (standardOutput.startsWith(signature))
        return {ScreenCapture::Png, standardOutput, {}};
    // The first line that says something: adb's "error: device unauthorized." comes on
    // stderr, a phone's "screencap: ..." complaint on stdout.
    for (const QByteArray &stream : {standardError, standardOutput}) {
        // Malformed UTF-8 decodes to the replacement character, which the next check takes as a
        // sign of binary data.
        const QString decoded = QString::fromUtf8(stream);
        // Binary that is not a PNG says nothing readable.
        const bool readable = std::none_of(decoded.cbegin(), decoded.cend(), [](QChar c) {
            return c == QChar::ReplacementCharacter ||
                   (c < u' ' && c != u'\n' && c != u'\r' && c != u'\t');
        });
        if (!readable)
            continue;
        // A lone CR ends a line too: the detail is shown as one line.
        for (const QString &line : decoded.split(lineBreak())) {
            const QString text = line.trimmed();
            // Capped at 300 characters, since a stream may hold far more text than a message can
            // show.
            if (!text.isEmpty())
                return {ScreenCapture::NotPng, {}, text.left(300)};
        }
    }
    // Reached when neither stream gave a readable line. A picture cut off after three bytes is not
    // Empty but "3 bytes that are not a PNG".
    if (standardOutput.isEmpty() && standardError.isEmpty())
        return {ScreenCapture::Empty, {}, {}};
    // Bytes that are neither a PNG nor text worth showing (blanks, a cut-off header).
    return {ScreenCapture::NotPng,
            {},
            QStringLiteral("%1 bytes that are not a PNG").arg(standardOutput.size())};
}
