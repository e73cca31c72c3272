// Prints how long a cast press takes from the press to a started scrcpy when every adb call
// costs a round trip to the phone (BENCH_PRESS_DELAY_MS, 100 ms unless given as the first
// argument), for a screen cast and for a Dex cast at "Max": the press as it runs now, with its
// checks asked at once, and the same checks asked one after another as the press used to. Also
// what asking scrcpy's version at the press costs, which start-up now does instead.
//
// The stand-in adb and scrcpy are this program itself, started through symlinks named after
// them, so nothing but the program is needed.
#include "adb/adb_manager.h"
#include "companion/companion_app.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/scrcpy_manager.h"
#include "utils/process_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int presses = 7;

int standIn(const QString &tool, const QStringList &args)
{
    const int delay = qEnvironmentVariableIntValue("BENCH_PRESS_DELAY_MS");
    if (tool == QStringLiteral("scrcpy")) {
        // A local program: no round trip to the phone before it answers or starts.
        if (args == QStringList{QStringLiteral("--version")})
            std::fputs("scrcpy 3.1 <https://github.com/Genymobile/scrcpy>\n", stdout);
        return 0;
    }
    QThread::msleep(delay);
    const QString command = args.mid(3).join(u' ');
    if (command.startsWith(QStringLiteral("pm path")))
        std::fputs("package:/data/app/~~x/com.tessvane.master-1/base.apk\n", stdout);
    else if (command == QStringLiteral("ps"))
        std::fputs("USER PID NAME\nu0_a1 100 com.tessvane.master\nu0_a1 101 com.tessvane.core:i\n",
                   stdout);
    else if (command == QStringLiteral("wm size"))
        std::fputs("Physical size: 1080x2400\n", stdout);
    else if (command == QStringLiteral("wm density"))
        std::fputs("Physical density: 440\n", stdout);
    return 0;
}

// The press as it was: each question waits for the one before.
QCoro::Task<> pressOneAfterAnother(ADBManager *adb, CompanionApp *companion, ScrcpyManager *scrcpy,
                                   CastRequest request)
{
    const QString serial = request.device.serial;
    if (!co_await companion->isAppInstalled(serial))
        co_return;
    co_await adb->isProcessRunning(serial, QStringLiteral("com.tessvane.master"));
    co_await adb->isProcessRunning(serial, QStringLiteral("com.tessvane.core:i"));
    if (request.mode == CastMode::Dex && request.settings.resolution < 1) {
        co_await adb->runShellCommand(serial, QStringLiteral("wm size"));
        co_await adb->runShellCommand(serial, QStringLiteral("wm density"));
    }
    const QStringList arguments{QStringLiteral("--max-size"), QStringLiteral("1920")};
    co_await scrcpy->startScrcpy(serial, arguments);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

template <typename Press> double timePresses(const Press &press)
{
    QList<double> times;
    for (int i = 0; i < presses; ++i) {
        QElapsedTimer timer;
        timer.start();
        press();
        times << double(timer.nsecsElapsed()) / 1e6;
    }
    return median(times);
}
} // namespace

int main(int argc, char *argv[])
{
    const QString tool = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    if (tool == QStringLiteral("adb") || tool == QStringLiteral("scrcpy")) {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return standIn(tool, args);
    }

    QCoreApplication app(argc, argv);
    const int delay = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    qputenv("BENCH_PRESS_DELAY_MS", QByteArray::number(delay));
    QTemporaryDir dir;
    // No log file is written: the log stays off without one in this home.
    qputenv("HOME", dir.path().toLocal8Bit());
    for (const char *name : {"adb", "scrcpy"})
        QFile::link(QCoreApplication::applicationFilePath(),
                    dir.filePath(QString::fromLatin1(name)));

    ADBManager adb;
    CompanionApp companion(&adb);
    adb.adbPath = dir.filePath(QStringLiteral("adb"));
    ScrcpyManager scrcpy;
    scrcpy.scrcpyPath = dir.filePath(QStringLiteral("scrcpy"));

    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(scrcpy.ensureReady());
    std::printf("asking scrcpy's version (what the first press used to wait for): %.1f ms\n",
                double(timer.nsecsElapsed()) / 1e6);

    std::printf("press to scrcpy started, every adb call %d ms, median of %d presses:\n", delay,
                presses);
    for (const CastMode mode : {CastMode::ScreenCast, CastMode::Dex}) {
        CastRequest request;
        request.device =
            ConnectInfo{QStringLiteral("R58M123ABC"), true, QStringLiteral("SM_A525F"), true};
        request.mode = mode;
        if (mode == CastMode::Dex)
            request.settings.resolution = 0; // "Max": the phone's display size is asked too
        request.windowSize = [] { return QSize(1200, 680); };
        const double before = timePresses(
            [&] { QCoro::waitFor(pressOneAfterAnother(&adb, &companion, &scrcpy, request)); });
        const double now =
            timePresses([&] { QCoro::waitFor(runCast(&adb, &companion, &scrcpy, request)); });
        std::printf("  %-22s one after another %7.1f ms (%.1f calls)   at once %7.1f ms (%.1f "
                    "calls)\n",
                    mode == CastMode::Dex ? "Dex at Max:" : "screen cast:", before,
                    before / std::max(delay, 1), now, now / std::max(delay, 1));
    }
    stopRunningProcesses();
    return 0;
}
