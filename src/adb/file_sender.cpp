/*
 * Sends each phone's files through a coroutine that starts one adb child per file and waits for it
 * before the next. send() enters a Queue under the serial and run() removes it just before
 * finished, so the entry itself marks the phone as busy. stop() and the destructor share that
 * Queue with the coroutine: they set its flag and kill its child, and run() acts on the flag once
 * it resumes.
 */
#include "file_sender.h"

#include "adb/adb_manager.h"
#include "adb/adb_runner.h"
#include "utils/logger.h"
#include "utils/process_runner.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace {

QString labelOf(SendAction action)
{
    return action == SendAction::Install ? QStringLiteral("install") : QStringLiteral("push");
}

} // namespace

FileSender::FileSender(const ADBManager &adb, QObject *parent) : QObject(parent), _adb(adb) {}

FileSender::~FileSender()
{
    // A suspended run() holds its queue by shared_ptr, so it can still read the flag after this
    // object is gone.
    for (const std::shared_ptr<Queue> &queue : std::as_const(_queues)) {
        queue->stopRequested = true;
        if (queue->child)
            queue->child->kill();
    }
}

bool FileSender::send(const QString &serial, const QStringList &paths)
{
    if (paths.isEmpty() || _queues.contains(serial))
        return false;
    auto queue = std::make_shared<Queue>();
    queue->paths = paths;
    // Copied so that the whole queue uses one adb path and run() never reads _adb.
    queue->adbPath = _adb.adbPath;
    _queues.insert(serial, queue);
    // Started from the event loop, so that no signal reaches a listener before send() returns,
    // even when adb cannot be started at all.
    QTimer::singleShot(0, this, [this, serial, queue] { run(serial, queue); });
    return true;
}

void FileSender::stop(const QString &serial)
{
    const std::shared_ptr<Queue> queue = _queues.value(serial);
    if (!queue)
        return;
    // Before the first file there is no child to kill; the flag alone makes run() report every
    // file as NotSent. The entry stays until then, so send() still refuses this phone.
    queue->stopRequested = true;
    if (queue->child)
        queue->child->kill();
}

bool FileSender::isSending(const QString &serial) const
{
    return _queues.contains(serial);
}

std::optional<SendProgress> FileSender::progress(const QString &serial) const
{
    const std::shared_ptr<Queue> queue = _queues.value(serial);
    if (!queue)
        return std::nullopt;
    // The index is always valid: send() refuses empty lists, and run() sets it only to the file at
    // hand.
    return SendProgress{queue->index, int(queue->paths.size()),
                        sentName(queue->paths.at(queue->index))};
}

QCoro::Task<> FileSender::run(QString serial, std::shared_ptr<Queue> queue)
{
    const QPointer<FileSender> self(this);
    const int count = int(queue->paths.size());
    QList<SendOutcome> outcomes;
    for (const QString &path : std::as_const(queue->paths)) {
        if (queue->stopRequested)
            break;
        const SendAction action = sendActionFor(path, QFileInfo(path).isDir());
        // Each completed round adds one outcome, so the size is this file's position.
        queue->index = int(outcomes.size());
        Q_EMIT progressChanged(serial, queue->index, count, sentName(path));
        // A slot may have stopped the queue or ended the sender.
        if (!self || queue->stopRequested)
            break;

        const QStringList args = sendArguments(serial, path, action);
        const QString prefix = QStringLiteral("ADB [") + labelOf(action) + u']';
        Logger::log(AdbRunner::startLine(labelOf(action), args));
        ProcessSpec request;
        request.program = queue->adbPath;
        request.arguments = args;
        request.timeoutMs = 0; // a large file or APK takes as long as it takes
        const ProcessResult result = co_await runProcess(request, &queue->child);

        SendOutcome outcome{path, action, SendOutcome::Result::NotSent, {}};
        // A child that finished by itself just before the stop keeps its real outcome.
        if (queue->stopRequested && result.crashed) {
            Logger::log(prefix + QStringLiteral(" stopped"));
            outcomes << outcome;
            break;
        }
        if (!result.started) {
            Logger::log(prefix + QStringLiteral(" failed: ") + result.errorString);
        } else {
            Logger::log(AdbRunner::endLine(labelOf(action), result.exitCode,
                                           QString::fromUtf8(result.standardOutput),
                                           QString::fromUtf8(result.standardError)));
        }
        outcome.reason = sendFailure(action, result);
        // Null means success; an empty but non-null reason would count as failed.
        outcome.result =
            outcome.reason.isNull() ? SendOutcome::Result::Done : SendOutcome::Result::Failed;
        outcomes << outcome;
        if (!self)
            co_return;
        // Every file after it would fail the same way.
        if (!outcome.reason.isNull() && phoneWentAway(outcome.reason))
            break;
    }
    // A slot of progressChanged may have deleted the sender before the loop broke off.
    if (!self)
        co_return;
    // With three files and the phone gone at the second, outcomes holds two, so only index 2 is
    // added as NotSent.
    for (qsizetype i = outcomes.size(); i < count; ++i) {
        const QString &path = queue->paths.at(i);
        outcomes << SendOutcome{
            path, sendActionFor(path, QFileInfo(path).isDir()), SendOutcome::Result::NotSent, {}};
    }
    // Removed before the signal, so a slot of finished can call send() for the same phone.
    _queues.remove(serial);
    Q_EMIT finished(serial, outcomes);
}
