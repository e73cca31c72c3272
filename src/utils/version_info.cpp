/*
 * Works out the version to show: current() reads the running program's own version resource, and
 * versionInfoFor() lays it over the compiled-in values. A failed read ends as an empty optional,
 * which leaves the compiled-in version in place.
 */
#include "version_info.h"

#include <QCoreApplication>
#include <QDir>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#include <vector>
#endif

VersionInfo VersionInfo::current()
{
    return versionInfoFor(hostPlatform(), compiledIn(),
                          readFileVersion(QCoreApplication::applicationFilePath()));
}

std::optional<FileVersion> readFileVersion(const QString &programPath)
{
#ifdef Q_OS_WIN
    const std::wstring file = QDir::toNativeSeparators(programPath).toStdWString();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return std::nullopt;
    // Will point into `data`, so the numbers must be copied out before that buffer goes.
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != VS_FFI_SIGNATURE)
        return std::nullopt;
    // Each 32-bit half packs two numbers, high word first: dwFileVersionMS 0x00010002 gives major
    // 1, minor 2.
    return FileVersion{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                       HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
#else
    Q_UNUSED(programPath);
    return std::nullopt;
#endif
}

VersionInfo versionInfoFor(Platform platform, const VersionInfo &compiledIn,
                           const std::optional<FileVersion> &resource)
{
    if (platform != Platform::Windows || !resource)
        return compiledIn;
    VersionInfo info = compiledIn;
    info.versionName = QStringLiteral("%1.%2.%3")
                           .arg(resource->majorVersion)
                           .arg(resource->minorVersion)
                           .arg(resource->patchVersion);
    info.buildNumber = QString::number(resource->buildNumber);
    return info;
}
