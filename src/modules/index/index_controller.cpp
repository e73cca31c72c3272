/*
 * Connects the home screen to the app-wide services. Listings from the monitor move the selection,
 * and apply turns what changed into signals. A button press first passes deviceForAction, which
 * either gives a usable phone or tells the person why there is none; casts and screenshots then
 * run as coroutines that are counted as busy until they end, and their results come back as
 * notices. The monitor, the reconnector, the cast sessions and the live settings must exist, while
 * the companion, the window and the router are checked before use.
 */
#include "index_controller.h"

#include "adb/adb_manager.h"
#include "adb/adb_shutdown.h"
#include "adb/device_monitor.h"
#include "adb/screenshot.h"
#include "adb/wifi_reconnector.h"
#include "companion/companion_app.h"
#include "message/message.h"
#include "modules/index/cast_notices.h"
#include "modules/index/encoder_choices.h"
#include "modules/index/home_notices.h"
#include "modules/index/phone_cast_choices.h"
#include "modules/index/sending_phones.h"
#include "router/route_names.h"
#include "router/router.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/settings.h"
#include "utils/file_names.h"
#include "utils/logger.h"
#include "utils/task_guard.h"
#include "utils/url_launcher.h"
#include "utils/window_manager.h"

#include <QStandardPaths>
#include <QUrl>

namespace {
// Both live until the end of the run; without scrcpy no listing is asked for.
EncoderChoices::ListEncoders encoderListing(ScrcpyManager *scrcpy)
{
    if (!scrcpy)
        return {};
    return [scrcpy](QString serial) { return scrcpy->listEncoders(serial); };
}
} // namespace

// The helper objects get this controller as their parent and so are destroyed with it. The monitor
// is dereferenced here, so it has to exist before the controller is built.
IndexController::IndexController(const HomeServices &services, QObject *parent)
    : Controller(parent), _services(services), _notices(new HomeNotices(services, this)),
      _encoders(new EncoderChoices(services.store, encoderListing(services.scrcpy), this)),
      _sending(new SendingPhones(services.sender, *services.monitor, services.messenger, this)),
      _phoneCastChoices(new PhoneCastChoices(services.phoneSettings, this))
{
    // Only stored here and called at each screenshot, so the folder is worked out at the time of
    // the press.
    screenshotFolder = [] {
        return pelmoraFolderIn(QStandardPaths::PicturesLocation, QStringLiteral("Pictures"));
    };
    DeviceMonitor *monitor = _services.monitor;
    connect(monitor, &DeviceMonitor::listApplied, this, &IndexController::followSelection);
    connect(monitor, &DeviceMonitor::deviceIpsChanged, this, &IndexController::deviceIpsChanged);
    connect(monitor, &DeviceMonitor::pollFinished, this, &IndexController::pollFinished);
    connect(_services.live, &LiveSettings::showCastRequested, this, &IndexController::setShowCast);

    CastSessions *casts = _services.casts;
    connect(casts, &CastSessions::castsChanged, this, &IndexController::castsChanged);
    connect(casts, &CastSessions::castResumed, this,
            [this](const QString &serial) { Q_EMIT castResumed(serial); });

    WifiReconnector *reconnector = _services.reconnector;
    // Once the away phone is no longer being brought back, followSelection ends the away state and
    // returns to the row held before the drop, or to the first row if the list has become too
    // short.
    connect(reconnector, &WifiReconnector::reconnectingChanged, this, [this] {
        // A phone given up on, stopped or forgotten leaves the selection to the listing.
        if (_selection.isAway() && !_services.reconnector->isReconnecting(_selection.serial()))
            followSelection();
        // Sent even if apply has just sent it, because the list of phones can change without the
        // away state changing.
        Q_EMIT reconnectingPhonesChanged();
    });
}

IndexController::~IndexController() = default;

void IndexController::onInit()
{
    if (_services.windows)
        connect(_services.windows, &WindowManager::closeRequested, this,
                &IndexController::onWindowClose);
    // The constructor has already made the connections, so the first listing and the first
    // reconnection reach this object.
    _services.monitor->start(pollIntervalMs);
    _services.reconnector->reconnectAtStart();
}

// ---- Devices and selection ----

std::optional<ConnectInfo> IndexController::selectedDevice() const
{
    return _selection.selected(devices());
}

// The selection already holds all its new values here, so a slot run by the first signal does not
// see a half-finished step.
void IndexController::apply(DeviceSelection::Change change)
{
    // The away state is part of what the reconnecting list shows.
    if (change.away)
        Q_EMIT reconnectingPhonesChanged();
    if (change.index)
        Q_EMIT selectedIndexChanged();
}

void IndexController::selectDevice(int index)
{
    apply(_selection.choose(devices(), index));
}

void IndexController::followSelection()
{
    // With no phone chosen yet there is nothing to wait for, and the reconnector is not asked
    // about an empty serial.
    const bool reconnecting = !_selection.serial().isEmpty() &&
                              _services.reconnector->isReconnecting(_selection.serial());
    apply(_selection.follow(devices(), reconnecting));
}

// The flag itself is the live settings' (always true); what is left is to keep it stored.
void IndexController::setShowCast()
{
    Settings::write(_services.store, Settings::isShowCast, true);
}

// ---- Companion app scripts ----

void IndexController::activateDevice(const ConnectInfo &device)
{
    if (_services.companion)
        _services.companion->runCompanionScript(device, CompanionApp::Script::Activate);
}

void IndexController::deactivateDevice(const ConnectInfo &device)
{
    if (_services.companion)
        _services.companion->runCompanionScript(device, CompanionApp::Script::Deactivate);
}

void IndexController::activatePressed()
{
    // The notice comes before the script is started, and it is the only feedback: the script runs
    // without being waited for and reports no outcome here.
    if (const std::optional<ConnectInfo> device = deviceForAction()) {
        _notices->show(trKey("Activating"), trKey("It may take 30s"));
        activateDevice(*device);
    }
}

void IndexController::deactivatePressed()
{
    if (const std::optional<ConnectInfo> device = deviceForAction()) {
        _notices->show(trKey("Deactivating"), trKey("Please wait"));
        deactivateDevice(*device);
    }
}

// The common gate of the button presses that act on a phone. Each refusal shows its own notice, so
// a caller simply stops on nullopt. The away state is tested first: no row is selected then, and
// the next test would only say that no device is selected. Without a cast mode, running casts do
// not matter.
std::optional<ConnectInfo> IndexController::deviceForAction(std::optional<CastMode> castMode)
{
    if (_selection.isAway()) {
        _notices->show(trKey("Phone reconnecting"),
                       trKey("%1 is reconnecting. Try again when it is back")
                           .arg(_services.reconnector->modelOf(_selection.serial())));
        return std::nullopt;
    }
    const std::optional<ConnectInfo> device = selectedDevice();
    if (!device) {
        _notices->show(trKey("Information"), trKey("No valid device selected"));
        return std::nullopt;
    }
    // adb lists a phone that has not allowed this computer as unauthorized; nothing can run on
    // it until the user allows it on the phone. (Offline rows are not listed at all.)
    if (!device->connectable) {
        _notices->show(trKey("Phone not ready"),
                       trKey("Unlock the phone and allow USB debugging on it, then try again"));
        return std::nullopt;
    }
    // Only the same mode on the same phone is refused; a phone in a screen cast can still be given
    // a control-only cast.
    if (castMode && _services.casts->isCasting(device->serial, *castMode)) {
        _notices->show(trKey("Already casting"),
                       trKey("%1 is already casting in this mode").arg(device->model));
        return std::nullopt;
    }
    return device;
}

// ---- Window close ----

void IndexController::onWindowClose()
{
    QPointer<WindowManager> windows = _services.windows;
    if (!windows)
        return;
    // The shutdown is started once: a further close request no longer reaches this method.
    disconnect(windows, &WindowManager::closeRequested, this, &IndexController::onWindowClose);
    // The program waits for adb's end after the window has gone.
    windows->holdExit();
    // The pointers are parameters, not captures, because a coroutine keeps copies of its
    // parameters, whereas captures would go with the temporary lambda at the end of this
    // statement.
    [](QPointer<AdbShutdown> shutdown, QPointer<WindowManager> windows) -> QCoro::Task<> {
        if (shutdown)
            co_await shutdown->shutDown();
        // Tested again, since the window manager may have been destroyed during the wait. The
        // release also runs when there is no adb shutdown to wait for, so the hold taken above is
        // given back.
        if (windows)
            windows->releaseExit();
    }(_services.shutdown, windows);
    // The coroutine returns here at its first real wait, so the window closes at once while adb is
    // still being shut down.
    windows->setPreventClose(false);
    windows->close();
}

// ---- Wi-Fi ----

QCoro::Task<AdbConnection> IndexController::connectWifi(QString address, QString port,
                                                        std::optional<QString> serial,
                                                        QString mdnsInstance)
{
    return _services.reconnector->connectPhone(address, port, serial, mdnsInstance);
}

QCoro::Task<AdbConnection> IndexController::disconnectWifi(QString serial)
{
    QPointer<ADBManager> adb = _services.adb;
    // A missing adb is reported as a failed connection, so callers have just one kind of result to
    // handle.
    if (!adb)
        co_return AdbConnection{AdbConnection::Failed, QStringLiteral("adb is not available")};
    co_return co_await adb->disconnectToDevice(serial);
}

// Returns a number that wifiDisconnectEnded carries later, so that a caller can tell the end of
// its own request from that of another. Two calls in a row get consecutive numbers.
int IndexController::disconnectDevice(const ConnectInfo &device)
{
    Logger::log(QStringLiteral("Disconnecting device: ") + device.model + QStringLiteral(": ") +
                device.serial);
    // The person let it go: it is not brought back, nor is its cast.
    _services.reconnector->stop(device.serial);
    const int request = ++_disconnectRequests;
    thenOn(this, disconnectWifi(device.serial),
           [request](IndexController *self, const AdbConnection &) {
               Q_EMIT self->wifiDisconnectEnded(request);
           });
    return request;
}

QVariantList IndexController::reconnectingPhones() const
{
    QVariantList phones;
    for (const QString &address : _services.reconnector->reconnecting()) {
        // `selected` marks the phone that the selection is waiting for; other phones being brought
        // back have it false.
        phones << QVariantMap{
            {QStringLiteral("address"), address},
            {QStringLiteral("model"), _services.reconnector->modelOf(address)},
            {QStringLiteral("selected"), _selection.isAway() && address == _selection.serial()}};
    }
    return phones;
}

void IndexController::stopReconnecting(const QString &address)
{
    _services.reconnector->stop(address);
}

void IndexController::forgetWifiPhone(const QString &address)
{
    _services.reconnector->forget(address);
}

// ---- Casts ----

QVariantMap IndexController::castingSerials() const
{
    QVariantMap serials;
    // Counts the casts of each phone: a missing entry reads as 0, so the first cast stores 1, and
    // a phone with a screen cast and a control-only cast ends at 2.
    for (const RunningCast &cast : _services.casts->running())
        serials.insert(cast.job.serial, serials.value(cast.job.serial).toInt() + 1);
    return serials;
}

void IndexController::stopCasts(const QString &serial)
{
    _services.casts->stopCasts(serial);
}

QCoro::Task<> IndexController::startScreenCast(ConnectInfo device, bool dexMode, bool onlyControl)
{
    // Control-only wins when both flags are set.
    return cast(device, onlyControl ? CastMode::ControlOnly
                        : dexMode   ? CastMode::Dex
                                    : CastMode::ScreenCast);
}

QCoro::Task<> IndexController::cast(ConnectInfo device, CastMode mode)
{
    // Read when the cast starts, so changing the setting while the flow is running does not alter
    // its notice.
    const bool mouseNotice =
        mode != CastMode::ControlOnly && Settings::read(_services.store, Settings::connectMouse);
    // The continuation holds copies of what the notice needs, because `device` is gone by the time
    // the outcome arrives.
    return thenOn(
        this, _services.casts->cast(device, mode),
        [mouseNotice, mode, model = device.model](IndexController *self, CastOutcome outcome) {
            self->_notices->showOutcome(outcome, mode, mouseNotice, model);
        });
}

QCoro::Task<bool> IndexController::isDexable(ConnectInfo device)
{
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide.
    return ::isDexable(_services.adb, device.serial);
}

int IndexController::_computeHeight(int width) const
{
    return dexDisplayHeight(width, _services.casts->currentWindowSize());
}

// A count and not a flag, because runs can overlap: two screenshots raise it to 2, and it is back
// at 0 only after both have ended. The pointer must be to a member of this controller, since it is
// used again when the work ends.
void IndexController::trackBusy(int *counter, QCoro::Task<> work)
{
    // Raised before the continuation is attached, so work that has already finished cannot take
    // the count below zero.
    ++*counter;
    Q_EMIT busyChanged();
    thenOn(this, std::move(work), [counter](IndexController *self) {
        --*counter;
        Q_EMIT self->busyChanged();
    });
}

void IndexController::press(CastMode mode, int *counter)
{
    // A refused press never touches the counter, so no busy state flashes up.
    if (const std::optional<ConnectInfo> device = deviceForAction(mode))
        trackBusy(counter, cast(*device, mode));
}

void IndexController::screenCastPressed()
{
    press(CastMode::ScreenCast, &_screenCastsRunning);
}

void IndexController::controlOnlyPressed()
{
    press(CastMode::ControlOnly, &_controlOnlyCastsRunning);
}

// Checks in order of cost: the phone's state and the recording folder are known here, while the
// Android level needs an answer from the phone and is asked for within the busy period.
void IndexController::dexPressed()
{
    const std::optional<ConnectInfo> device = deviceForAction(CastMode::Dex);
    if (!device)
        return;
    // An unwritable recording folder is refused before the level is asked of the phone.
    if (_services.casts->recordingRefused(CastMode::Dex)) {
        _notices->showOutcome(CastOutcome::RecordingRefused, CastMode::Dex, false, device->model);
        return;
    }
    // The device that was checked is the one cast, whatever is selected by then.
    auto checkThenCast = [](QPointer<IndexController> self, ConnectInfo device) -> QCoro::Task<> {
        // `self` needs no test yet: the coroutine starts running inside this method, while the
        // controller is certainly alive.
        const bool dexable = co_await self->isDexable(device);
        // The controller may have been destroyed while the phone was answering.
        if (!self)
            co_return;
        if (!dexable) {
            self->_notices->show(trKey("Information"), trKey("Require Android 15 or Above"));
            co_return;
        }
        // Waited for, so that the busy count covers the cast's whole flow and not just the check
        // before it.
        co_await self->cast(device, CastMode::Dex);
    };
    trackBusy(&_dexCastsRunning, checkThenCast(this, *device));
}

void IndexController::screenshotPressed()
{
    const std::optional<ConnectInfo> device = deviceForAction();
    if (!device)
        return;
    // Two continuations are chained: the inner one shows the notice, and its end lets trackBusy
    // lower the count. The folder and the time are taken at the press, not when the picture
    // arrives.
    trackBusy(&_screenshotsRunning,
              thenOn(this, takeScreenshot(_services.adb, *device, screenshotFolder(), clock()),
                     [](IndexController *self, const ScreenshotResult &result) {
                         self->_notices->show(screenshotNotice(result));
                     }));
}

QString IndexController::troubleShootingAddress(const QString &languageCode)
{
    // Matches the start of the code, so zh and longer codes beginning with it get the Chinese
    // page; any other language, such as de, gets the English one.
    return languageCode.startsWith(QStringLiteral("zh"))
               ? QStringLiteral("https://support.pelmora.example/l/trouble_shooting_zh/")
               : QStringLiteral("https://support.pelmora.example/l/trouble_shooting_en/");
}

void IndexController::openTroubleShooting()
{
    const QString address = troubleShootingAddress(_services.live->languageCode());
    // A link that cannot be opened is only logged; the person sees no notice.
    if (!launchUrl(QUrl(address)))
        debugPrint(QStringLiteral("Could not launch the link"));
}

void IndexController::openTutorial()
{
    if (_services.router)
        _services.router->toNamed(RouteName::tutorial);
}

void IndexController::openWifiConnect(const QVariantMap &arguments)
{
    // The arguments are passed on to the page unchanged.
    if (_services.router)
        _services.router->toNamed(RouteName::wifiConnect, arguments);
}

void IndexController::openSettings()
{
    if (_services.router)
        _services.router->toNamed(RouteName::settings);
}
