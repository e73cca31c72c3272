/*
 * Turns the events of the cast, scrcpy and reconnecting services into snack bars. The constructor
 * makes the connections, and each of them ends in one of the show methods or in showOutcome, which
 * the home screen's own casts use too. The messenger, the router and scrcpy are guarded pointers
 * and may be null; the cast sessions and the reconnector must exist.
 */
#include "home_notices.h"

#include "adb/wifi_reconnector.h"
#include "message/message.h"
#include "modules/index/cast_notices.h"
#include "router/route_names.h"
#include "router/router.h"
#include "scrcpy/cast_flow.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/scrcpy_manager.h"
#include "utils/app_messenger.h"
#include "utils/logger.h"
#include "utils/url_launcher.h"

#include <QUrl>

HomeNotices::HomeNotices(const HomeServices &services, QObject *parent)
    : QObject(parent), _messenger(services.messenger), _router(services.router),
      _scrcpy(services.scrcpy), _casts(services.casts)
{
    if (_scrcpy) {
        connect(_scrcpy, &ScrcpyManager::castFailed, this,
                [this](const QString &, const QString &reason) {
                    show(trKey("Screen cast failed"), reason);
                });
    }
    connect(_casts, &CastSessions::castResumed, this,
            [this](const QString &, const QString &model) {
                show(trKey("Cast resumed"), trKey("%1 is casting again").arg(model));
            });
    connect(_casts, &CastSessions::resumeFailed, this,
            [this](CastOutcome outcome, const QString &model) {
                // The mode matters only for a refused recording, where it picks the folder. The
                // false leaves out the notice about the mouse.
                showOutcome(outcome, CastMode::ScreenCast, false, model);
            });
    // The reason may stay empty here, since it is read only for a recording that was not saved.
    connect(_casts, &CastSessions::recordingSaved, this,
            [this](const QString &file) { show(recordingEndedNotice(file, QString(), true)); });
    connect(_casts, &CastSessions::recordingNotSaved, this,
            [this](const QString &file, const QString &reason) {
                show(recordingEndedNotice(file, reason, false));
            });
    connect(services.reconnector, &WifiReconnector::phoneBack, this,
            [this](const QString &, const QString &model) {
                show(trKey("Reconnected"), trKey("%1 is back on Wi-Fi").arg(model));
            });
    connect(services.reconnector, &WifiReconnector::gaveUp, this,
            [this](const QString &, const QString &model) {
                show(trKey("Not reconnected"),
                     trKey("%1 did not come back on Wi-Fi within 10 minutes").arg(model));
            });
}

void HomeNotices::show(const QString &title, const QString &message)
{
    // Without a messenger the notice is dropped.
    if (_messenger)
        _messenger->showAppSnackBar(title, message);
}

void HomeNotices::show(const HomeNotice &notice)
{
    if (!_messenger)
        return;
    // No action text means no button, and openPath is then ignored.
    if (notice.actionText.isEmpty()) {
        _messenger->showAppSnackBar(notice.title, notice.message);
        return;
    }
    // The path is copied into the callback, because the button can be pressed after the notice
    // object is gone.
    _messenger->showAppSnackBar(notice.title, notice.message, notice.actionText,
                                [path = notice.openPath] { launchUrl(QUrl::fromLocalFile(path)); });
}

void HomeNotices::showOutcome(CastOutcome outcome, CastMode mode, bool mouseNotice,
                              const QString &model)
{
    // Handled first, because castNotice does not know the folder and answers nothing for this
    // outcome.
    if (outcome == CastOutcome::RecordingRefused) {
        show(recordingRefusedNotice(_casts->recordingFolderFor(mode).value_or(QString())));
        return;
    }
    if (outcome == CastOutcome::PhoneSilent)
        Logger::log(QStringLiteral("The cast of ") + model +
                    QStringLiteral(" was given up: the phone did not answer in time"));
    // A default readiness stands in when scrcpy is absent or its state is not known yet. Only the
    // ScrcpyNotReady notice reads it.
    const ScrcpyReadiness readiness =
        _scrcpy ? _scrcpy->readiness().value_or(ScrcpyReadiness{}) : ScrcpyReadiness{};
    if (const std::optional<HomeNotice> notice = castNotice(outcome, mouseNotice, model, readiness))
        show(*notice);
    // The tutorial opens in addition to the notice; without a router the notice is all the person
    // gets.
    if (outcome == CastOutcome::AppMissing && _router)
        _router->toNamed(RouteName::tutorial);
}
