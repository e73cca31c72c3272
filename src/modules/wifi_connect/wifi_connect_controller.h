#pragma once

#include "adb/connect_info.h"
#include "utils/service_registry.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class DisplayWakeLock;
class IndexController;
class QAudioOutput;

class SettingsController;

// Connects adb to a device over the network by address and port, and plays the tutorial video
// of the pairing method the user looks at.
class WifiConnectController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the Wi-Fi connect route")
    Q_PROPERTY(QString ipAddress READ ipAddress WRITE setIpAddress NOTIFY ipAddressChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(int selectedMethod READ selectedMethod NOTIFY selectedMethodChanged)
    Q_PROPERTY(QMediaPlayer *player READ player CONSTANT)
public:
    // arguments: the route's; a ConnectInfo under "device" is the USB device to switch over.
    explicit WifiConnectController(const QVariantMap &arguments, QObject *parent = nullptr);
    ~WifiConnectController() override;

    void onInit() override;
    void onClose() override;

    QString ipAddress() const { return _ipAddress; }
    void setIpAddress(const QString &text);
    QString port() const { return _port; }
    void setPort(const QString &text);
    int selectedMethod() const { return _selectedMethod; }
    std::optional<ConnectInfo> device() const { return _device; }
    QMediaPlayer *player() const { return _player; }
    bool isKeepingDisplayAwake() const;

    // One connection attempt with the trimmed fields; closes the screen afterwards if it is
    // still shown. Does nothing while either field is empty.
    QCoro::Task<> connect();
    Q_INVOKABLE QCoro::QmlTask connectTask();
    Q_INVOKABLE void selectMethod(int method);

    // The packaged tutorial video of a method, in Chinese for either Chinese script, else English.
    static QUrl videoUrl(int method, const QString &languageCode);

Q_SIGNALS:
    void ipAddressChanged();
    void portChanged();
    void selectedMethodChanged();

private:
    void _loadVideo(int method);

    QVariantMap _arguments;
    QPointer<IndexController> _indexController;
    QPointer<SettingsController> _settingsController;
    QString _ipAddress;
    QString _port = QStringLiteral("5555");
    std::optional<ConnectInfo> _device;
    int _selectedMethod = 1;
    QMediaPlayer *_player;
    QAudioOutput *_audioOutput;
    DisplayWakeLock *_wakeLock;
};
