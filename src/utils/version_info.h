#pragma once

#include "utils/platform.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The four numbers of a Windows file version resource: major.minor.patch and the build number.
struct FileVersion {
    quint16 majorVersion = 0;
    quint16 minorVersion = 0;
    quint16 patchVersion = 0;
    quint16 buildNumber = 0;
};

// What the application knows about itself, read once at start-up.
struct VersionInfo {
    QString appName;
    QString versionName;
    QString buildNumber;

    // As the platform reports it for this program (see versionInfoFor).
    static VersionInfo current();
    // The project's version, as this build was configured.
    static VersionInfo compiledIn();
};

// The version resource of a program file (Windows); nothing when the file carries none, and
// nothing on other platforms, whose programs have no such resource.
std::optional<FileVersion> readFileVersion(const QString &programPath);

// The version the program shows. On Windows it is the one the program's file carries, so the
// settings page and Explorer's file properties never disagree; the build number is its fourth
// number. Elsewhere, or for a file without a resource, the compiled-in version.
VersionInfo versionInfoFor(Platform platform, const VersionInfo &compiledIn,
                           const std::optional<FileVersion> &resource);
