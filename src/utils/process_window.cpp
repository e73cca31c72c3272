#include "process_window.h"

#include "process_window_system.h"

WindowSystem windowSystem(Platform platform, const QProcessEnvironment &environment)
{
    if (platform == Platform::Windows)
        return WindowSystem::Windows;
    const QString session = environment.value(QStringLiteral("XDG_SESSION_TYPE")).toLower();
    if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() &&
        (session.isEmpty() || session == QLatin1String("wayland")))
        return WindowSystem::Wayland;
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return WindowSystem::X11;
    return WindowSystem::None;
}

std::optional<ListedWindow> windowOfProcess(const QList<ListedWindow> &windows, qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    for (const ListedWindow &window : windows) {
        if (window.pid == pid && window.shown && !window.owned && !window.place.isEmpty())
            return window;
    }
    return std::nullopt;
}

ProcessWindows::~ProcessWindows() = default;

bool ProcessWindows::watch(qint64)
{
    return false;
}

void ProcessWindows::unwatch(qint64) {}

namespace {
// Wayland, no display, or a build without the window system's library: nothing is ever found.
class NoProcessWindows : public ProcessWindows {
public:
    using ProcessWindows::ProcessWindows;
    std::optional<QRect> placeOf(qint64) override { return std::nullopt; }
    bool available() const override { return false; }
};
} // namespace

std::unique_ptr<ProcessWindows> ProcessWindows::create(WindowSystem system, QObject *parent,
                                                       const QString &display)
{
    std::unique_ptr<ProcessWindows> windows;
    if (system == WindowSystem::X11)
        windows = createX11ProcessWindows(display, parent);
    else if (system == WindowSystem::Windows)
        windows = createWin32ProcessWindows(parent);
    if (!windows)
        windows = std::make_unique<NoProcessWindows>(parent);
    return windows;
}
