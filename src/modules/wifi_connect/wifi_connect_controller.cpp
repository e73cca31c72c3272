#include "wifi_connect_controller.h"

#include "message/message.h"
#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"
#include "router/router.h"
#include "utils/app_messenger.h"
#include "utils/display_wake_lock.h"
#include "utils/logger.h"

#include <QAudioOutput>
#include <QGuiApplication>
#include <QMediaPlayer>

WifiConnectController::WifiConnectController(const QVariantMap &arguments, QObject *parent)
    : Controller(parent), _arguments(arguments), _player(new QMediaPlayer(this)),
      _audioOutput(new QAudioOutput(this)), _wakeLock(new DisplayWakeLock(this))
{
    if (ServiceRegistry *registry = ServiceRegistry::instance()) {
        _indexController = registry->find<IndexController>();
        _settingsController = registry->find<SettingsController>();
    }
    _player->setAudioOutput(_audioOutput);
    QObject::connect(_player, &QMediaPlayer::playbackStateChanged, this,
                     [this](QMediaPlayer::PlaybackState state) {
                         _wakeLock->setHeld(state == QMediaPlayer::PlayingState);
                     });
    // Paused for good when the application is put away; the user restarts it with a method tab.
    QObject::connect(
        qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) {
            if ((state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) &&
                _player->playbackState() == QMediaPlayer::PlayingState)
                _player->pause();
        });
}

WifiConnectController::~WifiConnectController() = default;

void WifiConnectController::onInit()
{
    const QVariant device = _arguments.value(QStringLiteral("device"));
    if (device.metaType() == QMetaType::fromType<ConnectInfo>()) {
        _device = device.value<ConnectInfo>();
        const QString address =
            _indexController ? _indexController->deviceIp(_device->serial) : QString();
        if (!address.isEmpty())
            setIpAddress(address);
    }
    _loadVideo(_selectedMethod);
}

void WifiConnectController::onClose()
{
    _player->stop();
    _wakeLock->setHeld(false);
}

void WifiConnectController::setIpAddress(const QString &text)
{
    if (_ipAddress == text)
        return;
    _ipAddress = text;
    Q_EMIT ipAddressChanged();
}

void WifiConnectController::setPort(const QString &text)
{
    if (_port == text)
        return;
    _port = text;
    Q_EMIT portChanged();
}

bool WifiConnectController::isKeepingDisplayAwake() const
{
    return _wakeLock->isHeld();
}

QCoro::Task<> WifiConnectController::connect()
{
    const QString address = _ipAddress.trimmed();
    const QString port = _port.trimmed();
    if (address.isEmpty() || port.isEmpty())
        co_return;
    Logger::log(trKey("Connecting to ") + address + u':' + port);
    QPointer<IndexController> index = _indexController;
    if (!index)
        co_return;
    const std::optional<QString> serial =
        _device ? std::optional<QString>(_device->serial) : std::nullopt;
    QPointer<WifiConnectController> self(this);
    const AdbConnection result = co_await index->connectWifi(address, port, serial);
    // A failure keeps the screen, so the address can be corrected; adb's own words say why.
    if (!result.succeeded()) {
        showAppSnackBar(trKey("Connection failed"), result.message);
        co_return;
    }
    // Gone means the screen was closed meanwhile: nothing left to close.
    if (!self)
        co_return;
    if (Router *router = Router::instance())
        router->back();
}

QCoro::QmlTask WifiConnectController::connectTask()
{
    return connect();
}

void WifiConnectController::selectMethod(int method)
{
    if (method == _selectedMethod)
        return;
    _selectedMethod = method;
    Q_EMIT selectedMethodChanged();
    _loadVideo(method);
}

QUrl WifiConnectController::videoUrl(int method, const QString &languageCode)
{
    const QString language =
        languageCode.startsWith(QStringLiteral("zh")) ? QStringLiteral("zh") : QStringLiteral("en");
    return QUrl(QStringLiteral("qrc:/Pelmora/assets/raw/wifi_connect_tutorial_%1_%2.mp4")
                    .arg(method)
                    .arg(language));
}

void WifiConnectController::_loadVideo(int method)
{
    const QString language =
        _settingsController ? _settingsController->languageCode() : QStringLiteral("en");
    // setSource stops what played before, so the new video starts from its beginning.
    _player->setSource(videoUrl(method, language));
    _player->setLoops(QMediaPlayer::Infinite);
    _player->play();
}
