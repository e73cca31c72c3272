/*
 * Plays a drag by sending Qt's drag events straight to an item's window, where over() stores the
 * URLs and the window that dropAt() and leave() use afterwards.
 */
#include "file_drag.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

QPoint FileDrag::centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

bool FileDrag::over(QQuickItem *item, const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    _mime.setUrls(urls);
    _window = item->window();
    const QPoint at = centreOf(item);
    QDragEnterEvent enter(at, _offered, &_mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() returns after the window has handled the event, so its accepted state can be
    // read below.
    QCoreApplication::sendEvent(_window, &enter);
    QDragMoveEvent move(at, _offered, &_mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(_window, &move);
    return enter.isAccepted() && move.isAccepted();
}

Qt::DropAction FileDrag::dropAt(QPoint at)
{
    // Without an earlier over() there is no window to drop on, which counts as a refusal.
    if (!_window)
        return Qt::IgnoreAction;
    QDropEvent event(at, _offered, &_mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(_window, &event);
    return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
}

Qt::DropAction FileDrag::drop(QQuickItem *item)
{
    return dropAt(centreOf(item));
}

void FileDrag::leave()
{
    if (!_window)
        return;
    QDragLeaveEvent event;
    QCoreApplication::sendEvent(_window, &event);
}
