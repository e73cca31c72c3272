#pragma once

#include <QMimeData>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

// A file manager's drag of local files (text/uri-list) over an item, as Qt delivers it to the
// item's window: enter and move over the item's centre, then a drop or a leave. It holds the
// dragged data for as long as a drop area may look at it.
class FileDrag {
public:
    explicit FileDrag(Qt::DropActions offered) : _offered(offered) {}

    // Enters and moves over `item` with `paths`; whether both events were accepted.
    bool over(QQuickItem *item, const QStringList &paths);
    // Drops what is dragged at `at` (in the window of the last item dragged over) and returns
    // the action the drop took, Qt::IgnoreAction when it was refused.
    Qt::DropAction dropAt(QPoint at);
    Qt::DropAction drop(QQuickItem *item);
    void leave();

    static QPoint centreOf(QQuickItem *item);

private:
    QQuickWindow *_window = nullptr;
    Qt::DropActions _offered;
    QMimeData _mime;
};
