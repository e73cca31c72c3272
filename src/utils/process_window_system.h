#pragma once

#include "process_window.h"

// The window systems' own finders, each built where its library is (xcb on Linux, user32 on
// Windows); elsewhere they return nothing and ProcessWindows::create falls back to finding none.
std::unique_ptr<ProcessWindows> createX11ProcessWindows(const QString &display, QObject *parent);
std::unique_ptr<ProcessWindows> createWin32ProcessWindows(QObject *parent);
