// Prints what polling many devices costs: parsing a 300-device listing, and twenty seconds of the
// device monitor polling every second against a stand-in adb whose address lookups take three
// seconds, with how many adb calls that started and the peak memory. The stand-in adb is this
// program itself (BENCH_FAKE_ADB set), so nothing but the program is needed.
#include "adb/adb_manager.h"
#include "adb/adb_output.h"
#include "adb/device_monitor.h"
#include "peak_memory.h"
#include "utils/process_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>

namespace {
constexpr int deviceCount = 300;
constexpr int lookupMs = 3000;

QByteArray listing()
{
    QByteArray text = "List of devices attached\n";
    for (int i = 0; i < deviceCount; ++i)
        text += "R58M" + QByteArray::number(100000 + i) +
                " device usb:1-1 product:dm3q model:SM_S918B device:dm3q transport_id:" +
                QByteArray::number(i + 1) + "\n";
    return text + "\n";
}

// The stand-in adb: notes each call in the journal, answers the listing at once and an address
// lookup after lookupMs.
int fakeAdb(const QStringList &args)
{
    QFile journal(qEnvironmentVariable("BENCH_FAKE_ADB"));
    if (journal.open(QIODevice::Append))
        journal.write(args.join(u' ').toUtf8() + '\n');
    journal.close();
    if (args == QStringList{QStringLiteral("devices"), QStringLiteral("-l")}) {
        const QByteArray text = listing();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    QThread::msleep(lookupMs);
    std::fputs("inet 192.168.1.20/24\n", stdout);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("BENCH_FAKE_ADB"))
        return fakeAdb(app.arguments().mid(1));

    const QString text = QString::fromUtf8(listing());
    QElapsedTimer timer;
    timer.start();
    qsizetype parsed = 0;
    for (int i = 0; i < 100; ++i)
        parsed += parseDevicesOutput(text).size();
    std::printf("parse a %d-device listing: %.1f us (%lld devices)\n", deviceCount,
                double(timer.nsecsElapsed()) / 100 / 1000, static_cast<long long>(parsed / 100));

    QTemporaryDir dir;
    const QString journalPath = dir.filePath(QStringLiteral("calls.txt"));
    qputenv("BENCH_FAKE_ADB", journalPath.toLocal8Bit());
    ADBManager adb;
    adb.adbPath = QCoreApplication::applicationFilePath();
    DeviceMonitor monitor(&adb);
    int polls = 0;
    QObject::connect(&monitor, &DeviceMonitor::listApplied, [&polls] { ++polls; });
    timer.restart();
    monitor.start(1000);
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    app.exec();
    monitor.stop();
    QFile journal(journalPath);
    journal.open(QIODevice::ReadOnly);
    int listings = 0;
    int lookups = 0;
    for (const QByteArray &line : journal.readAll().split('\n')) {
        if (line == "devices -l")
            ++listings;
        else if (!line.isEmpty())
            ++lookups;
    }
    std::printf("20 s of polling every second, %d devices, %d ms lookups: %d listings applied, "
                "%d listings and %d address lookups started (one lookup per device at a time)\n",
                deviceCount, lookupMs, polls, listings, lookups);
    std::printf("peak memory: %ld MiB\n", peakMemoryMiB());
    stopRunningProcesses(); // the lookups still running are ours: end them with the program
    return 0;
}
