#pragma once

#include "utils/platform.h"

#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QRect>

#include <memory>
#include <optional>

// Where the top-level window of another process is: how a cast's scrcpy window is followed.
// Every place here is the window's client area (the frame the window manager or Windows adds is
// left out) in the desktop's own pixels, which is what scrcpy's --window-x/-y/-width/-height set
// on both X11 and Windows.

// What can find another program's windows here.
enum class WindowSystem {
    None,    // no display at all
    X11,     // xcb: _NET_WM_PID
    Windows, // EnumWindows and the window's process id
    Wayland, // a Wayland session: a client cannot see another client's windows
};

// The window system a program started from this one shows its windows on. Linux: Wayland when
// WAYLAND_DISPLAY is set and the session is not X11's (XDG_SESSION_TYPE unset or "wayland"):
// scrcpy's SDL then draws on Wayland too; else X11 when DISPLAY is set.
WindowSystem windowSystem(Platform platform, const QProcessEnvironment &environment);

// One top-level window as the window system lists it.
struct ListedWindow {
    quint64 id = 0;
    qint64 pid = 0;     // the process that owns it; 0 when it does not say
    bool shown = false; // mapped (X11), visible (Windows)
    bool owned = false; // transient for or owned by another window: a dialog, not the main one
    QRect place;        // client area, in root (desktop) coordinates
};

// The window a cast of process `pid` shows: the first shown top-level window of that process
// that no other window owns. Nothing when there is none (yet).
std::optional<ListedWindow> windowOfProcess(const QList<ListedWindow> &windows, qint64 pid);

// The windows of this machine's window system, read when asked. One per window system; `None`
// and `Wayland` find nothing.
class ProcessWindows : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ProcessWindows() override;

    // The place of `pid`'s window now; nothing when it has none (yet, or any more).
    virtual std::optional<QRect> placeOf(qint64 pid) = 0;
    // Asks for `changed` when that process's window is moved, resized or closed. False when
    // this window system cannot say so (then only asking again shows a change).
    virtual bool watch(qint64 pid);
    // No more `changed` for it.
    virtual void unwatch(qint64 pid);

    // Whether any window can be found at all (false on Wayland and without a display).
    virtual bool available() const = 0;

    // `display` names the X11 display to open (empty: DISPLAY's).
    static std::unique_ptr<ProcessWindows> create(WindowSystem system, QObject *parent = nullptr,
                                                  const QString &display = {});

Q_SIGNALS:
    void changed(qint64 pid);
};
