#pragma once

// Runs the real application in-process for page tests: a temporary HOME (so the documents
// folder, the store and the log are throw-away), the tool double as adb and scrcpy, the real
// start-up and the real QML.

#include "app/app_context.h"
#include "double_sandbox.h"
#include "user_folders.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <memory>

class AppHarness {
public:
    // Lays out HOME and the working directory inside the sandbox; with logging true the log
    // file exists from the start, so every line is written.
    explicit AppHarness(DoubleSandbox &box, bool logging = true);
    ~AppHarness();

    QString home() const;
    QString documents() const { return home() + QStringLiteral("/Documents"); }
    QString storePath() const { return documents() + QStringLiteral("/Pelmora/settings.json"); }
    QString logPath() const { return documents() + QStringLiteral("/Pelmora/log.txt"); }
    // Writes the store file before start.
    void writeStore(const QByteArray &json);

    // Start-up and the root window; false when QML failed to load.
    bool start();
    // Waits for the splash to hand over to the home page.
    bool waitForRoute(const QString &route, int timeoutMs = 5000);

    AppContext &context() { return *_context; }
    QQmlApplicationEngine &engine() { return *_engine; }
    QQuickWindow *window() const;

    // The first visible item with this objectName, or whose text / Accessible.name is `text`.
    QQuickItem *findByName(const QString &objectName) const;
    QQuickItem *findByText(const QString &text) const;
    // The first visible item below `root` with this objectName.
    static QQuickItem *findIn(QQuickItem *root, const QString &objectName);
    // Waits until no page is moving and a frame has been drawn.
    void settle();
    // Clicks the centre of an item with the mouse, once the pages are still.
    void click(QQuickItem *item);
    // The log's lines so far (waits for queued writes).
    QStringList logLines() const;
    // Saves what the window shows (content item, popups included) as a PNG.
    bool screenshot(const QString &path) const;

private:
    DoubleSandbox &_box;
    QString _previousDir;
    UserFolders _folders;
    std::unique_ptr<AppContext> _context;
    std::unique_ptr<QQmlApplicationEngine> _engine;
};
