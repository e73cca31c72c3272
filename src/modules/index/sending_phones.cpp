/*
 * Hands local files to the sender and mirrors each phone's queue as a progress entry keyed by
 * serial. An accepted send() records the phone's model and a first progress entry; the sender's
 * signals then update that entry, and finish() removes it and turns the outcomes into one notice.
 */
#include "sending_phones.h"

#include "adb/device_monitor.h"
#include "adb/file_sender.h"
#include "adb/file_sending.h"
#include "modules/index/send_notice.h"
#include "utils/app_messenger.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

SendingPhones::SendingPhones(FileSender *sender, const DeviceMonitor &monitor,
                             AppMessenger *messenger, QObject *parent)
    : QObject(parent), _sender(sender), _monitor(monitor), _messenger(messenger)
{
    if (!_sender)
        return;
    connect(_sender, &FileSender::progressChanged, this, &SendingPhones::setProgress);
    connect(_sender, &FileSender::finished, this, &SendingPhones::finish);
}

bool SendingPhones::canTake(const QString &serial) const
{
    // A phone takes one queue at a time, so a second send is refused until the first is over.
    return _sender && !_sender->isSending(serial) && canTakeFiles(_monitor.states().value(serial));
}

bool SendingPhones::send(const QString &serial, const QList<QUrl> &urls)
{
    if (!canTake(serial))
        return false;
    QStringList paths;
    for (const QUrl &url : urls) {
        // A folder's URL may end in "/": cleaned, it keeps its own name on the phone.
        if (url.isLocalFile())
            paths << QDir::cleanPath(url.toLocalFile());
    }
    if (!_sender->send(serial, paths))
        return false;
    // The model is kept from the start, so the closing notice can name a phone that has left the
    // device list by then.
    for (const ConnectInfo &device : _monitor.devices()) {
        if (device.serial == serial)
            _models.insert(serial, device.model);
    }
    // One folder is remembered for all phones: after /a/b/c.txt the chooser opens in /a/b.
    _lastFolder = QFileInfo(paths.last()).absolutePath();
    // The row shows the first file at once; the sender starts it from the event loop.
    setProgress(serial, 0, int(paths.size()), sentName(paths.first()));
    return true;
}

void SendingPhones::stop(const QString &serial)
{
    if (_sender)
        _sender->stop(serial);
}

QUrl SendingPhones::chooserFolder() const
{
    if (!_lastFolder.isEmpty())
        return QUrl::fromLocalFile(_lastFolder);
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

void SendingPhones::setProgress(const QString &serial, int index, int count, const QString &name)
{
    // The sender counts from zero and the row from one: index 0 of 3 is shown as position 1.
    _progress.insert(serial, QVariantMap{{QStringLiteral("position"), index + 1},
                                         {QStringLiteral("count"), count},
                                         {QStringLiteral("name"), name}});
    Q_EMIT progressChanged();
}

void SendingPhones::finish(const QString &serial, const QList<SendOutcome> &outcomes)
{
    // Removed before the signal, so that handlers no longer find the finished queue.
    _progress.remove(serial);
    Q_EMIT progressChanged();
    // take() also drops the stored model; empty outcomes give an empty title and therefore no
    // notice.
    const SendNotice notice = sendNotice(_models.take(serial), outcomes);
    if (_messenger && !notice.title.isEmpty())
        _messenger->showAppSnackBar(notice.title, notice.message);
}
