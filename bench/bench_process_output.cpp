// Prints what reading a flood of child output costs: a 100 MB "adb devices -l" read by the
// runner with its usual cap, and the same read whole as the runner did before the cap, each
// with its wall time and the peak memory of this process afterwards. The child is this program
// itself, started with --emit, so nothing but the program is needed.
#include "adb/adb_output.h"
#include "peak_memory.h"
#include "utils/process_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QCoroTask>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
constexpr qint64 floodBytes = 100 * 1024 * 1024;

int emitListing(qint64 bytes)
{
    QByteArray block = "List of devices attached\n";
    while (block.size() < 1024 * 1024)
        block += "R58M123ABC device usb:1-1 product:dm3q model:SM_S918B device:dm3q "
                 "transport_id:1\n";
    while (bytes > 0) {
        const qint64 size = qMin<qint64>(block.size(), bytes);
        if (std::fwrite(block.constData(), 1, size_t(size), stdout) != size_t(size))
            return 1;
        bytes -= size;
    }
    return 0;
}

void measure(const char *label, qint64 cap)
{
    ProcessSpec request;
    request.program = QCoreApplication::applicationFilePath();
    request.arguments = {QStringLiteral("--emit"), QString::number(floodBytes)};
    request.maxOutputBytes = cap;
    QElapsedTimer timer;
    timer.start();
    const ProcessResult result = QCoro::waitFor(runProcess(request));
    const qint64 readMs = timer.elapsed();
    // What the device poll does with the output next.
    const qsizetype devices = parseDevicesOutput(QString::fromUtf8(result.standardOutput)).size();
    std::printf(
        "%s: read %lld ms, read+parse %lld ms, %lld bytes kept, %lld devices, %s; "
        "peak RSS so far %ld MiB\n",
        label, readMs, timer.elapsed(), qlonglong(result.standardOutput.size()), qlonglong(devices),
        result.outputCapped ? qPrintable(result.errorString) : "not capped", peakMemoryMiB());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--emit") == 0)
        return emitListing(QByteArray(argv[2]).toLongLong());
    QCoreApplication app(argc, argv);
    std::printf("child prints %lld MiB of device listing\n", floodBytes / (1024 * 1024));
    // Capped first: the peak memory is a high-water mark of the whole process.
    measure("with the 16 MiB cap", kMaxProcessOutputBytes);
    if (!app.arguments().contains(QStringLiteral("--capped-only")))
        measure("read whole (no cap)", 2 * floodBytes);
    return 0;
}
