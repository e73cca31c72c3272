// X11 through xcb: a window says which process drew it in _NET_WM_PID (every toolkit scrcpy or
// the demo uses sets it). With a window manager the top-level client windows are listed in the
// root window's _NET_CLIENT_LIST; without one there is no such list, and the top-level windows
// are the root window's children.
#include "process_window_system.h"

#include "logger.h"

#include <QHash>
#include <QSet>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply *reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

class X11ProcessWindows : public ProcessWindows {
public:
    X11ProcessWindows(xcb_connection_t *connection, QObject *parent)
        : ProcessWindows(parent), _connection(connection)
    {
        _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
        _clientList = atom("_NET_CLIENT_LIST");
        _wmPid = atom("_NET_WM_PID");
        _notifier =
            new QSocketNotifier(xcb_get_file_descriptor(_connection), QSocketNotifier::Read, this);
        connect(_notifier, &QSocketNotifier::activated, this, [this] { takeEvents(); });
    }

    ~X11ProcessWindows() override { xcb_disconnect(_connection); }

    bool available() const override { return !xcb_connection_has_error(_connection); }

    std::optional<QRect> placeOf(qint64 pid) override
    {
        const auto window = windowOfProcess(list(), pid);
        // Replies are read from the same socket as events: events that came with them are queued
        // inside xcb, where the socket notifier no longer sees them.
        QMetaObject::invokeMethod(
            this, [this] { takeEvents(); }, Qt::QueuedConnection);
        if (!window)
            return std::nullopt;
        return window->place;
    }

    bool watch(qint64 pid) override
    {
        const auto window = windowOfProcess(list(), pid);
        if (!window)
            return false;
        const auto id = static_cast<xcb_window_t>(window->id);
        // A window manager moving the frame tells the client with a synthetic ConfigureNotify
        // (ICCCM 4.1.5), so the client's own structure events cover both cases.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(_connection, id, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(_connection);
        _watched.insert(id, pid);
        return true;
    }

    void unwatch(qint64 pid) override
    {
        for (auto it = _watched.begin(); it != _watched.end();) {
            if (it.value() == pid) {
                const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
                xcb_change_window_attributes(_connection, it.key(), XCB_CW_EVENT_MASK, &none);
                it = _watched.erase(it);
            } else {
                ++it;
            }
        }
        xcb_flush(_connection);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        auto reply = owned(xcb_intern_atom_reply(
            _connection, xcb_intern_atom(_connection, 0, uint16_t(strlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    std::vector<xcb_window_t> topLevelWindows()
    {
        std::vector<xcb_window_t> windows;
        auto clients = owned(xcb_get_property_reply(
            _connection,
            xcb_get_property(_connection, 0, _root, _clientList, XCB_ATOM_WINDOW, 0, 4096),
            nullptr));
        if (clients && clients->type == XCB_ATOM_WINDOW && clients->format == 32) {
            const auto *ids =
                static_cast<const xcb_window_t *>(xcb_get_property_value(clients.get()));
            windows.assign(ids, ids + xcb_get_property_value_length(clients.get()) / 4);
            if (!windows.empty())
                return windows;
        }
        auto tree =
            owned(xcb_query_tree_reply(_connection, xcb_query_tree(_connection, _root), nullptr));
        if (tree) {
            const xcb_window_t *ids = xcb_query_tree_children(tree.get());
            windows.assign(ids, ids + xcb_query_tree_children_length(tree.get()));
        }
        return windows;
    }

    QList<ListedWindow> list()
    {
        if (!available())
            return {};
        const std::vector<xcb_window_t> ids = topLevelWindows();
        struct Asked {
            xcb_get_property_cookie_t pid, transientFor;
            xcb_get_window_attributes_cookie_t attributes;
            xcb_get_geometry_cookie_t geometry;
            xcb_translate_coordinates_cookie_t origin;
        };
        // Every question first, then every answer: one round trip for the whole list.
        std::vector<Asked> asked;
        asked.reserve(ids.size());
        for (xcb_window_t id : ids) {
            asked.push_back({xcb_get_property(_connection, 0, id, _wmPid, XCB_ATOM_CARDINAL, 0, 1),
                             xcb_get_property(_connection, 0, id, XCB_ATOM_WM_TRANSIENT_FOR,
                                              XCB_ATOM_WINDOW, 0, 1),
                             xcb_get_window_attributes(_connection, id),
                             xcb_get_geometry(_connection, id),
                             xcb_translate_coordinates(_connection, id, _root, 0, 0)});
        }
        QList<ListedWindow> windows;
        for (size_t i = 0; i < ids.size(); ++i) {
            auto pid = owned(xcb_get_property_reply(_connection, asked[i].pid, nullptr));
            auto transientFor =
                owned(xcb_get_property_reply(_connection, asked[i].transientFor, nullptr));
            auto attributes =
                owned(xcb_get_window_attributes_reply(_connection, asked[i].attributes, nullptr));
            auto geometry = owned(xcb_get_geometry_reply(_connection, asked[i].geometry, nullptr));
            auto origin =
                owned(xcb_translate_coordinates_reply(_connection, asked[i].origin, nullptr));
            if (!attributes || !geometry || !origin)
                continue; // gone meanwhile
            ListedWindow window;
            window.id = ids[i];
            if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
                window.pid = *static_cast<const uint32_t *>(xcb_get_property_value(pid.get()));
            window.shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            // Menus and tool tips (override-redirect) and dialogs are not the cast's window.
            window.owned = attributes->override_redirect ||
                           (transientFor && xcb_get_property_value_length(transientFor.get()) > 0);
            window.place = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
            windows.append(window);
        }
        return windows;
    }

    void takeEvents()
    {
        // A server gone for good leaves its socket readable for ever.
        if (xcb_connection_has_error(_connection)) {
            _notifier->setEnabled(false);
            return;
        }
        // A drag sends many configure events at once: each window is read again once for them.
        QSet<qint64> changedPids;
        while (xcb_generic_event_t *event = xcb_poll_for_event(_connection)) {
            const auto free = owned(event);
            xcb_window_t window = XCB_WINDOW_NONE;
            switch (event->response_type & 0x7f) {
            case XCB_CONFIGURE_NOTIFY:
                window = reinterpret_cast<xcb_configure_notify_event_t *>(event)->window;
                break;
            case XCB_UNMAP_NOTIFY:
                window = reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window;
                break;
            case XCB_DESTROY_NOTIFY:
                window = reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window;
                _watched.remove(window);
                break;
            default:
                break;
            }
            if (const auto pid = _watched.constFind(window); pid != _watched.constEnd())
                changedPids.insert(pid.value());
        }
        for (qint64 pid : std::as_const(changedPids))
            Q_EMIT changed(pid);
    }

    xcb_connection_t *_connection;
    xcb_window_t _root = XCB_WINDOW_NONE;
    xcb_atom_t _clientList = XCB_ATOM_NONE;
    xcb_atom_t _wmPid = XCB_ATOM_NONE;
    QSocketNotifier *_notifier = nullptr;
    QHash<xcb_window_t, qint64> _watched;
};

} // namespace

std::unique_ptr<ProcessWindows> createX11ProcessWindows(const QString &display, QObject *parent)
{
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t *connection =
        xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        Logger::log(QStringLiteral("Cast windows cannot be followed: no X11 display %1")
                        .arg(display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display));
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11ProcessWindows>(connection, parent);
}

std::unique_ptr<ProcessWindows> createWin32ProcessWindows(QObject *)
{
    return nullptr;
}
