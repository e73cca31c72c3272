#pragma once

#include <QString>
#include <QVersionNumber>

#include <optional>

// What scrcpy's answers mean, as pure functions of the text it printed.

// `scrcpy --version`: its first line is "scrcpy 3.1 <https://github.com/Genymobile/scrcpy>";
// the version has two or three parts and may carry a suffix ("3.0.2-dirty", "2.4~rc1").
std::optional<QVersionNumber> parseScrcpyVersion(const QString &output);

// Why a cast stopped: the last line that starts with "ERROR:", else the last line printed.
QString castFailureReason(const QString &output);

// The packaged scrcpy as the casts need it: 3.0 or later (--new-display, --start-app and
// --capture-orientation came with it).
struct ScrcpyReadiness {
    enum Status { Ready, Missing, TooOld, Unknown };
    Status status = Unknown;
    QString found; // the version found, or the path that could not be started
    QVersionNumber version;

    // An unreadable version is let through: only what is known to fail stops a cast.
    bool allowsCast() const { return status == Ready || status == Unknown; }
    // scrcpy 4.0 can resize a display it creates to its window (--flex-display). Only a version
    // known to have it gets the option: an older client refuses the whole argument list.
    bool followsWindow() const { return status == Ready && version >= QVersionNumber(4); }
};

ScrcpyReadiness scrcpyReadiness(const std::optional<QVersionNumber> &version);
