// A Linux build without xcb: cast windows are not followed.
#include "process_window_system.h"

std::unique_ptr<ProcessWindows> createX11ProcessWindows(const QString &, QObject *)
{
    return nullptr;
}

std::unique_ptr<ProcessWindows> createWin32ProcessWindows(QObject *)
{
    return nullptr;
}
