/*
 * Sends each launch through one replaceable opener: QDesktopServices until setUrlLauncher() is
 * called, and whatever was set last from then on.
 */
#include "url_launcher.h"

#include <QDesktopServices>

namespace {
std::function<bool(const QUrl &)> &launcher()
{
    static std::function<bool(const QUrl &)> current = [](const QUrl &url) {
        return QDesktopServices::openUrl(url);
    };
    return current;
}
} // namespace

bool launchUrl(const QUrl &url)
{
    return launcher()(url);
}

void setUrlLauncher(std::function<bool(const QUrl &)> opener)
{
    launcher() = std::move(opener);
}
