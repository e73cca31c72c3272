#include "send_notice.h"

#include "message/message.h"

#include <QStringList>

namespace {

// A notice has room for two to four lines: a long list shows its first names and a count.
constexpr qsizetype kNamesShown = 3;

QString names(const QStringList &all)
{
    // Chinese lists its names with "、".
    const QString separator = trKey(", ");
    if (all.size() <= kNamesShown)
        return all.join(separator);
    // One arg() call, so that a "%2" in a file name stays as it is.
    return trKey("%1 and %2 more")
        .arg(all.mid(0, kNamesShown).join(separator), QString::number(all.size() - kNamesShown));
}

QStringList namesOf(const QList<SendOutcome> &outcomes, SendOutcome::Result result,
                    SendAction action)
{
    QStringList found;
    for (const SendOutcome &outcome : outcomes) {
        if (outcome.result == result && outcome.action == action)
            found << sentName(outcome.path);
    }
    return found;
}

// Failures of one kind with the same reason share a line: a phone that went away says so once.
QStringList failureLines(const QList<SendOutcome> &outcomes)
{
    QList<QPair<SendAction, QString>> groups;
    for (const SendOutcome &outcome : outcomes) {
        const QPair<SendAction, QString> group{outcome.action, outcome.reason};
        if (outcome.result == SendOutcome::Result::Failed && !groups.contains(group))
            groups << group;
    }
    QStringList lines;
    for (const auto &[action, reason] : std::as_const(groups)) {
        QStringList failed;
        for (const SendOutcome &outcome : outcomes) {
            if (outcome.result == SendOutcome::Result::Failed && outcome.action == action &&
                outcome.reason == reason)
                failed << sentName(outcome.path);
        }
        lines << (action == SendAction::Install ? trKey("%1 not installed: %2")
                                                : trKey("%1 not copied: %2"))
                     .arg(names(failed), reason);
    }
    return lines;
}

} // namespace

SendNotice sendNotice(const QString &model, const QList<SendOutcome> &outcomes)
{
    if (outcomes.isEmpty())
        return {};
    qsizetype done = 0;
    qsizetype failed = 0;
    QStringList notSent;
    for (const SendOutcome &outcome : outcomes) {
        if (outcome.result == SendOutcome::Result::Done)
            ++done;
        else if (outcome.result == SendOutcome::Result::Failed)
            ++failed;
        else
            notSent << sentName(outcome.path);
    }

    QStringList lines;
    const QStringList installed = namesOf(outcomes, SendOutcome::Result::Done, SendAction::Install);
    if (!installed.isEmpty())
        lines << trKey("Installed: %1").arg(names(installed));
    const QStringList copied = namesOf(outcomes, SendOutcome::Result::Done, SendAction::Push);
    if (!copied.isEmpty())
        lines << trKey("Copied to Download: %1").arg(names(copied));
    lines << failureLines(outcomes);
    if (!notSent.isEmpty())
        lines << trKey("Not sent: %1").arg(names(notSent));

    QString title;
    if (done == outcomes.size())
        title = trKey("Sent to %1");
    else if (failed == 0) // only a stop leaves files unsent without a failure before them
        title = trKey("Sending to %1 stopped");
    else if (done > 0)
        title = trKey("Partly sent to %1");
    else
        title = trKey("Nothing sent to %1");
    return {title.arg(model), lines.join(u'\n')};
}
