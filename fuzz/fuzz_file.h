#pragma once

// The loaders read a file: each input is written to one in a folder of its own, which is
// emptied again after the run (a file that cannot be read is kept aside beside it).

#include "fuzz_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz {

class InputFile {
public:
    explicit InputFile(const QString &name) : _path(folder().filePath(name)) {}
    ~InputFile()
    {
        QDir dir(folder().path());
        for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(entry);
    }

    QString write(const QByteArray &bytes) const
    {
        QFile file(_path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
        return _path;
    }
    QString path() const { return _path; }

private:
    static QTemporaryDir &folder()
    {
        static QTemporaryDir dir;
        FUZZ_CHECK(dir.isValid());
        return dir;
    }

    QString _path;
};

} // namespace fuzz
