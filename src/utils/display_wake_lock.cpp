/*
 * Asks the system to keep the display on while the lock is held. setHeld passes real changes on to
 * a Backend chosen at compile time: Windows sets a state on the calling thread, other systems take
 * an inhibitor over D-Bus and return it by its cookie. That cookie arrives later, so the wanted
 * flag decides whether it is kept or handed straight back.
 */
#include "display_wake_lock.h"

#ifdef Q_OS_WIN
#include <windows.h>

// The execution state belongs to the calling thread, so hold and release must run on the same one.
// ES_CONTINUOUS makes the request last until the next such call, and given alone it clears the
// display and system flags.
struct DisplayWakeLock::Backend {
    void hold()
    {
        SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
    }
    void release() { SetThreadExecutionState(ES_CONTINUOUS); }
    bool granted() const { return true; }
};

#else
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <memory>
#include <optional>

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(service, path, service, method);
}
} // namespace

// org.freedesktop.ScreenSaver: Inhibit gives a cookie that UnInhibit hands back. Both calls are
// asynchronous so a slow or missing desktop service never holds up the UI. The state is shared
// with the pending answer, which may arrive after the lock is gone and must then hand the cookie
// back at once.
struct DisplayWakeLock::Backend {
    // wanted is what the owner last asked for, pending is true from sending Inhibit until its
    // answer, and cookie is filled only between the grant and the UnInhibit.
    struct State {
        std::optional<uint> cookie;
        bool wanted = false;
        bool pending = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    ~Backend() { release(); }

    void hold()
    {
        state->wanted = true;
        // Keeps to one inhibitor: hold, release and hold again before the answer send a single
        // Inhibit, and its cookie is kept because wanted is true once more.
        if (state->cookie || state->pending)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
        call << QCoreApplication::applicationName() << QStringLiteral("Playing a tutorial video");
        state->pending = true;
        // The watcher has no parent and the lambda holds its own share of the state, so both
        // outlive the Backend until the answer comes.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [shared = state](QDBusPendingCallWatcher *finished) {
                             finished->deleteLater();
                             shared->pending = false;
                             const QDBusPendingReply<uint> reply = *finished;
                             if (reply.isError())
                                 return; // no screen saver service: nothing to keep awake
                             shared->cookie = reply.value();
                             if (!shared->wanted)
                                 unInhibit(*shared);
                         });
    }

    void release()
    {
        state->wanted = false;
        unInhibit(*state);
    }

    static void unInhibit(State &state)
    {
        // Either nothing was granted or the answer is still on its way; in the second case the
        // finished handler calls this again.
        if (!state.cookie)
            return;
        QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
        call << *state.cookie;
        // Cleared so that a second release, such as the one in the destructor after
        // setHeld(false), does not return the cookie twice.
        state.cookie.reset();
        QDBusConnection::sessionBus().send(call);
    }

    bool granted() const { return state->cookie.has_value(); }
};
#endif

DisplayWakeLock::DisplayWakeLock(QObject *parent)
    : QObject(parent), _backend(std::make_unique<Backend>())
{
}

DisplayWakeLock::~DisplayWakeLock()
{
    // Needed for Windows, whose Backend does not release by itself when destroyed.
    setHeld(false);
}

void DisplayWakeLock::setHeld(bool held)
{
    if (_held == held)
        return;
    _held = held;
    if (held)
        _backend->hold();
    else
        _backend->release();
}

bool DisplayWakeLock::isGranted() const
{
    return _backend->granted();
}
