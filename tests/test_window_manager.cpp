// Where the window opens: centred at its wanted size when the desktop has room, otherwise no
// larger than the desktop and wholly on it, title bar included. The live case runs on a
// headless screen of 1024 x 600 on Linux, smaller than the window the splash screen asks for.
// And which close messages from outside the program reach its windows.
#include "utils/window_manager.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

class TestWindowManager : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void splashWindowFitsASmallScreen();
    void closeMessages_data();
    void closeMessages();
};

void TestWindowManager::placement_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("placed");
    const QSize wanted(1200, 680);
    const QMargins windows(8, 31, 8, 8);
    QTest::newRow("room to spare: centred")
        << QRect(0, 0, 1920, 1040) << wanted << windows << QRect(360, 191, 1200, 680);
    QTest::newRow("exactly room for the frame")
        << QRect(0, 0, 1216, 719) << wanted << windows << QRect(8, 31, 1200, 680);
    QTest::newRow("a fresh Wine prefix's first 1024 x 768")
        << QRect(0, 0, 1024, 768) << wanted << windows << QRect(8, 55, 1008, 680);
    QTest::newRow("1366 x 768 at 125 %, above the taskbar")
        << QRect(0, 0, 1093, 614) << wanted << windows << QRect(8, 31, 1077, 575);
    QTest::newRow("a second screen to the left, taskbar on top")
        << QRect(-1280, 40, 1280, 760) << wanted << windows << QRect(-1240, 91, 1200, 680);
    QTest::newRow("no frame (a bare X server)")
        << QRect(0, 0, 1024, 600) << wanted << QMargins() << QRect(0, 0, 1024, 600);
    QTest::newRow("no frame, room to spare")
        << QRect(0, 0, 1280, 800) << wanted << QMargins() << QRect(40, 60, 1200, 680);
}

void TestWindowManager::placement()
{
    QFETCH(QRect, available);
    QFETCH(QSize, wanted);
    QFETCH(QMargins, frame);
    QFETCH(QRect, placed);
    const QRect result = placeWindow(available, wanted, frame);
    QCOMPARE(result, placed);
    // Whatever the numbers, the frame lies on the free area.
    QVERIFY(available.contains(result.marginsAdded(frame)));
}

void TestWindowManager::splashWindowFitsASmallScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect available = screen->availableGeometry();
    if (hostPlatform() == Platform::Linux)
        QCOMPARE(available.size(), QSize(1024, 600));
    QQuickWindow window;
    window.show();
    WindowManager windows;
    windows.attach(&window);
    windows.applySplashSettings(QStringLiteral("Pelmora Desktop - pelmora.example"));
    QVERIFY(window.isVisible());
    const QRect outer = window.geometry().marginsAdded(window.frameMargins());
    QVERIFY2(available.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(outer.x())
                                                       .arg(outer.y())
                                                       .arg(outer.width())
                                                       .arg(outer.height())));
    QCOMPARE(window.size(), placeWindow(available, QSize(1200, 680), window.frameMargins()).size());
    QCOMPARE(window.minimumSize(), window.size());
    QCOMPARE(window.title(), QStringLiteral("Pelmora Desktop - pelmora.example"));
}

Q_DECLARE_METATYPE(Platform)

void TestWindowManager::closeMessages_data()
{
    QTest::addColumn<Platform>("platform");
    QTest::addColumn<quintptr>("target");
    QTest::addColumn<bool>("kept");
    const quintptr main = 0x10a2c;
    QTest::newRow("Windows: the main window's own") << Platform::Windows << main << false;
    QTest::newRow("Windows: a hidden helper window")
        << Platform::Windows << quintptr(0x20b40) << true;
    QTest::newRow("Linux: never") << Platform::Linux << quintptr(0x20b40) << false;
}

void TestWindowManager::closeMessages()
{
    QFETCH(Platform, platform);
    QFETCH(quintptr, target);
    QFETCH(bool, kept);
    QCOMPARE(keepsCloseMessageFrom(platform, target, 0x10a2c), kept);
}

// On Linux the headless platform's screen is given its size by a file named in the platform's
// name; Windows has no headless platform, and the case runs on the desktop's own screen there.
int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 600,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    if (hostPlatform() == Platform::Linux)
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QGuiApplication application(argc, argv);
    TestWindowManager test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_window_manager.moc"
