// Windows' `tasklist /FO CSV /NH` listing of adb processes, whose ids become kill arguments,
// and a process id as text.

#include "fuzz_check.h"

#include "utils/platform.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (fuzz::initQt(), true);
    Q_UNUSED(quiet);
    const QString output = fuzz::text(data, size);

    FUZZ_CHECK(parseAdbProcessList(Platform::Linux, output).isEmpty());
    static const QRegularExpression plainId(QStringLiteral("^[1-9][0-9]*$"));
    for (const QString &pid : parseAdbProcessList(Platform::Windows, output)) {
        // Whatever the listing said, only a plain positive number reaches taskkill.
        FUZZ_CHECK(plainId.match(pid).hasMatch());
        const std::optional<int> id = parseProcessId(pid);
        FUZZ_CHECK(id && *id > 0 && QString::number(*id) == pid);
        const Command kill = processKillCommand(Platform::Windows, pid);
        FUZZ_CHECK(kill.arguments.value(2) == pid);
    }

    if (const std::optional<int> id = parseProcessId(output))
        FUZZ_CHECK(*id > 0 && output.trimmed().toInt() == *id);
    const Command kill = processKillCommand(Platform::Linux, output);
    if (!kill.program.isEmpty())
        FUZZ_CHECK(kill.arguments.size() == 2 && plainId.match(kill.arguments.at(1)).hasMatch());
    return 0;
}
