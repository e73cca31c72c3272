/*
 * Drives the application from a test: the constructor prepares the folders, start() builds the
 * context and then the engine that shows it, and the finders walk the live item tree under the
 * root window. A store file has to be written before start(), and waiting for a route or clicking
 * needs a started application. Clicks go through settle(), so they land on pages that have stopped
 * moving.
 */
#include "app_harness.h"

#include "router/router.h"
#include "storage/key_value_store.h"
#include "utils/logger.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {
QQuickItem *search(QQuickItem *item, const std::function<bool(QQuickItem *)> &match)
{
    // An invisible item ends the search of its whole subtree. The walk is depth first and tests a
    // parent before its children.
    if (!item || !item->isVisible())
        return nullptr;
    if (match(item))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = search(child, match))
            return found;
    }
    return nullptr;
}

QQuickItem *searchWindow(QQuickWindow *window, const std::function<bool(QQuickItem *)> &match)
{
    if (!window)
        return nullptr;
    // Popups live in the overlay, a sibling of the content item.
    if (QQuickItem *found = search(window->contentItem(), match))
        return found;
    return nullptr;
}
} // namespace

AppHarness::AppHarness(DoubleSandbox &box, bool logging)
    : _box(box), _previousDir(QDir::currentPath()), _folders(box.root() + QStringLiteral("/home"))
{
    QDir().mkpath(home() + QStringLiteral("/Documents/Pelmora"));
    QDir::setCurrent(box.root());
    if (logging) {
        QFile log(logPath());
        log.open(QIODevice::WriteOnly | QIODevice::Append);
    }
}

AppHarness::~AppHarness()
{
    // The engine goes while the context it was shown with still exists. Both go before the flush,
    // so lines logged during their destruction reach the file too.
    _engine.reset();
    _context.reset();
    Logger::flush();
    QDir::setCurrent(_previousDir);
}

QString AppHarness::home() const
{
    return _box.root() + QStringLiteral("/home");
}

void AppHarness::writeStore(const QByteArray &json)
{
    QFile file(storePath());
    // Truncating replaces an earlier store whole; the folder already exists from the constructor.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(json);
}

bool AppHarness::start()
{
    _context = std::make_unique<AppContext>();
    _context->startUp();
    _engine = std::make_unique<QQmlApplicationEngine>();
    return _context->show(*_engine);
}

bool AppHarness::waitForRoute(const QString &route, int timeoutMs)
{
    // qWaitFor keeps processing events, so the application can change route meanwhile; false means
    // the time ran out.
    return QTest::qWaitFor([&] { return _context->router()->currentRoute() == route; }, timeoutMs);
}

QQuickWindow *AppHarness::window() const
{
    if (!_engine || _engine->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(_engine->rootObjects().constFirst());
}

QQuickItem *AppHarness::findByName(const QString &objectName) const
{
    return searchWindow(window(),
                        [&](QQuickItem *item) { return item->objectName() == objectName; });
}

QQuickItem *AppHarness::findIn(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    // Starting at the children keeps `root` itself from matching when it bears the same name.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found =
                search(child, [&](QQuickItem *item) { return item->objectName() == objectName; }))
            return found;
    }
    return nullptr;
}

QQuickItem *AppHarness::findByText(const QString &text) const
{
    return searchWindow(window(), [&](QQuickItem *item) {
        const QVariant shown = item->property("text");
        // An item without a text property gives an invalid variant, which would otherwise match a
        // search for an empty string.
        if (shown.isValid() && shown.toString() == text)
            return true;
        return false;
    });
}

void AppHarness::settle()
{
    // The page stack ignores input while a page slides in or out.
    if (QQuickItem *stack = findByName(QStringLiteral("pageStack"))) {
        if (!QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, 3000))
            qWarning("The page stack was still moving after 3 s");
    }
    // The spy is in place before update() asks for a frame, so the swap cannot be missed; an idle
    // window may draw none by itself.
    QSignalSpy frame(window(), &QQuickWindow::frameSwapped);
    window()->update();
    frame.wait(1000);
}

void AppHarness::click(QQuickItem *item)
{
    if (!item)
        return;
    settle();
    // Computed after settle(), since a sliding page would shift it. An unscaled 100 x 40 item at
    // (20, 10) is clicked at (70, 30).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

QStringList AppHarness::logLines() const
{
    Logger::flush();
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // "a\nb\n" splits into "a", "b" and an empty string; the last is dropped so that the count
    // matches the lines written.
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool AppHarness::screenshot(const QString &path) const
{
    QQuickWindow *w = window();
    return w && w->grabWindow().save(path);
}
