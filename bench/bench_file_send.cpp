// Prints what a queue of files costs besides adb's own work: the time per file of a long queue
// whose stand-in adb answers at once (the program starting one child after another), and how
// long a stop takes from the press to the queue's end while a transfer is running.
//
// The stand-in adb is this program itself, started through a symlink named after it.
#include "adb/adb_manager.h"
#include "adb/file_sender.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

int standIn(const QStringList &args)
{
    // A file named "hang..." is a transfer that lasts until it is ended.
    if (args.size() > 3 && QFileInfo(args.at(3)).fileName().startsWith(QStringLiteral("hang")))
        QThread::sleep(600);
    std::printf("%s: 1 file pushed, 0 skipped.\n", qPrintable(args.value(3)));
    return 0;
}

// Runs the queue and returns the milliseconds from `start` to its end.
double timeQueue(FileSender &sender, const QStringList &paths, int stopAfterMs = -1)
{
    QEventLoop loop;
    QObject::connect(&sender, &FileSender::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    if (stopAfterMs >= 0) {
        QTimer::singleShot(stopAfterMs, &sender, [&] {
            timer.start();
            sender.stop(QStringLiteral("R58M"));
        });
    } else {
        timer.start();
    }
    sender.send(QStringLiteral("R58M"), paths);
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() == QStringLiteral("adb")) {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return standIn(args);
    }

    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    QTemporaryDir dir;
    // No log file is written: the log stays off without one in this home.
    qputenv("HOME", dir.path().toLocal8Bit());
    QFile::link(QCoreApplication::applicationFilePath(), dir.filePath(QStringLiteral("adb")));
    ADBManager adb;
    adb.adbPath = dir.filePath(QStringLiteral("adb"));
    FileSender sender(adb);

    QStringList paths;
    for (int i = 0; i < files; ++i)
        paths << dir.filePath(QStringLiteral("photo %1.jpg").arg(i));
    const double queue = timeQueue(sender, paths);
    std::printf("%d files, adb answering at once: %.1f ms, %.2f ms per file\n", files, queue,
                queue / files);

    QList<double> stops;
    for (int i = 0; i < 7; ++i)
        stops << timeQueue(sender, {dir.filePath(QStringLiteral("hang.iso")), paths.first()}, 100);
    std::sort(stops.begin(), stops.end());
    std::printf("stop pressed during a transfer to the queue's end: median %.1f ms of 7 (max "
                "%.1f)\n",
                stops.at(3), stops.last());
    return 0;
}
