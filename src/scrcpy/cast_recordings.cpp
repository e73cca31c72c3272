#include "cast_recordings.h"

#include "scrcpy/cast_settings.h"
#include "storage/key_value_store.h"
#include "utils/file_names.h"
#include "utils/logger.h"

#include <QFile>
#include <QFileInfo>

std::optional<QString> CastRecordings::folderFor(CastMode mode) const
{
    if (mode == CastMode::ControlOnly || !_store)
        return std::nullopt;
    const RecordingSettings recording = RecordingSettings::read(*_store);
    if (!recording.on)
        return std::nullopt;
    return recording.effectiveFolder();
}

bool CastRecordings::refused(CastMode mode) const
{
    const std::optional<QString> folder = folderFor(mode);
    if (!folder)
        return false;
    const QString problem = folderWriteProblem(*folder);
    if (problem.isEmpty())
        return false;
    Logger::log(QStringLiteral("Cast refused, the recording folder is not usable: ") + problem);
    return true;
}

QString CastRecordings::freshFile(const QString &folder, const QString &model,
                                  const QDateTime &when)
{
    const QString file = recordingFile(folder, model, when, [this](const QString &name) {
        return _handedOut.contains(name) || QFile::exists(name);
    });
    _handedOut.insert(file);
    return file;
}

std::optional<QString> CastRecordings::resumedFile(const QString &earlier, const QString &model,
                                                   const QDateTime &when)
{
    const QString folder = QFileInfo(earlier).absolutePath();
    if (const QString problem = folderWriteProblem(folder); !problem.isEmpty()) {
        Logger::log(QStringLiteral("Resumed cast not recorded: ") + problem);
        return std::nullopt;
    }
    return freshFile(folder, model, when);
}

bool CastRecordings::keepIfWritten(const QString &file, const QString &reason)
{
    const QFileInfo info(file);
    if (info.exists() && info.size() > 0) {
        Logger::log(QStringLiteral("Recording saved: ") + file);
        return true;
    }
    // scrcpy opens its file before the first frame: an empty one holds nothing to keep.
    if (info.exists())
        QFile::remove(file);
    Logger::log(QStringLiteral("Recording not saved: ") + file + QStringLiteral(": ") + reason);
    return false;
}
