#pragma once

#include "utils/platform.h"

#include <QString>

// Where the bundled tools are: under the working directory at start, not beside the executable.
// Composed once by start-up, which hands the paths to ADBManager and ScrcpyManager.
class FileManager {
public:
    explicit FileManager(Platform platform = hostPlatform()) : _platform(platform) {}

    // The working directory is taken as the platform reports it and the rest is appended with
    // forward slashes; nothing is normalised or checked for existence.
    QString setupADB() const;
    QString setupScrcpy() const;

    // The folder the build lays the packaged assets into, under "data".
    static QString assetFolderName() { return QStringLiteral("pelmora_assets"); }

private:
    QString toolPath(const QString &toolFolder, const QString &tool) const;
    Platform _platform;
};
