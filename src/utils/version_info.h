#pragma once

#include <QString>

// What the application knows about itself, read once at start-up.
struct VersionInfo {
    QString appName;
    QString versionName;
    QString buildNumber;

    static VersionInfo current();
};
