#pragma once

#include "scrcpy/cast_arguments.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

class KeyValueStore;

// The casts' recording files: the folder a cast records to and whether it can be written, a
// fresh name per cast, and what is left of a file once scrcpy has ended.
class CastRecordings {
public:
    explicit CastRecordings(KeyValueStore *store) : _store(store) {}

    // The folder a cast in `mode` records to, from the stored settings; none when it records
    // nothing.
    std::optional<QString> folderFor(CastMode mode) const;
    // True, logged, when a cast in `mode` would record to a folder that cannot be written.
    bool refused(CastMode mode) const;
    // A file in `folder` for a cast of `model` started `when`, never one handed out before in
    // this run nor one that exists.
    QString freshFile(const QString &folder, const QString &model, const QDateTime &when);
    // The file of a cast started again after its phone came back: beside the earlier one, which
    // stays. None, logged, when that folder cannot be written any more.
    std::optional<QString> resumedFile(const QString &earlier, const QString &model,
                                       const QDateTime &when);
    // Whether scrcpy left a video in `file`; an empty file is removed. Logged either way, with
    // scrcpy's `reason` when there is no video.
    bool keepIfWritten(const QString &file, const QString &reason);

private:
    KeyValueStore *_store;
    // scrcpy creates its file a moment after the start, so two casts started within one second
    // must not be given the same name.
    QSet<QString> _handedOut;
};
