#pragma once

#include "adb/adb_output.h"
#include "adb/connect_info.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <QCoroTask>

class ADBManager;

// One screenshot of a phone: where it was saved, or why not.
struct ScreenshotResult {
    enum Status { Saved, NoPicture, NotWritten };
    Status status = NoPicture;
    QString file;          // Saved: the PNG written
    ScreenCapture capture; // NoPicture: what adb handed over instead
    QString reason;        // NotWritten: why the file could not be written
};

// Asks the phone for its screen and writes the PNG, whole or not at all, to
// "<folder>/<model>-<yyyyMMdd-HHmmss>.png" (a suffix when the name is taken). The folder is
// created when missing. Nothing is written when the phone sent no PNG.
QCoro::Task<ScreenshotResult> takeScreenshot(QPointer<ADBManager> adb, ConnectInfo device,
                                             QString folder, QDateTime when);

// The writing half: the bytes to a fresh file in the folder, atomically.
ScreenshotResult saveScreenshot(const QByteArray &png, const QString &folder, const QString &model,
                                const QDateTime &when);
