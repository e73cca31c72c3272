/*
 * Applies the splash window settings, at once or when a window attaches, and independently starts
 * the timer that marks the page ready.
 */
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

void SplashController::onInit()
{
    const QString title = windowTitle();
    // The window set-up runs beside the wait; the hand-over does not depend on it.
    if (WindowManager *windows = WindowManager::instance()) {
        if (windows->window()) {
            windows->applySplashSettings(title);
        } else {
            // Single-shot, so a later attach does not apply the splash settings again; with this
            // object as context, it lapses if the controller goes first.
            connect(
                windows, &WindowManager::attached, this,
                [windows, title] { windows->applySplashSettings(title); },
                Qt::SingleShotConnection);
        }
    }
    QTimer::singleShot(delayMs, this, [this] {
        _ready = true;
        Q_EMIT readyChanged();
    });
}
