#pragma once

#include "adb/file_sending.h"

#include <QList>
#include <QString>

// The one notice shown when a phone's queue of files is over.
struct SendNotice {
    QString title;
    QString message; // one line per kind of result, each failure with adb's own reason

    bool operator==(const SendNotice &other) const = default;
};

// What went where on the phone called `model`; empty when there was nothing to send.
SendNotice sendNotice(const QString &model, const QList<SendOutcome> &outcomes);
