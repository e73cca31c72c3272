/*
 * Checks how the answers of adb's pair and mdns commands are turned into results, and how the
 * pairing QR code is composed, encoded and drawn. The parsers take the output text and the exit
 * code as arguments, so no adb runs here. A slot ending in _data fills a table, and the slot of
 * the same name runs once for each of its rows, fetching the columns by name. The QR tests follow
 * one chain, from name and password to text, then to a module matrix, then to an image. The last
 * test hands that image to an outside decoder, where one is installed.
 */
#include "adb/adb_pairing.h"
#include "modules/wifi_connect/qr_code.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Test columns store their values by meta type, so both status enums are declared before
// addColumn() and QFETCH() use them.
Q_DECLARE_METATYPE(AdbPairing::Status)
Q_DECLARE_METATYPE(MdnsListing::Status)

namespace {
// "instance|type|host|port" for each service, to compare listings in one line.
QStringList describe(const QList<MdnsService> &services)
{
    // The rows keep the order of the list, so a comparison also fails when the right services come
    // in the wrong order.
    QStringList rows;
    for (const MdnsService &service : services)
        rows << service.instance + u'|' + service.type + u'|' + service.host + u'|' + service.port;
    return rows;
}
} // namespace

// What adb's pair and mdns answers mean, and the text and drawing of a pairing QR code.
class TestAdbPairing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pairOutput_data();
    void pairOutput();
    void mdnsServices_data();
    void mdnsServices();
    void mdnsCheck_data();
    void mdnsCheck();
    void servicesOfOneType();
    void hostAndPort_data();
    void hostAndPort();
    void serviceAddress_data();
    void serviceAddress();
    void qrText_data();
    void qrText();
    void randomNamesAndPasswords();
    void qrMatrix();
    void drawnCodeIsCrisp();
    void drawnCodeDecodesToTheText_data();
    void drawnCodeDecodesToTheText();
};

void TestAdbPairing::pairOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<AdbPairing::Status>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("guid");
    // The guid is what stands between "[guid=" and the closing bracket. The message keeps the
    // whole line, brackets included, but not the line break.
    QTest::newRow("paired")
        << "Successfully paired to 192.168.1.50:37123 [guid=adb-R58M123ABC-Xyz12a]\n"
        << 0 << AdbPairing::Paired
        << "Successfully paired to 192.168.1.50:37123 [guid=adb-R58M123ABC-Xyz12a]"
        << "adb-R58M123ABC-Xyz12a";
    // The daemon's start-up notices, marked with an asterisk, must not become the message. The
    // carriage returns must go too, since message and guid are compared exactly.
    QTest::newRow("paired, CRLF, daemon notices first")
        << "* daemon not running; starting now at tcp:5037\r\n* daemon started successfully\r\n"
           "Successfully paired to 10.0.0.7:41000 [guid=adb-0A1B2C-Q]\r\n"
        << 0 << AdbPairing::Paired << "Successfully paired to 10.0.0.7:41000 [guid=adb-0A1B2C-Q]"
        << "adb-0A1B2C-Q";
    // A missing guid does not undo the success: the status stays Paired and the guid is empty.
    QTest::newRow("paired without a guid")
        << "Successfully paired to 10.0.0.7:41000\n"
        << 0 << AdbPairing::Paired << "Successfully paired to 10.0.0.7:41000"
        << "";
    // adb answers a refused pairing on stdout and exits 0.
    QTest::newRow("wrong password")
        << "Failed: Wrong password or connection was dropped.\n"
        << 0 << AdbPairing::Failed << "Wrong password or connection was dropped."
        << "";
    // As in the row above, the "Failed: " prefix is cut and the reason alone becomes the message.
    QTest::newRow("no pairing client")
        << "Failed: Unable to start pairing client.\n"
        << 0 << AdbPairing::Failed << "Unable to start pairing client."
        << "";
    // Without a "Failed: " prefix the line is kept whole, "adb: error:" included, and the notice
    // before it is passed over.
    QTest::newRow("error line after notices")
        << "* daemon started successfully\nadb: error: failed to connect to 192.168.1.50:37123\n"
        << 1 << AdbPairing::Failed << "adb: error: failed to connect to 192.168.1.50:37123"
        << "";
    // The exit code is 1 here as in the row above, so it is the text that tells an adb without the
    // command from a pairing that failed.
    QTest::newRow("adb 29") << "adb: unknown command pair\n"
                            << 1 << AdbPairing::Unsupported << "adb: unknown command pair"
                            << "";
    // With no text to show, the message is built from the exit code, so that a failure still says
    // something.
    QTest::newRow("silent failure") << "" << 1 << AdbPairing::Failed << "adb exited with code 1"
                                    << "";
    // Exit code 0 does not make a pairing by itself, and a lone line break counts as no answer.
    QTest::newRow("silent success is no pairing") << "\n"
                                                  << 0 << AdbPairing::Failed << "adb gave no answer"
                                                  << "";
    // The word alone is not enough: only the line adb prints on success counts.
    QTest::newRow("success words inside a failure")
        << "Failed: not Successfully paired to anything\n"
        << 0 << AdbPairing::Failed << "not Successfully paired to anything"
        << "";
}

void TestAdbPairing::pairOutput()
{
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(AdbPairing::Status, status);
    QFETCH(QString, message);
    QFETCH(QString, guid);
    const AdbPairing result = parsePairOutput(output, exitCode);
    QCOMPARE(result.status, status);
    QCOMPARE(result.message, message);
    QCOMPARE(result.guid, guid);
    // The shorthand has to agree with the status in each row, the Unsupported one included.
    QCOMPARE(result.paired(), status == AdbPairing::Paired);
}

void TestAdbPairing::mdnsServices_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<MdnsListing::Status>("status");
    QTest::addColumn<QStringList>("services");
    const QString header = QStringLiteral("List of discovered mdns services\n");
    QTest::newRow("header only") << header << 0 << MdnsListing::Listed << QStringList();
    // No output at all with exit code 0 is an empty listing, not a failure, even though the header
    // is missing.
    QTest::newRow("nothing at all") << "" << 0 << MdnsListing::Listed << QStringList();
    // The dot that ends the type is dropped, so that types compare equal whether it was printed or
    // not.
    QTest::newRow("one pairing service, trailing dot")
        << header + "pelmora-k3j9x0q2ab\t_adb-tls-pairing._tcp.\t192.168.1.5:37123\n"
        << 0 << MdnsListing::Listed
        << QStringList{"pelmora-k3j9x0q2ab|_adb-tls-pairing._tcp|192.168.1.5|37123"};
    // Blanks and carriage returns after a port must not become part of it, and the empty last line
    // gives no service. One type ends in a dot and the other does not, yet both come out alike.
    QTest::newRow("several, CRLF, trailing blanks")
        << "List of discovered mdns services\r\n"
           "adb-R58M123ABC-Xyz12a\t_adb-tls-connect._tcp\t192.168.1.5:41919  \r\n"
           "adb-28131FDH-AbCdEf\t_adb-tls-connect._tcp.\t192.168.1.9:38001\r\n"
           "\r\n"
        << 0 << MdnsListing::Listed
        << QStringList{"adb-R58M123ABC-Xyz12a|_adb-tls-connect._tcp|192.168.1.5|41919",
                       "adb-28131FDH-AbCdEf|_adb-tls-connect._tcp|192.168.1.9|38001"};
    // The parser does not filter or merge: one instance with two types gives two services.
    // Choosing a type is left to servicesOfType().
    QTest::newRow("other service types kept with their type")
        << header + "adb-R58M-1\t_adb._tcp\t192.168.1.5:5555\n"
                    "adb-R58M-1\t_adb-tls-connect._tcp\t192.168.1.5:41919\n"
        << 0 << MdnsListing::Listed
        << QStringList{"adb-R58M-1|_adb._tcp|192.168.1.5|5555",
                       "adb-R58M-1|_adb-tls-connect._tcp|192.168.1.5|41919"};
    // In a bare IPv6 address the port follows the last colon: fe80::1c2d:3eff:fe4f:5a6b:41919 ends
    // in port 41919 and the rest is the host. Brackets are taken off, so the host has the same
    // form either way.
    QTest::newRow("IPv6, bare and in brackets")
        << header + "adb-A-1\t_adb-tls-connect._tcp\tfe80::1c2d:3eff:fe4f:5a6b:41919\n"
                    "adb-B-2\t_adb-tls-connect._tcp\t[2001:db8::7]:38001\n"
        << 0 << MdnsListing::Listed
        << QStringList{"adb-A-1|_adb-tls-connect._tcp|fe80::1c2d:3eff:fe4f:5a6b|41919",
                       "adb-B-2|_adb-tls-connect._tcp|2001:db8::7|38001"};
    // Runs of spaces part the columns as well as a tab does.
    QTest::newRow("columns split by spaces")
        << header + "adb-R58M-1   _adb-tls-connect._tcp   192.168.1.5:41919\n"
        << 0 << MdnsListing::Listed
        << QStringList{"adb-R58M-1|_adb-tls-connect._tcp|192.168.1.5|41919"};
    // A bad line is dropped by itself: the status stays Listed and the good line after the four
    // bad ones is still read. Port 99999 fails because ports end at 65535.
    QTest::newRow("lines that are no service are skipped")
        << header + "garbage\n"
                    "adb-X\t_adb-tls-connect._tcp\t192.168.1.5\n"       // no port
                    "adb-Y\t_adb-tls-connect._tcp\t192.168.1.5:99999\n" // port out of range
                    "adb-Z\tnot-a-type\t192.168.1.5:5555\n"
                    "adb-W\t_adb-tls-connect._tcp\t192.168.1.6:40000\n"
        << 0 << MdnsListing::Listed << QStringList{"adb-W|_adb-tls-connect._tcp|192.168.1.6|40000"};
    QTest::newRow("adb 29") << "adb: unknown command mdns\n"
                            << 1 << MdnsListing::Unsupported << QStringList();
    // The exit code is the same as in the row above, but the text does not speak of an unknown
    // command, so the status is Failed and not Unsupported.
    QTest::newRow("no header and no service is no listing")
        << "error: mdns discovery is disabled\n"
        << 1 << MdnsListing::Failed << QStringList();
}

void TestAdbPairing::mdnsServices()
{
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(MdnsListing::Status, status);
    QFETCH(QStringList, services);
    const MdnsListing listing = parseMdnsServices(output, exitCode);
    QCOMPARE(listing.status, status);
    QCOMPARE(describe(listing.services), services);
    // A message is required when there is no listing, but its wording is left open here.
    if (status != MdnsListing::Listed)
        QVERIFY(!listing.message.isEmpty());
}

// The check shares its result type with the listing: Listed here means that the daemon answered,
// and the services are not looked at.
void TestAdbPairing::mdnsCheck_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<MdnsListing::Status>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("daemon answers")
        << "mdns daemon version [Openscreen discovery 0.0.0]\n"
        << 0 << MdnsListing::Listed << "mdns daemon version [Openscreen discovery 0.0.0]";
    // The exit code is 0 in this case too, so the failure has to be read from the text.
    QTest::newRow("daemon unavailable")
        << "ERROR: mdns daemon unavailable\n"
        << 0 << MdnsListing::Failed << "ERROR: mdns daemon unavailable";
    QTest::newRow("adb 29") << "adb: unknown command mdns\r\n"
                            << 1 << MdnsListing::Unsupported << "adb: unknown command mdns";
    QTest::newRow("nothing") << "" << 1 << MdnsListing::Failed << "adb exited with code 1";
}

void TestAdbPairing::mdnsCheck()
{
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(MdnsListing::Status, status);
    QFETCH(QString, message);
    const MdnsListing check = parseMdnsCheck(output, exitCode);
    QCOMPARE(check.status, status);
    QCOMPARE(check.message, message);
}

void TestAdbPairing::servicesOfOneType()
{
    // adb-A-1 comes twice with the same type and its IPv6 row first, so keeping the first row of
    // each instance would give the wrong address. adb-B-2 has no IPv4 row to prefer.
    const MdnsListing listing =
        parseMdnsServices("List of discovered mdns services\n"
                          "adb-A-1\t_adb-tls-connect._tcp\tfe80::1:41919\n"
                          "adb-A-1\t_adb-tls-connect._tcp\t192.168.1.5:41919\n"
                          "pelmora-x\t_adb-tls-pairing._tcp\t192.168.1.5:37123\n"
                          "adb-B-2\t_adb-tls-connect._tcp\tfe80::2:40000\n",
                          0);
    // One row a phone, its IPv4 address first; IPv6 only when that is all there is.
    QCOMPARE(describe(servicesOfType(listing.services, "_adb-tls-connect._tcp")),
             (QStringList{"adb-A-1|_adb-tls-connect._tcp|192.168.1.5|41919",
                          "adb-B-2|_adb-tls-connect._tcp|fe80::2|40000"}));
    QCOMPARE(describe(servicesOfType(listing.services, "_adb-tls-pairing._tcp")),
             (QStringList{"pelmora-x|_adb-tls-pairing._tcp|192.168.1.5|37123"}));
}

void TestAdbPairing::hostAndPort_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::newRow("as the phone shows it") << "192.168.1.50:37123" << true << "192.168.1.50"
                                           << "37123";
    // Blanks around the whole text are trimmed, unlike the blank inside an address further down,
    // which makes the text invalid.
    QTest::newRow("spaces around") << "  192.168.1.50:37123 " << true << "192.168.1.50"
                                   << "37123";
    // The brackets only mark where the host ends and are not part of it.
    QTest::newRow("IPv6 in brackets") << "[fe80::1]:41000" << true << "fe80::1"
                                      << "41000";
    QTest::newRow("no port") << "192.168.1.50" << false << ""
                             << "";
    QTest::newRow("empty port") << "192.168.1.50:" << false << ""
                                << "";
    // Port 0 and, in the next row, 65536 lie just outside the accepted range of 1 to 65535.
    QTest::newRow("port 0") << "192.168.1.50:0" << false << ""
                            << "";
    QTest::newRow("port too big") << "192.168.1.50:65536" << false << ""
                                  << "";
    // A number conversion such as QString::toInt() reads "+80" as 80, so a range check alone would
    // let this through.
    QTest::newRow("port with a sign") << "192.168.1.50:+80" << false << ""
                                      << "";
    QTest::newRow("no host") << ":5555" << false << ""
                             << "";
    QTest::newRow("space inside") << "192.168. 1.50:5555" << false << ""
                                  << "";
}

void TestAdbPairing::hostAndPort()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, host);
    QFETCH(QString, port);
    // Both start empty and must still be empty after a refusal, which is why the rows with ok
    // false expect empty strings.
    QString h;
    QString p;
    QCOMPARE(splitHostPort(text, &h, &p), ok);
    QCOMPARE(h, host);
    QCOMPARE(p, port);
}

void TestAdbPairing::serviceAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("address");
    QTest::newRow("IPv4") << "192.168.1.5"
                          << "192.168.1.5:41919";
    // An IPv6 host has colons of its own, so the brackets are needed to show where the port
    // begins. This is the form that splitHostPort() takes apart again.
    QTest::newRow("IPv6 gets brackets") << "fe80::1"
                                        << "[fe80::1]:41919";
}

void TestAdbPairing::serviceAddress()
{
    QFETCH(QString, host);
    QFETCH(QString, address);
    const MdnsService service{"adb-A", "_adb-tls-connect._tcp", host, "41919"};
    QCOMPARE(service.address(), address);
}

// The expected texts are C++ literals, so a doubled backslash in them stands for a single one in
// the QR text. The text ends in two semicolons, one for the password field and one for the whole.
void TestAdbPairing::qrText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "pelmora-k3j9x0q2ab"
                           << "Ab3dEf7hIj9K"
                           << "WIFI:T:ADB;S:pelmora-k3j9x0q2ab;P:Ab3dEf7hIj9K;;";
    QTest::newRow("semicolon") << "a;b"
                               << "p"
                               << "WIFI:T:ADB;S:a\\;b;P:p;;";
    QTest::newRow("colon") << "n"
                           << "p:w"
                           << "WIFI:T:ADB;S:n;P:p\\:w;;";
    // The password, a backslash and a semicolon, becomes three backslashes and a semicolon. Were
    // the semicolon escaped first, the backslash added for it would be doubled as well, giving
    // four.
    QTest::newRow("backslash first, so it is not doubled twice")
        << "n\\"
        << "\\;"
        << "WIFI:T:ADB;S:n\\\\;P:\\\\\\;;;";
    QTest::newRow("comma and quote") << "a,b"
                                     << "\"q\""
                                     << "WIFI:T:ADB;S:a\\,b;P:\\\"q\\\";;";
}

void TestAdbPairing::qrText()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, text);
    QCOMPARE(pairingQrText(name, password), text);
}

void TestAdbPairing::randomNamesAndPasswords()
{
    // The anchors matter: without them a longer string that merely contains a match would pass.
    const QRegularExpression name(QStringLiteral("^pelmora-[a-z0-9]{10}$"));
    const QRegularExpression password(QStringLiteral("^[A-Za-z0-9]{12}$"));
    QSet<QString> names;
    QSet<QString> passwords;
    for (int i = 0; i < 200; ++i) {
        const QString n = randomPairingServiceName();
        const QString p = randomPairingPassword();
        QVERIFY2(name.match(n).hasMatch(), qPrintable(n));
        QVERIFY2(password.match(p).hasMatch(), qPrintable(p));
        // Nothing in the alphabet needs escaping.
        QCOMPARE(escapeWifiQrField(n), n);
        QCOMPARE(escapeWifiQrField(p), p);
        // Sets drop duplicates, so after 200 rounds a size below 200 means that some value came
        // twice.
        names.insert(n);
        passwords.insert(p);
    }
    // 36^10 and 62^12 possibilities: a repeat would mean the generator is not random.
    QCOMPARE(names.size(), 200);
    QCOMPARE(passwords.size(), 200);
}

void TestAdbPairing::qrMatrix()
{
    const QrMatrix matrix = encodeQr(pairingQrText("pelmora-k3j9x0q2ab", "Ab3dEf7hIj9K"));
    QVERIFY(!matrix.isEmpty());
    // Versions are 21 + 4n modules a side.
    QCOMPARE((matrix.size - 21) % 4, 0);
    // The modules lie in one flat list with an entry for each, the quiet zone not included.
    QCOMPARE(matrix.dark.size(), matrix.size * matrix.size);
    // The three finder patterns: a dark 7x7 ring with a light ring inside and a dark 3x3 core.
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(matrix.size - 7, 0), QPoint(0, matrix.size - 7)}) {
        // The loop walks the top and bottom edge of each ring. Then one module of the light ring
        // at (1, 1) and the centre of the core at (3, 3) are probed. The bottom right corner is
        // left out because a QR code has no finder pattern there.
        for (int i = 0; i < 7; ++i) {
            QVERIFY(matrix.at(corner.x() + i, corner.y()));
            QVERIFY(matrix.at(corner.x() + i, corner.y() + 6));
        }
        QVERIFY(!matrix.at(corner.x() + 1, corner.y() + 1));
        QVERIFY(matrix.at(corner.x() + 3, corner.y() + 3));
    }
    // Either outcome is accepted for an empty text: no matrix, or a real code of at least 21
    // modules a side, the smallest there is.
    QVERIFY(encodeQr(QString()).isEmpty() || encodeQr(QString()).size >= 21);
}

void TestAdbPairing::drawnCodeIsCrisp()
{
    const QString text = pairingQrText("pelmora-k3j9x0q2ab", "Ab3dEf7hIj9K");
    const QrMatrix matrix = encodeQr(text);
    const QImage image = renderQr(text, 6);
    // The quiet zone lies on both sides, hence the factor 2, and each module is 6 pixels wide. A
    // matrix of 33 modules would give 6 * (33 + 2 * qrQuietZone) pixels.
    QCOMPARE(image.width(), (matrix.size + 2 * qrQuietZone) * 6);
    // Only pure black and pure white: no smoothed edge anywhere.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        // The mask cuts off the alpha byte, so that only the colour itself is compared.
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xffffff);
    }
    QCOMPARE(colours, (QSet<QRgb>{0x000000, 0xffffff}));
    // The quiet zone is light, the first module of the finder dark.
    const int quiet = qrQuietZone * 6;
    // One index serves for a row and for a column, which relies on the image being as high as it
    // is wide. Checked are the last light row above the code and the last light column left of it.
    for (int i = 0; i < image.width(); ++i) {
        QCOMPARE(image.pixel(i, quiet - 1) & 0xffffff, 0xffffffu);
        QCOMPARE(image.pixel(quiet - 1, i) & 0xffffff, 0xffffffu);
    }
    QCOMPARE(image.pixel(quiet, quiet) & 0xffffff, 0x000000u);
    // At 6 pixels a module, offsets 0 to 5 are the first module and offset 6 starts the second, so
    // these two lines pin the edge to the exact pixel.
    QCOMPARE(image.pixel(quiet + 5, quiet + 5) & 0xffffff, 0x000000u);
    QCOMPARE(image.pixel(quiet + 6, quiet + 6) & 0xffffff, 0xffffffu); // ring of light inside

    // In an area that is no multiple of the module count, modules stay whole and centred.
    QImage odd(301, 257, QImage::Format_RGB32);
    // Red is neither of the code's colours, so a corner that drawQr() left unpainted would show.
    odd.fill(Qt::red);
    QPainter painter(&odd);
    drawQr(painter, odd.rect(), matrix);
    painter.end();
    // A module gets the most whole pixels that fit the shorter side. If the code took 41 modules
    // with its quiet zone, 257 / 41 would give 6 and a side of 246. The margins would then be (301
    // - 246) / 2 = 27 on the left and (257 - 246) / 2 = 5 at the top.
    const int module = 257 / (matrix.size + 2 * qrQuietZone);
    const int side = module * (matrix.size + 2 * qrQuietZone);
    const int left = (301 - side) / 2 + qrQuietZone * module;
    const int top = (257 - side) / 2 + qrQuietZone * module;
    QCOMPARE(odd.pixel(left, top) & 0xffffff, 0x000000u);
    QCOMPARE(odd.pixel(left - 1, top) & 0xffffff, 0xffffffu);
    // The top edge of the finder is 7 modules long: this is its last dark pixel, and the next one
    // belongs to the light separator around the pattern.
    QCOMPARE(odd.pixel(left + 7 * module - 1, top) & 0xffffff, 0x000000u);
    QCOMPARE(odd.pixel(left + 7 * module, top) & 0xffffff, 0xffffffu);
    QCOMPARE(odd.pixel(0, 0) & 0xffffff, 0xffffffu); // painted light all over
}

void TestAdbPairing::drawnCodeDecodesToTheText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // This row gets new random values on each run, while the next one has fixed values that need
    // escaping.
    QTest::newRow("generated") << randomPairingServiceName() << randomPairingPassword();
    QTest::newRow("escaped characters") << "pelmora-a;b"
                                        << "p:w\\x";
}

void TestAdbPairing::drawnCodeDecodesToTheText()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    const QString text = pairingQrText(name, password);
    // The directory is removed with the image in it when the test returns, also after a failed
    // check or a skip.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    QVERIFY(renderQr(text, 8).save(path));
    QProcess zbar;
    zbar.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    QVERIFY(zbar.waitForFinished(30000));
    QCOMPARE(zbar.exitCode(), 0);
    // With --raw the decoder prints the data without naming the symbol type, and trimmed() takes
    // off the line break. The backslashes must still be there, since the escaping belongs to the
    // WIFI text and not to the QR encoding.
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), text);
}

// The class is declared in a source file, so the moc output has to be included here, after the
// declaration.
QTEST_MAIN(TestAdbPairing)
#include "test_adb_pairing.moc"
