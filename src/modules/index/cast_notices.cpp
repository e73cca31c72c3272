/*
 * Turns the results of casts, recordings and screenshots into translated notices. The functions
 * keep no state and show nothing themselves; the caller passes the result on to whatever displays
 * it. Texts are translated when a notice is built, so one already built keeps its language. Paths
 * get the platform's separators in the message only, while openPath keeps Qt's forward slashes.
 */
#include "cast_notices.h"

#include "adb/screenshot.h"
#include "message/message.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/scrcpy_output.h"

#include <QDir>
#include <QFileInfo>

std::optional<HomeNotice> castNotice(CastOutcome outcome, bool mouseNotice, const QString &model,
                                     const ScrcpyReadiness &readiness)
{
    switch (outcome) {
    case CastOutcome::Started:
        if (!mouseNotice)
            return std::nullopt;
        return HomeNotice{trKey("Mouse"),
                          trKey("Please [Win] key on your keyboard release your mouse")};
    // `found` fills either text: the place where scrcpy was looked for when it is missing,
    // otherwise what was found there.
    case CastOutcome::ScrcpyNotReady:
        return HomeNotice{
            trKey("Screen cast failed"),
            readiness.status == ScrcpyReadiness::Missing
                ? trKey("scrcpy was not found at %1").arg(readiness.found)
                : trKey("scrcpy 3.0 or later is needed to cast; found %1").arg(readiness.found)};
    case CastOutcome::PhoneSilent:
        return HomeNotice{
            trKey("Phone not answering"),
            trKey("%1 does not answer. Check its cable or Wi-Fi, then try again").arg(model)};
    case CastOutcome::AppMissing:
        return HomeNotice{trKey("Pelmora App not found"),
                          trKey("Please install the Pelmora App to your phone")};
    // Named one by one without a default, so a compiler that checks enum switches can point out a
    // new outcome that has no notice.
    case CastOutcome::NoBridge:
    case CastOutcome::RecordingRefused:
        break;
    }
    return std::nullopt;
}

HomeNotice recordingRefusedNotice(const QString &folder)
{
    return {trKey("Recording not possible"),
            trKey("Recordings cannot be saved in %1").arg(QDir::toNativeSeparators(folder))};
}

HomeNotice recordingEndedNotice(const QString &file, const QString &reason, bool saved)
{
    // An empty reason still gives the person a text. The file name is not used in this case.
    if (!saved)
        return {trKey("Recording not saved"),
                reason.isEmpty() ? trKey("scrcpy wrote no video") : reason};
    // The button opens the folder that holds the recording: /videos/a.mp4 gives /videos.
    return {trKey("Recording saved"), trKey("Saved to %1").arg(QDir::toNativeSeparators(file)),
            trKey("Open folder"), QFileInfo(file).absolutePath()};
}

HomeNotice screenshotNotice(const ScreenshotResult &result)
{
    switch (result.status) {
    case ScreenshotResult::Saved:
        // Unlike a recording's notice, the button here opens the file itself.
        return {trKey("Screenshot saved"),
                trKey("Saved to %1").arg(QDir::toNativeSeparators(result.file)), trKey("Open"),
                result.file};
    case ScreenshotResult::NotWritten:
        return {trKey("Screenshot failed"), result.reason};
    // Leaves the switch, so that the status of the capture decides the reason below.
    case ScreenshotResult::NoPicture:
        break;
    }
    const ScreenCapture &capture = result.capture;
    // The capture's own detail is the default; an empty answer and a time-out replace it with a
    // translated text.
    QString reason = capture.detail;
    if (capture.status == ScreenCapture::Empty)
        reason = trKey("The phone sent no picture");
    else if (capture.status == ScreenCapture::TimedOut)
        reason = trKey("The phone did not answer in time");
    return {trKey("Screenshot failed"), reason};
}
