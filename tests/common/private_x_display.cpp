/*
 * Runs an Xvfb server for the test, with openbox on it if asked, and hands out an environment that
 * sends child programs there. start() first learns the display name from the server's output, and
 * the window manager and environment() both depend on that name. openbox counts as ready only when
 * a probe window sent over a separate xcb connection appears in its client list. Failures are
 * explained through `why`, which must point to a string.
 */
#include "private_x_display.h"

#include <QStandardPaths>
#include <QtTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// Asks politely first and kills after 5 seconds. The second wait lets QProcess collect the ended
// child before the object is destroyed.
void end(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // The 0 means the atom is created if nobody has used the name yet, so it can be looked up
    // before the window manager sets the property. The reply is allocated by xcb and freed here; a
    // null reply is harmless to free().
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

bool listedAsClient(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t clientList,
                    xcb_window_t window)
{
    xcb_get_property_reply_t *clients = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, clientList, XCB_ATOM_WINDOW, 0, 4096),
        nullptr);
    bool listed = false;
    // A property that is not set yet comes back with format 0, which counts as not listed.
    if (clients && clients->format == 32) {
        const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(clients));
        // The length is in bytes and each id takes 4, so 12 bytes hold 3 windows.
        const int count = xcb_get_property_value_length(clients) / 4;
        listed = std::find(ids, ids + count, window) != ids + count;
    }
    std::free(clients);
    return listed;
}

// Whether the window manager manages windows: a probe window of our own, mapped, shows up in
// its client list. Announcing itself on the root window is not enough: openbox sets that before
// it takes map requests, and a window mapped in between is never managed (measured under load).
bool windowManagerManages(const QString &display)
{
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t *connection = xcb_connect(name.constData(), nullptr);
    bool manages = false;
    // xcb_connect() returns a connection object even when it fails, so the error has to be asked
    // for, and the object is released below in either case.
    if (!xcb_connection_has_error(connection)) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_atom_t clientList = atom(connection, "_NET_CLIENT_LIST");
        const xcb_window_t probe = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(connection, probe);
        // xcb queues requests, so this sends the create and map requests before the polling
        // starts.
        xcb_flush(connection);
        manages = QTest::qWaitFor(
            [&] { return listedAsClient(connection, screen->root, clientList, probe); }, 2000);
        xcb_destroy_window(connection, probe);
        xcb_flush(connection);
        // Gone from the list again before the test's own windows come.
        QTest::qWaitFor(
            [&] { return !listedAsClient(connection, screen->root, clientList, probe); }, 2000);
    }
    xcb_disconnect(connection);
    return manages;
}
} // namespace

PrivateXDisplay::~PrivateXDisplay()
{
    // The window manager is a client of the server, so it is ended while its display still exists.
    end(_windowManager);
    end(_server);
}

bool PrivateXDisplay::start(bool windowManager, QString *why)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        *why = QStringLiteral("Xvfb is not installed");
        return false;
    }
    // Xvfb writes the display it took to fd 1 once it accepts clients.
    _server.start(xvfb,
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
    // The wait ends on a full line or on the server's exit, so a failed start does not cost the
    // whole 20 seconds. The second canReadLine() tells the two apart.
    if (!QTest::qWaitFor(
            [this] { return _server.canReadLine() || _server.state() == QProcess::NotRunning; },
            20000) ||
        !_server.canReadLine()) {
        *why = QStringLiteral("Xvfb did not start: %1")
                   .arg(QString::fromLocal8Bit(_server.readAllStandardError()));
        return false;
    }
    // The server prints only the number: "99\n" becomes ":99".
    _name = u':' + QString::fromLatin1(_server.readLine()).trimmed();
    return !windowManager || startWindowManager(why);
}

bool PrivateXDisplay::startWindowManager(QString *why)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        *why = QStringLiteral("openbox is not installed");
        return false;
    }
    // environment() reads `_name`, so this works only after start() has set it.
    _windowManager.setProcessEnvironment(environment());
    _windowManager.start(openbox, {QStringLiteral("--sm-disable")});
    bool manages = false;
    // Each try maps a new probe, since one mapped too early would never be listed. The wait also
    // ends when openbox exits, so its result says nothing and `manages` decides.
    QTest::qWaitFor(
        [&] {
            manages = _windowManager.state() != QProcess::NotRunning && windowManagerManages(_name);
            return manages || _windowManager.state() == QProcess::NotRunning;
        },
        20000);
    if (!manages) {
        *why = QStringLiteral("openbox did not come up: %1")
                   .arg(QString::fromLocal8Bit(_windowManager.readAllStandardError()));
        return false;
    }
    return true;
}

QProcessEnvironment PrivateXDisplay::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // With this variable left in, a program that prefers Wayland could open its windows in the
    // user's own session.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}
