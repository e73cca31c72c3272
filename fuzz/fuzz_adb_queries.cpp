// The answers of adb shell queries: the phone's address (`ip addr show` / `ifconfig`), its
// display (`wm size`, `wm density`), and the package and process listings.

#include "fuzz_check.h"

#include "adb/adb_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString output = fuzz::text(data, size);

    const QString address = parseIpAddress(output);
    if (!address.isEmpty())
        FUZZ_CHECK(output.contains(QStringLiteral("inet ") + address));

    // The same text as both answers, and split in two at the first line break.
    const qsizetype newline = output.indexOf(u'\n');
    const QString first = newline < 0 ? output : output.left(newline);
    const QString rest = newline < 0 ? QString() : output.mid(newline + 1);
    for (const auto &[sizeText, densityText] :
         {std::pair{output, output}, std::pair{first, rest}, std::pair{rest, first}}) {
        const QMap<QString, int> metrics = parseDisplayMetrics(sizeText, densityText);
        FUZZ_CHECK(metrics.size() == 3);
        for (const int value : metrics)
            FUZZ_CHECK(value >= 0);
    }

    const QString id = QStringLiteral("com.tessvane.master");
    if (hasExactPackageLine(output, id))
        FUZZ_CHECK(output.contains(QStringLiteral("package:") + id));
    if (hasPackagePathLine(output))
        FUZZ_CHECK(output.contains(QStringLiteral("package:")));
    // The package id comes from the program, but a listing's text may hold any pattern
    // character: the id is matched literally.
    FUZZ_CHECK(dumpsysHasPackage(output, id) ==
               output.contains(QStringLiteral("Package [") + id + u']'));
    if (!first.isEmpty())
        FUZZ_CHECK(dumpsysHasPackage(QStringLiteral("Package [") + first + u']', first));
    FUZZ_CHECK(processListContains(output, first));
    return 0;
}
