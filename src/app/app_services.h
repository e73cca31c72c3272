#pragma once

class KeyValueStore;
class ServiceRegistry;
class WindowManager;

// Builds the services that live as long as the program, once, and registers them for good: the
// device monitor, the remembered Wi-Fi phones and their reconnector, the settings page's live
// choices, the casts, and adb's shutdown at window close. Wires them to each other; the screens
// find them in the registry. Needs ADBManager and ScrcpyManager registered first. A Dex cast
// sizes its display from `windows`' window, when there is one.
void registerAppServices(ServiceRegistry &registry, KeyValueStore *store,
                         WindowManager *windows = nullptr);
