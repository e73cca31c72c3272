#include "private_x_display.h"

#include <QStandardPaths>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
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

// Whether an EWMH window manager has announced itself on the root window.
bool windowManagerRuns(const QString &display)
{
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t *connection = xcb_connect(name.constData(), nullptr);
    bool runs = false;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const char *atomName = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(strlen(atomName)), atomName),
            nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_property_reply_t *check = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            runs = check && xcb_get_property_value_length(check) == 4;
            std::free(check);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return runs;
}
} // namespace

PrivateXDisplay::~PrivateXDisplay()
{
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
    if (!QTest::qWaitFor(
            [this] { return _server.canReadLine() || _server.state() == QProcess::NotRunning; },
            20000) ||
        !_server.canReadLine()) {
        *why = QStringLiteral("Xvfb did not start: %1")
                   .arg(QString::fromLocal8Bit(_server.readAllStandardError()));
        return false;
    }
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
    _windowManager.setProcessEnvironment(environment());
    _windowManager.start(openbox, {QStringLiteral("--sm-disable")});
    if (!QTest::qWaitFor(
            [this] {
                return windowManagerRuns(_name) || _windowManager.state() == QProcess::NotRunning;
            },
            20000) ||
        !windowManagerRuns(_name)) {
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
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}
