#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration>

class AppMessenger;
class DeviceMonitor;
class FileSender;
struct SendOutcome;

// The device rows' file sending: which phone takes files now, the files dropped on a row or
// chosen for it handed to the sender, each phone's progress for its row, and the one notice
// when a phone's queue is over.
class SendingPhones : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the home controller")
    // The phones with a queue going: serial -> {position (counted from 1), count, name}.
    Q_PROPERTY(QVariantMap progress READ progress NOTIFY progressChanged)
public:
    // Without a sender no phone takes files; without a messenger no notice is shown.
    SendingPhones(FileSender *sender, const DeviceMonitor &monitor, AppMessenger *messenger,
                  QObject *parent = nullptr);

    QVariantMap progress() const { return _progress; }
    // Listed as usable (allowed this computer, online) and not sending already.
    Q_INVOKABLE bool canTake(const QString &serial) const;
    // Sends the local files and folders among `urls` in their order (a drop's or the file
    // dialog's). False, and nothing runs, when the phone cannot take them or none is local.
    Q_INVOKABLE bool send(const QString &serial, const QList<QUrl> &urls);
    // Ends the adb child sending to that phone; the files after it are not sent.
    Q_INVOKABLE void stop(const QString &serial);
    // Where the file dialog opens: the folder of the last file sent in this run, at first the
    // Downloads folder (where APKs usually are).
    Q_INVOKABLE QUrl chooserFolder() const;

Q_SIGNALS:
    void progressChanged();

private:
    void setProgress(const QString &serial, int index, int count, const QString &name);
    void finish(const QString &serial, const QList<SendOutcome> &outcomes);

    FileSender *_sender;
    const DeviceMonitor &_monitor;
    AppMessenger *_messenger;
    QVariantMap _progress;
    // The model each queue's notice names, kept from the start: the phone may be gone by then.
    QHash<QString, QString> _models;
    QString _lastFolder;
};
