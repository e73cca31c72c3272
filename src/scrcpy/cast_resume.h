#pragma once

#include "scrcpy/cast_arguments.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A cast whose phone went away (scrcpy's exit code 2), waiting for the phone to come back.
struct PendingResume {
    CastJob job;
    QElapsedTimer since;
    // The listing showed the phone gone or offline after the cast ended. A cast that ended with
    // 2 while its phone stayed listed would only end the same way again.
    bool dropSeen = false;
};

// The casts to start again when their phones are back within the window.
class CastResumes {
public:
    int windowMs = 2 * 60 * 1000;

    void castDropped(const CastJob &job);
    // The casts whose phones are usable again; they leave the list, as do the expired ones.
    QList<PendingResume> onListing(const QMap<QString, QString> &states);
    // The phone came back at another port.
    void moved(const QString &from, const QString &to);
    // The person let the phone go (disconnect, forget): its casts stay ended.
    void cancel(const QString &serial);
    bool isEmpty() const { return _pending.isEmpty(); }

private:
    QList<PendingResume> _pending;
};
