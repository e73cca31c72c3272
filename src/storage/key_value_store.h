#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <optional>

class QThreadPool;

// The application's persistent key-value store: one JSON object in one file, read whole at
// start. Reads come from memory; a write changes memory at once and the file follows in the
// background, whole object at a time, one write after another.
class KeyValueStore : public QObject {
    Q_OBJECT
public:
    // `name` is how messages about the file call it ("Settings file").
    explicit KeyValueStore(const QString &filePath, QObject *parent = nullptr,
                           const QString &name = QStringLiteral("Settings file"));
    ~KeyValueStore() override;

    // <Documents>/Pelmora/settings.json
    static QString defaultFilePath();

    QString filePath() const { return _filePath; }

    // Absent and null both read as an undefined value.
    QJsonValue read(const QString &key) const;
    bool has(const QString &key) const;
    // Typed reads: a value of another type (a hand-edited file) reads as absent.
    bool readBool(const QString &key, bool fallback) const;
    double readNumber(const QString &key, double fallback) const;
    std::optional<QString> readText(const QString &key) const;
    void write(const QString &key, const QJsonValue &value);
    void erase();
    QJsonObject snapshot() const { return _data; }

    // Blocks until the file holds everything written so far (tests, shutdown).
    void waitForFlush();

    // True when the file on disk could be neither read nor moved aside: writes then stay in
    // memory for this run so that the file is never overwritten.
    bool isMemoryOnly() const { return _memoryOnly; }

Q_SIGNALS:
    void changed(const QString &key);

private:
    void load();
    void keepAside(const QString &reason);
    void scheduleFlush();
    void flushNow();

    QString _filePath;
    QString _name;
    QJsonObject _data;
    QThreadPool *_writer;
    bool _flushScheduled = false;
    bool _memoryOnly = false;
};
