#pragma once

#include <QString>

#include <optional>

struct ScreenshotResult;
struct ScrcpyReadiness;
enum class CastOutcome;

// A notice of the home screen: translated texts, and for one with a button, the file or folder
// that the button opens.
struct HomeNotice {
    QString title;
    QString message;
    QString actionText;
    QString openPath;

    bool operator==(const HomeNotice &) const = default;
};

// What the person is told about a cast once its flow has answered. `mouseNotice`: the cast takes
// the mouse (not a control-only cast, with the mouse setting on); `model` names the phone;
// `readiness` is what scrcpy was found to be. Nothing for a cast that needs no word, and for a
// refused recording, whose notice needs the folder (recordingRefusedNotice).
std::optional<HomeNotice> castNotice(CastOutcome outcome, bool mouseNotice, const QString &model,
                                     const ScrcpyReadiness &readiness);

// The recording folder of the cast cannot be written.
HomeNotice recordingRefusedNotice(const QString &folder);
// A recording has ended: where it was saved, with a button to open its folder, or why not.
HomeNotice recordingEndedNotice(const QString &file, const QString &reason, bool saved);
// A screenshot: where it was saved, with a button to open it, or why not.
HomeNotice screenshotNotice(const ScreenshotResult &result);
