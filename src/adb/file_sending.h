#pragma once

#include "utils/process_runner.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// What becomes of one file handed to a phone: an APK is installed, anything else (a folder
// too) is copied into the phone's Download folder.
enum class SendAction { Install, Push };

// How one file of a queue ended.
struct SendOutcome {
    enum class Result {
        Done,
        Failed, // adb ran and said no; reason holds its own words
        NotSent // stopped by the person, or never tried because the phone had gone
    };
    QString path;
    SendAction action = SendAction::Push;
    Result result = Result::NotSent;
    QString reason;

    bool operator==(const SendOutcome &other) const = default;
};

Q_DECLARE_METATYPE(SendOutcome)
Q_DECLARE_METATYPE(QList<SendOutcome>)

// Where pushed files land on the phone.
inline constexpr auto kPhoneDownloadFolder = "/sdcard/Download/";

// ".apk" in any case installs, unless it is the name of a folder, which adb install refuses.
SendAction sendActionFor(const QString &path, bool isFolder);

// The name a person knows the file or folder by: its last path element.
QString sentName(const QString &path);

// `-s <serial> install -r <path>` or `-s <serial> push <path> /sdcard/Download/`.
QStringList sendArguments(const QString &serial, const QString &path, SendAction action);

// adb's own reason for a failed send, or a null string when the send worked.
QString sendFailure(SendAction action, const ProcessResult &run);

// Whether a reason says the phone is no longer there, so the files after it need not be tried.
bool phoneWentAway(const QString &reason);

// Whether a phone in this `adb devices` state can be sent files: only a phone that allowed this
// computer and is online ("device"); not unauthorized, offline, recovery, bootloader, ...
bool canTakeFiles(const QString &deviceState);
