#include "key_value_store.h"

#include "utils/logger.h"
#include "utils/platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

KeyValueStore::KeyValueStore(const QString &filePath, QObject *parent, const QString &name)
    : QObject(parent), _filePath(filePath), _name(name), _writer(new QThreadPool(this))
{
    // One thread keeps the writes in the order they were queued; with two, an older snapshot could
    // be renamed over a newer one.
    _writer->setMaxThreadCount(1);
    load();
}

KeyValueStore::~KeyValueStore()
{
    waitForFlush();
}

QString KeyValueStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Pelmora/settings.json");
}

void KeyValueStore::load()
{
    QFile file(_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside(QStringLiteral("it could not be read: ") + file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // A blank file holds nothing worth keeping, so it counts as an empty store and is not moved
    // aside.
    if (bytes.trimmed().isEmpty())
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (document.isObject()) {
        _data = document.object();
        return;
    }
    // Valid JSON of another kind, such as [1, 2], parses without an error and has no error text,
    // hence the fixed wording.
    keepAside(QStringLiteral("it is not a JSON object (%1)")
                  .arg(error.error == QJsonParseError::NoError ? QStringLiteral("not an object")
                                                               : error.errorString()));
}

// Never overwrite what we cannot read: the user may still want it back. The kept name carries
// the time to the millisecond and a number when even that is taken, so several bad files in a
// row (a crash loop) are all kept.
void KeyValueStore::keepAside(const QString &reason)
{
    const QString stem =
        _filePath + QStringLiteral(".unreadable-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString aside = stem;
    // exists() follows links and reports a dangling one as absent, so links are tested separately.
    // Names run stem, stem-2, stem-3.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + u'-' + QString::number(n);
    QFile file(_filePath);
    if (file.rename(aside)) {
        debugPrint(QStringLiteral("%1 is unusable, starting empty: %2; kept as %3")
                       .arg(_name, reason, aside));
        return;
    }
    // From here scheduleFlush returns early, so no write is ever queued for this path.
    _memoryOnly = true;
    debugPrint(QStringLiteral("%1 is unusable (%2) and could not be moved aside (%3); "
                              "changes are kept in memory only for this run so that %4 is not "
                              "overwritten")
                   .arg(_name, reason, file.errorString(), _filePath));
}

QJsonValue KeyValueStore::read(const QString &key) const
{
    // Folding null into undefined lets has() and the typed reads treat a cleared key like one that
    // was never written.
    const QJsonValue value = _data.value(key);
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
}

bool KeyValueStore::has(const QString &key) const
{
    return !read(key).isUndefined();
}

bool KeyValueStore::readBool(const QString &key, bool fallback) const
{
    const QJsonValue value = read(key);
    return value.isBool() ? value.toBool() : fallback;
}

double KeyValueStore::readNumber(const QString &key, double fallback) const
{
    const QJsonValue value = read(key);
    return value.isDouble() ? value.toDouble() : fallback;
}

std::optional<QString> KeyValueStore::readText(const QString &key) const
{
    const QJsonValue value = read(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

void KeyValueStore::write(const QString &key, const QJsonValue &value)
{
    // Inserting an undefined value would remove the key from the object; null keeps it in the
    // file, and both read back the same.
    _data.insert(key, value.isUndefined() ? QJsonValue(QJsonValue::Null) : value);
    scheduleFlush();
    // Memory is already updated and the flush queued, so a directly connected slot reads the new
    // value, and a write it makes joins the same flush.
    Q_EMIT changed(key);
}

void KeyValueStore::erase()
{
    _data = QJsonObject();
    scheduleFlush();
    // The empty key stands for the whole store: listeners cannot match it to one setting.
    Q_EMIT changed(QString());
}

void KeyValueStore::scheduleFlush()
{
    // Changes made in one turn of the event loop go to disk as one write.
    if (_flushScheduled || _memoryOnly)
        return;
    _flushScheduled = true;
    QTimer::singleShot(0, this, [this] { flushNow(); });
}

void KeyValueStore::flushNow()
{
    // waitForFlush may have taken this flush before the timer fired; the late timer then finds
    // nothing to do.
    if (!_flushScheduled)
        return;
    _flushScheduled = false;
    // The task gets copies and touches no member, so _data can go on changing while the pool
    // thread writes.
    const QByteArray bytes = QJsonDocument(_data).toJson(QJsonDocument::Indented);
    const QString path = _filePath;
    const QString name = _name;
    _writer->start([path, bytes, name] {
        // QSaveFile does not create missing folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Written beside the file and renamed over it: a crash mid-write leaves the old file
        // whole. On Windows a reader can make the rename fail for a moment.
        const int attempts = fileReplaceAttempts(hostPlatform());
        QString error;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (attempt > 0)
                QThread::msleep(20); // the writer's own thread, never the UI's
            QSaveFile file(path);
            // A short write skips commit, and the QSaveFile then discards its temporary file,
            // leaving the old one in place.
            if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                file.commit())
                return;
            error = file.errorString();
        }
        // Failure is only logged. The values stay in memory, and the next change writes the whole
        // object again.
        Logger::log(name + QStringLiteral(" could not be written: ") + error);
    });
}

void KeyValueStore::waitForFlush()
{
    // Queue first, then wait: in the other order a pending change would still be unwritten on
    // return.
    flushNow();
    _writer->waitForDone();
}
