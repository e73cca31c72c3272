#pragma once

#include "adb/file_sending.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

class ADBManager;
class QProcess;

// Where one phone's queue is.
struct SendProgress {
    int index = 0; // the file being sent, counted from 0
    int count = 0;
    QString name; // its name without the folder
};

// Files and APKs to phones: one queue per phone, its files sent one after another in the order
// given, with no time limit (a large file takes as long as it takes). Several phones may have a
// queue at once. Every adb command is logged as the program's other adb commands are.
class FileSender : public QObject {
    Q_OBJECT
public:
    // The adb path is read from `adb` when a queue starts.
    explicit FileSender(const ADBManager &adb, QObject *parent = nullptr);
    // Ends the adb children still sending (each one only); no finished signal follows.
    ~FileSender() override;

    // Starts sending `paths` to the phone once the event loop runs; its signals come after
    // this returns. False, and nothing runs, when the list is empty or that phone's earlier
    // queue is still going.
    bool send(const QString &serial, const QStringList &paths);
    // Ends the adb child sending to that phone now (that child only) and sends nothing more;
    // finished follows, with the file being sent and the rest as not sent.
    void stop(const QString &serial);

    bool isSending(const QString &serial) const;
    std::optional<SendProgress> progress(const QString &serial) const;

Q_SIGNALS:
    // A file of the phone's queue is starting.
    void progressChanged(const QString &serial, int index, int count, const QString &name);
    // The queue is over: one outcome per file, in the order given.
    void finished(const QString &serial, const QList<SendOutcome> &outcomes);

private:
    struct Queue {
        QStringList paths;
        QString adbPath;
        int index = 0;
        bool stopRequested = false;
        QPointer<QProcess> child;
    };
    QCoro::Task<> run(QString serial, std::shared_ptr<Queue> queue);

    const ADBManager &_adb;
    QHash<QString, std::shared_ptr<Queue>> _queues;
};
