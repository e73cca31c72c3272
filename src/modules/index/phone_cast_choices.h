#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQmlIntegration>

class PhoneCastSettings;
struct CastSettings;

// The cast-settings dialog's own settings for the phone whose dialog is open: the switch that
// gives the phone cast settings of its own, and those values, each change stored at once.
// Labels are the settings page's: the resolution's ("1080P"), the audio source's English one,
// the orientation's degrees as chosen.
class PhoneCastChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the home screen's controller")
    Q_PROPERTY(QString serial READ serial WRITE setSerial NOTIFY valuesChanged)
    Q_PROPERTY(bool own READ own WRITE setOwn NOTIFY valuesChanged)
    Q_PROPERTY(QString resolution READ resolution WRITE setResolution NOTIFY valuesChanged)
    Q_PROPERTY(double bitrate READ bitrate WRITE setBitrate NOTIFY valuesChanged)
    Q_PROPERTY(double fps READ fps WRITE setFps NOTIFY valuesChanged)
    Q_PROPERTY(
        QVariant lockOrientation READ lockOrientation WRITE setLockOrientation NOTIFY valuesChanged)
    Q_PROPERTY(QString audioSource READ audioSource WRITE setAudioSource NOTIFY valuesChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen WRITE setFullScreen NOTIFY valuesChanged)
    Q_PROPERTY(bool keepScreenOn READ keepScreenOn WRITE setKeepScreenOn NOTIFY valuesChanged)
    Q_PROPERTY(QStringList resolutionLabels READ resolutionLabels CONSTANT)
    Q_PROPERTY(QStringList audioSourceOptions READ audioSourceOptions CONSTANT)
public:
    explicit PhoneCastChoices(PhoneCastSettings *settings, QObject *parent = nullptr);

    // The phone whose dialog is open.
    QString serial() const { return _serial; }
    void setSerial(const QString &serial);

    bool own() const;
    void setOwn(bool on);

    QString resolution() const;
    void setResolution(const QString &label);
    double bitrate() const;
    void setBitrate(double bitrate);
    double fps() const;
    void setFps(double fps);
    // Null while none was chosen (the dropdown shows its hint), as on the settings page.
    QVariant lockOrientation() const;
    void setLockOrientation(const QVariant &degrees);
    QString audioSource() const;
    void setAudioSource(const QString &label);
    bool fullScreen() const;
    void setFullScreen(bool on);
    bool keepScreenOn() const;
    void setKeepScreenOn(bool on);

    QStringList resolutionLabels() const;
    QStringList audioSourceOptions() const;

Q_SIGNALS:
    void valuesChanged();

private:
    CastSettings values() const;
    // Changes one value of the open phone's own settings and stores them.
    template <class Change> void change(Change &&apply);

    PhoneCastSettings *_settings;
    QString _serial;
};
