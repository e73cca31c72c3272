// Prints timings of the work the program repeats most: parsing adb's device list (every 3 s),
// formatting and queueing log lines, and store writes.
#include "adb/adb_output.h"
#include "adb/adb_runner.h"
#include "storage/key_value_store.h"
#include "utils/logger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// Passes the call's index to work and returns the mean in microseconds, loop overhead included.
// calls must be above zero, as it is the divisor.
template <class F> double perCallMicros(int calls, F &&work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        work(i);
    return double(timer.nsecsElapsed()) / 1000.0 / calls;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString listing = QStringLiteral("List of devices attached\r\n");
    // arg() replaces every %1 in the line, so serial, USB port and transport id all follow i and
    // no two devices are alike.
    for (int i = 0; i < 8; ++i)
        listing += QStringLiteral("R58M%1ABC device usb:1-%1 product:dm3q model:SM_S918B "
                                  "device:dm3q transport_id:%1\r\n")
                       .arg(i);
    listing += QStringLiteral(
        "192.168.1.23:5555 device product:panther model:Pixel_7 transport_id:9\r\n\r\n");

    // Summed over all the runs and divided by 20000 when printed: nine devices per parse add up to
    // 180000, shown as 9.
    int found = 0;
    const double parse =
        perCallMicros(20000, [&](int) { found += int(parseDevicesOutput(listing).size()); });
    std::printf("parse a 9-device listing: %.2f us (%d devices seen)\n", parse, found / 20000);

    const QString output = QString(5000, u'x');
    const double truncate = perCallMicros(20000, [&](int) { AdbRunner::truncateForLog(output); });
    std::printf("shorten a 5000-character output for the log: %.2f us\n", truncate);

    QTemporaryDir dir;
    Logger::initWithDocumentsFolder(dir.path());
    Logger::createLogFile();
    // Runs across both the queueing and the flush, while perCallMicros times the queueing alone,
    // including the formatting of each line.
    QElapsedTimer timer;
    timer.start();
    const double queue =
        perCallMicros(10000, [&](int i) { Logger::log(QStringLiteral("line %1").arg(i)); });
    Logger::flush();
    std::printf("queue one log line: %.2f us; 10000 lines written in %lld ms\n", queue,
                timer.elapsed());

    KeyValueStore store(dir.path() + QStringLiteral("/settings.json"));
    // The value cycles through 0 to 47 under one key, so each write differs from the one before.
    const double write = perCallMicros(
        10000, [&](int i) { store.write(QStringLiteral("bitrate"), double(i % 48)); });
    // Restarted so that the flush figure covers only the wait left after the last write.
    timer.restart();
    store.waitForFlush();
    std::printf("store write (memory): %.2f us; flush to disk: %lld ms\n", write, timer.elapsed());
    return 0;
}
