/*
 * Assembles the objects a home test works with and takes them apart in the reverse direction. The
 * bridge's registry supplies the services, the messenger and router are created here and lent to
 * it, and the home controller is built last from what the registry then holds. The waiting helpers
 * run the event loop, so signals and child output are handled while a test waits.
 */
#include "home_fixture.h"

#include "adb/device_monitor.h"
#include "adb/remembered_phones.h"
#include "adb/wifi_reconnector.h"
#include "app/app_pages.h"
#include "modules/index/index_binding.h"
#include "modules/index/index_controller.h"
#include "modules/settings/settings_controller.h"
#include "router/router.h"
#include "scrcpy/cast_sessions.h"
#include "scrcpy/scrcpy_manager.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/app_messenger.h"
#include "utils/service_registry.h"

#include <QDeadlineTimer>
#include <QtTest>

HomeFixture::HomeFixture(const HomeParts &parts) : bridge(parts.debugPrint), box(bridge.box)
{
    // Comes first because the lines below take the store, the scrcpy manager and the live settings
    // from the bridge.
    bridge.registerServices();
    messenger = std::make_unique<AppMessenger>();
    messenger->attach();
    noticeSpy = std::make_unique<QSignalSpy>(messenger.get(), &AppMessenger::noticeShown);
    router = std::make_unique<Router>(bridge.registry.get(), AppPages::routes());
    if (parts.settingsController)
        settings = bridge.registry->put(
            new SettingsController(bridge.store.get(), bridge.registry->find<LiveSettings>(),
                                   bridge.scrcpy, nullptr, messenger.get(), router.get(), {}),
            {}, true);
    // Both stay owned by this fixture's unique_ptrs. They are lent before the home controller is
    // built, since its services are gathered from the registry.
    bridge.registry->lend(messenger.get());
    bridge.registry->lend(router.get());
    if (parts.homeController) {
        controller = new IndexController(IndexBinding::services(*bridge.registry));
        controller->clock = fixedTime;
    }
    casts()->clock = fixedTime;
}

HomeFixture::~HomeFixture()
{
    // The controller goes first because it works with the services, and the spy goes before the
    // messenger it watches. The bridge, a member, is destroyed after this body. Without a home
    // controller the pointer is null and delete does nothing.
    delete controller;
    noticeSpy.reset();
    router.reset();
    messenger.reset();
}

QDateTime HomeFixture::fixedTime()
{
    return QDateTime(QDate(2026, 12, 15), QTime(18, 30, 5));
}

DeviceMonitor *HomeFixture::monitor() const
{
    return bridge.registry->find<DeviceMonitor>();
}

WifiReconnector *HomeFixture::reconnector() const
{
    return bridge.registry->find<WifiReconnector>();
}

RememberedPhones *HomeFixture::phones() const
{
    return bridge.registry->find<RememberedPhones>();
}

CastSessions *HomeFixture::casts() const
{
    return bridge.registry->find<CastSessions>();
}

void HomeFixture::writeStore(const QJsonObject &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        bridge.store->write(it.key(), it.value());
}

QString HomeFixture::recordingFolder() const
{
    return bridge.documents() + QStringLiteral("/Videos/Pelmora");
}

QStringList HomeFixture::notices() const
{
    QStringList texts;
    for (const QList<QVariant> &signal : std::as_const(*noticeSpy))
        texts << signal.at(0).toString();
    return texts;
}

QStringList HomeFixture::noticesDuring(const std::function<void()> &action)
{
    // This also forgets the earlier notices, so a later notices() starts from this action.
    noticeSpy->clear();
    action();
    return notices();
}

void HomeFixture::stopRunningCasts()
{
    ScrcpyManager *scrcpy = bridge.scrcpy;
    if (!scrcpy)
        return;
    for (const RunningCast &cast : scrcpy->runningCasts())
        scrcpy->stopCast(cast.id);
    // On a timeout this marks the test as failed but returns from this helper only; the calling
    // test function runs on.
    QTRY_VERIFY(scrcpy->runningCasts().isEmpty());
}

// Needs the home controller, so it is not for fixtures built with `homeController` false.
bool HomeFixture::settled() const
{
    const auto busy = [home = controller] {
        return home->screenCastBusy() || home->dexBusy() || home->controlOnlyBusy() ||
               home->screenshotBusy();
    };
    // A real event loop while waiting: the children's output is read as it comes.
    QDeadlineTimer deadline(15000);
    while (busy()) {
        QSignalSpy changed(controller, &IndexController::busyChanged);
        // Each wait gets only what is left of the 15 seconds, and at least 1 ms once they are used
        // up. A signal may concern just one of the four kinds of work, so the loop asks again
        // after each.
        if (!changed.wait(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return true;
}

void HomeFixture::press(void (IndexController::*button)())
{
    (controller->*button)();
    QVERIFY(settled());
}

bool HomeFixture::childrenEnded() const
{
    const DoubleSandbox &sandbox = box;
    return QTest::qWaitFor(
        [&sandbox] {
            // The journal is read again on each poll, so a child that starts during the wait is
            // waited for too.
            for (const QJsonObject &call : sandbox.journal()) {
                if (DoubleSandbox::processAlive(call.value("pid").toInteger()))
                    return false;
            }
            return true;
        },
        15000);
}
