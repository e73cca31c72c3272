#include "splash_controller.h"

#include "message/message.h"
#include "utils/product_info.h"
#include "utils/window_manager.h"

#include <QTimer>

QString SplashController::windowTitle()
{
    return trKey("Pelmora Desktop") + QStringLiteral(" - ") +
           QStringLiteral(PELMORA_SITE_NAME).toLower();
}

namespace {
// From the controller's start to the hand-over to the home page.
constexpr int handOverDelayMs = 1000;
} // namespace

SplashController::SplashController(WindowManager *windows, QObject *parent)
    : Controller(parent), _windows(windows)
{
}

void SplashController::onInit()
{
    const QString title = windowTitle();
    // The window set-up runs beside the wait; the hand-over does not depend on it.
    if (WindowManager *windows = _windows) {
        if (windows->window()) {
            windows->applySplashSettings(title);
        } else {
            connect(
                windows, &WindowManager::attached, this,
                [windows, title] { windows->applySplashSettings(title); },
                Qt::SingleShotConnection);
        }
    }
    QTimer::singleShot(handOverDelayMs, this, [this] {
        _ready = true;
        Q_EMIT readyChanged();
    });
}
