#include "settings_binding.h"

// The settings page works on the controller the home route registered for good.
void SettingsBinding::dependencies(ServiceRegistry &, int, const QVariantMap &) {}
