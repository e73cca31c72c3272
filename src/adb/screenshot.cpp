/*
 * Fetches a phone's screen from adb in a coroutine and stores the picture as a file. The result
 * starts as NoPicture and keeps adb's answer if no PNG came; otherwise saveScreenshot() replaces
 * it with Saved or NotWritten.
 */
#include "screenshot.h"

#include "adb/adb_manager.h"
#include "utils/file_names.h"
#include "utils/logger.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

ScreenshotResult saveScreenshot(const QByteArray &png, const QString &folder, const QString &model,
                                const QDateTime &when)
{
    ScreenshotResult result;
    // Set first so that the early returns below only have to add a reason.
    result.status = ScreenshotResult::NotWritten;
    if (!QDir().mkpath(folder)) {
        result.reason = QDir::toNativeSeparators(folder) + QStringLiteral(" cannot be created");
        return result;
    }
    const QString file = timestampedFile(folder, model, when, QStringLiteral("png"),
                                         [](const QString &name) { return QFile::exists(name); });
    // Written beside the target and renamed at the end: a half-written picture never shows
    // under the final name.
    QSaveFile out(file);
    // The checks run left to right, so a failed open or a short write never reaches commit(), and
    // QSaveFile then discards its temporary file.
    if (!out.open(QIODevice::WriteOnly) || out.write(png) != png.size() || !out.commit()) {
        result.reason = out.errorString();
        return result;
    }
    result.status = ScreenshotResult::Saved;
    result.file = file;
    return result;
}

// The parameters are taken by value because the coroutine goes on after the caller's arguments may
// be gone.
QCoro::Task<ScreenshotResult> takeScreenshot(QPointer<ADBManager> adb, ConnectInfo device,
                                             QString folder, QDateTime when)
{
    ScreenshotResult result;
    if (!adb) {
        result.capture = {ScreenCapture::NotRun, {}, QStringLiteral("adb is not available")};
        co_return result;
    }
    Logger::log(QStringLiteral("Screenshot of ") + device.model);
    result.capture = co_await adb->captureScreen(device.serial);
    if (result.capture.status != ScreenCapture::Png)
        co_return result;
    // Moved out first, since the next line replaces the whole result; a saved result therefore
    // carries no second copy of the picture.
    const QByteArray png = std::exchange(result.capture.png, {});
    result = saveScreenshot(png, folder, device.model, when);
    if (result.status == ScreenshotResult::Saved)
        Logger::log(QStringLiteral("Screenshot saved: ") + result.file);
    else
        Logger::log(QStringLiteral("Screenshot not saved: ") + result.reason);
    co_return result;
}
