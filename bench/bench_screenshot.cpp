// Prints what a screenshot costs: a phone's PNG of 4, 20 and 60 MiB read raw through
// `exec-out screencap -p` and written to a file, with the wall time of each half and the peak
// memory of this process afterwards. The phone is this program itself: started with adb's
// arguments it writes a PNG signature and noise of the size in BENCH_PNG_BYTES.
#include "adb/adb_manager.h"
#include "adb/screenshot.h"
#include "peak_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QCoroTask>

#include <cstdio>

namespace {
int emitPng(qint64 bytes)
{
    QByteArray block("\x89PNG\r\n\x1a\n", 8);
    QRandomGenerator noise(1);
    while (block.size() < 1024 * 1024) {
        const quint32 word = noise.generate();
        block.append(reinterpret_cast<const char *>(&word), 4);
    }
    std::fwrite(block.constData(), 1, 8, stdout);
    bytes -= 8;
    while (bytes > 0) {
        const qint64 size = qMin<qint64>(block.size() - 8, bytes);
        if (std::fwrite(block.constData() + 8, 1, size_t(size), stdout) != size_t(size))
            return 1;
        bytes -= size;
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("exec-out")))
        return emitPng(qEnvironmentVariableIntValue("BENCH_PNG_BYTES"));

    ADBManager adb;
    adb.adbPath = QCoreApplication::applicationFilePath();
    QTemporaryDir pictures;
    const ConnectInfo phone{QStringLiteral("R58M123ABC"), true, QStringLiteral("SM_X916B"), false};
    std::printf("%10s %10s %10s %12s\n", "PNG", "read ms", "write ms", "peak MiB");
    for (const qint64 mib : {4, 20, 60}) {
        qputenv("BENCH_PNG_BYTES", QByteArray::number(mib * 1024 * 1024));
        QElapsedTimer timer;
        timer.start();
        const ScreenCapture capture = QCoro::waitFor(adb.captureScreen(phone.serial));
        const qint64 readMs = timer.elapsed();
        if (capture.status != ScreenCapture::Png) {
            std::printf("%7lld MiB: no picture (%s)\n", mib, qPrintable(capture.detail));
            continue;
        }
        timer.restart();
        const ScreenshotResult saved =
            saveScreenshot(capture.png, pictures.path(), phone.model, QDateTime::currentDateTime());
        const qint64 writeMs = timer.elapsed();
        std::printf("%7lld MiB %10lld %10lld %12ld%s\n", mib, readMs, writeMs, peakMemoryMiB(),
                    saved.status == ScreenshotResult::Saved &&
                            QFileInfo(saved.file).size() == capture.png.size()
                        ? ""
                        : "  (not saved)");
    }
    return 0;
}
