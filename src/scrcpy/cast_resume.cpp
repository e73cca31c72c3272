#include "cast_resume.h"

#include "utils/logger.h"

void CastResumes::castDropped(const CastJob &job)
{
    PendingResume pending{job, {}, false};
    pending.since.start();
    _pending << pending;
}

QList<PendingResume> CastResumes::onListing(const QMap<QString, QString> &states)
{
    QList<PendingResume> ready;
    for (qsizetype i = 0; i < _pending.size();) {
        PendingResume &pending = _pending[i];
        const bool usable = states.value(pending.job.serial) == QStringLiteral("device");
        if (pending.since.elapsed() > windowMs) {
            Logger::log(QStringLiteral("Cast not resumed, the phone did not come back in time: ") +
                        pending.job.serial);
            // Logged first and removed after: pending refers into the list and is invalid once the
            // entry is gone.
            _pending.removeAt(i);
            continue;
        }
        if (!usable) {
            pending.dropSeen = true;
        } else if (pending.dropSeen) {
            ready << _pending.takeAt(i);
            continue;
        }
        // Advance only past an entry that stays; a removal already brings the next one to index i.
        ++i;
    }
    return ready;
}

void CastResumes::moved(const QString &from, const QString &to)
{
    for (PendingResume &pending : _pending) {
        if (pending.job.serial == from)
            pending.job.serial = to;
    }
}

void CastResumes::cancel(const QString &serial)
{
    _pending.removeIf([&](const PendingResume &pending) { return pending.job.serial == serial; });
}
