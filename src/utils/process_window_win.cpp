// Windows: the top-level windows come from EnumWindows, their process from
// GetWindowThreadProcessId. scrcpy 4's SDL3 declares itself per-monitor (v2) DPI aware and takes
// --window-x/-y/-width/-height as the client area in physical pixels (it adds the frame itself
// with AdjustWindowRectExForDpi), so the client area is read here in physical pixels too, with
// this thread made per-monitor aware while it reads.
#include "process_window_system.h"

#include <QHash>

#include <windows.h>

namespace {

using SetThreadDpiAwarenessContextFn = DPI_AWARENESS_CONTEXT(WINAPI *)(DPI_AWARENESS_CONTEXT);

// Per-monitor v2 for the lifetime of the object, where Windows has it (10 1607 and later).
class PhysicalPixels {
public:
    PhysicalPixels()
    {
        if (_set)
            _previous = _set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }
    ~PhysicalPixels()
    {
        if (_set && _previous)
            _set(_previous);
    }

private:
    inline static const auto _set =
        reinterpret_cast<SetThreadDpiAwarenessContextFn>(reinterpret_cast<void *>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
    DPI_AWARENESS_CONTEXT _previous = nullptr;
};

// The top-level windows of one process: the others are not measured at all.
struct WindowsOf {
    DWORD pid;
    QList<ListedWindow> windows;
};

BOOL CALLBACK listWindow(HWND handle, LPARAM into)
{
    auto *listed = reinterpret_cast<WindowsOf *>(into);
    DWORD pid = 0;
    GetWindowThreadProcessId(handle, &pid);
    if (pid != listed->pid)
        return TRUE;
    ListedWindow window;
    window.id = reinterpret_cast<quintptr>(handle);
    window.pid = pid;
    // A minimised window keeps no place of its own (it sits at -32000): the last one counts.
    window.shown = IsWindowVisible(handle) && !IsIconic(handle);
    window.owned = GetWindow(handle, GW_OWNER) != nullptr;
    RECT client{};
    POINT origin{0, 0};
    if (GetClientRect(handle, &client) && ClientToScreen(handle, &origin))
        window.place =
            QRect(origin.x, origin.y, client.right - client.left, client.bottom - client.top);
    listed->windows.append(window);
    return TRUE;
}

class Win32ProcessWindows;
QHash<HWINEVENTHOOK, Win32ProcessWindows *> hooks;

class Win32ProcessWindows : public ProcessWindows {
public:
    using ProcessWindows::ProcessWindows;
    ~Win32ProcessWindows() override
    {
        for (auto it = _hooks.cbegin(); it != _hooks.cend(); ++it) {
            UnhookWinEvent(it.value());
            hooks.remove(it.value());
        }
    }

    bool available() const override { return true; }

    std::optional<QRect> placeOf(qint64 pid) override
    {
        PhysicalPixels physical;
        WindowsOf listed{DWORD(pid), {}};
        EnumWindows(listWindow, reinterpret_cast<LPARAM>(&listed));
        const auto window = windowOfProcess(listed.windows, pid);
        if (!window)
            return std::nullopt;
        return window->place;
    }

    // Location changes of that process's objects, delivered through this thread's message loop.
    bool watch(qint64 pid) override
    {
        if (_hooks.contains(pid))
            return true;
        const HWINEVENTHOOK hook =
            SetWinEventHook(EVENT_OBJECT_DESTROY, EVENT_OBJECT_LOCATIONCHANGE, nullptr, onEvent,
                            DWORD(pid), 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
        if (!hook)
            return false;
        _hooks.insert(pid, hook);
        hooks.insert(hook, this);
        return true;
    }

    void unwatch(qint64 pid) override
    {
        if (const HWINEVENTHOOK hook = _hooks.take(pid)) {
            UnhookWinEvent(hook);
            hooks.remove(hook);
        }
    }

private:
    static void CALLBACK onEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG,
                                 DWORD, DWORD)
    {
        // Only the window itself, not its caret or scroll bars.
        if (!window || object != OBJID_WINDOW)
            return;
        if (event != EVENT_OBJECT_LOCATIONCHANGE && event != EVENT_OBJECT_DESTROY &&
            event != EVENT_OBJECT_SHOW && event != EVENT_OBJECT_HIDE)
            return;
        Win32ProcessWindows *self = hooks.value(hook);
        if (!self)
            return;
        for (auto it = self->_hooks.cbegin(); it != self->_hooks.cend(); ++it) {
            if (it.value() == hook)
                Q_EMIT self->changed(it.key());
        }
    }

    QHash<qint64, HWINEVENTHOOK> _hooks;
};

} // namespace

std::unique_ptr<ProcessWindows> createWin32ProcessWindows(QObject *parent)
{
    return std::make_unique<Win32ProcessWindows>(parent);
}

std::unique_ptr<ProcessWindows> createX11ProcessWindows(const QString &, QObject *)
{
    return nullptr;
}
