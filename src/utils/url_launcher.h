#pragma once

#include <QUrl>

#include <functional>

// Opens a web address in the default browser, or a folder in the file manager. Tests replace
// the opener so nothing leaves the machine.
bool launchUrl(const QUrl &url);
void setUrlLauncher(std::function<bool(const QUrl &)> launcher);
