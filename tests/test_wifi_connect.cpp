#include "app_harness.h"
#include "double_sandbox.h"

#include "adb/connect_info.h"
#include "modules/index/index_controller.h"
#include "modules/wifi_connect/wifi_connect_controller.h"
#include "router/router.h"
#include "utils/service_registry.h"

#include <QJsonArray>
#include <QMediaPlayer>
#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace {
const QString usbSerial = QStringLiteral("R58M123ABC");

// One phone by cable whose Wi-Fi address is known; "connect" answers after a short while.
void phoneByCable(DoubleSandbox &box, const QJsonArray &connectAnswers = {})
{
    box.installAdb();
    box.installScrcpy();
    QJsonArray adb{
        DoubleSandbox::rule(
            {"devices", "-l"},
            "List of devices attached\n"
            "R58M123ABC device usb:1-1 product:a52 model:SM_A525F device:a52q transport_id:1\n\n"),
        DoubleSandbox::rule({"-s", usbSerial, "shell", "ip", "addr", "show", "wlan0"},
                            "    inet 192.168.1.20/24 brd 192.168.1.255 scope global wlan0\n"),
        QJsonObject{{"prefix", QJsonArray{"connect"}},
                    {"responses",
                     connectAnswers.isEmpty()
                         ? QJsonArray{QJsonObject{{"stdout", "connected to x\n"}, {"delayMs", 300}}}
                         : connectAnswers}},
        QJsonObject{{"prefix", QJsonArray{"-s", usbSerial, "tcpip"}},
                    {"stdout", "restarting in TCP mode\n"}},
    };
    box.setScenario({{"adb", adb}});
    box.applyToCurrentProcess();
}

QString screenshotDir()
{
    return qEnvironmentVariable("PELMORA_SCREENSHOT_DIR");
}

bool hasLogLine(const AppHarness &app, const QString &text)
{
    const QStringList lines = app.logLines();
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) {
        return line.endsWith(QStringLiteral(": ") + text);
    });
}

QList<QStringList> connectionCalls(const DoubleSandbox &box)
{
    QList<QStringList> calls;
    for (const QStringList &call : box.callsOf("adb")) {
        if (call.contains(u"connect") || call.contains(u"tcpip"))
            calls << call;
    }
    return calls;
}
} // namespace

// The Wi-Fi connect screen: its fields, the connection attempt, the two layouts and the
// tutorial videos.
class TestWifiConnect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void videoFollowsTheLanguage_data();
    void videoFollowsTheLanguage();
    void openedForACableDevice();
    void connectTrimsTheFieldsThenCloses();
    void connectForACableDeviceFallsBackToTcpip();
    void nothingHappensWithAnEmptyField_data();
    void nothingHappensWithAnEmptyField();
    void closingWhileConnectingClosesNothingElse();
    void layoutAtTheBreakpoint_data();
    void layoutAtTheBreakpoint();
    void methodsSwitchTheVideo();
    void looksInEachLanguage_data();
    void looksInEachLanguage();

private:
    bool startApp(AppHarness &app, const QByteArray &store = "{}");
    // Opens the screen the way the home page does, from QML; with the selected device or none.
    bool openScreen(AppHarness &app, bool withDevice);
    WifiConnectController *controller() const
    {
        return ServiceRegistry::instance()->find<WifiConnectController>();
    }
    void type(AppHarness &app, const QString &field, const QString &text);
};

bool TestWifiConnect::startApp(AppHarness &app, const QByteArray &store)
{
    app.writeStore(store);
    if (!app.start() || !app.waitForRoute(QStringLiteral("/index")))
        return false;
    IndexController *index = ServiceRegistry::instance()->find<IndexController>();
    return QTest::qWaitFor([&] { return !index->deviceIp(usbSerial).isEmpty(); }, 5000);
}

bool TestWifiConnect::openScreen(AppHarness &app, bool withDevice)
{
    QQmlComponent opener(&app.engine());
    opener.setData(withDevice ? "import QtQml; import Pelmora; QtObject { Component.onCompleted: "
                                "Services.router.toNamed('/wifi_connect', "
                                "{device: Services.index.selectedDeviceOrNull()}) }"
                              : "import QtQml; import Pelmora; QtObject { Component.onCompleted: "
                                "Services.router.toNamed('/wifi_connect') }",
                   QUrl());
    std::unique_ptr<QObject> run(opener.create());
    if (!run) {
        qWarning() << opener.errorString();
        return false;
    }
    // Ready once the page has slid into place.
    QQuickItem *stack = app.findByName(QStringLiteral("pageStack"));
    return app.waitForRoute(QStringLiteral("/wifi_connect")) &&
           QTest::qWaitFor(
               [&] {
                   return app.findByName(QStringLiteral("WifiConnectPage")) &&
                          !stack->property("busy").toBool();
               },
               3000);
}

void TestWifiConnect::type(AppHarness &app, const QString &field, const QString &text)
{
    QQuickItem *item = app.findByName(field);
    QVERIFY(item);
    app.click(item);
    QTRY_VERIFY(item->hasActiveFocus());
    QTest::keyClick(app.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(app.window(), Qt::Key_Backspace);
    for (const QChar c : text)
        QTest::keyClick(app.window(), c.toLatin1());
}

void TestWifiConnect::videoFollowsTheLanguage_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("languageCode");
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << 1 << "en"
                             << "wifi_connect_tutorial_1_en.mp4";
    QTest::newRow("simplified Chinese") << 2 << "zh"
                                        << "wifi_connect_tutorial_2_zh.mp4";
    QTest::newRow("traditional Chinese, method 1") << 1 << "zh"
                                                   << "wifi_connect_tutorial_1_zh.mp4";
    QTest::newRow("any other language") << 2 << "fr"
                                        << "wifi_connect_tutorial_2_en.mp4";
    QTest::newRow("none") << 1 << ""
                          << "wifi_connect_tutorial_1_en.mp4";
}

void TestWifiConnect::videoFollowsTheLanguage()
{
    QFETCH(int, method);
    QFETCH(QString, languageCode);
    QFETCH(QString, file);
    const QUrl url = WifiConnectController::videoUrl(method, languageCode);
    QCOMPARE(url, QUrl(QStringLiteral("qrc:/Pelmora/assets/raw/") + file));
    // Packaged with the program.
    QVERIFY(QFile::exists(QStringLiteral(":/Pelmora/assets/raw/") + file));
}

void TestWifiConnect::openedForACableDevice()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, true));
    QVERIFY(controller()->device());
    QCOMPARE(controller()->device()->serial, usbSerial);
    QCOMPARE(app.findByName("ipField")->property("text").toString(),
             QStringLiteral("192.168.1.20"));
    QCOMPARE(app.findByName("portField")->property("text").toString(), QStringLiteral("5555"));
    QTRY_VERIFY(
        controller()->player()->source().toString().endsWith("wifi_connect_tutorial_1_en.mp4"));
    // Opening runs nothing on the phone.
    QTest::qWait(200);
    QVERIFY(connectionCalls(box).isEmpty());

    app.click(app.findByName("wifiCancel"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QTRY_VERIFY(!controller());
}

void TestWifiConnect::connectTrimsTheFieldsThenCloses()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, false));
    QVERIFY(!controller()->device());
    QCOMPARE(app.findByName("ipField")->property("text").toString(), QString());
    type(app, "ipField", QStringLiteral("  192.168.1.5 "));
    QCOMPARE(controller()->ipAddress(), QStringLiteral("  192.168.1.5 "));

    app.click(app.findByName("wifiConnect"));
    QTRY_COMPARE(connectionCalls(box), (QList<QStringList>{{"connect", "192.168.1.5:5555"}}));
    // The screen stays while adb answers, then closes by itself.
    QCOMPARE(Router::instance()->currentRoute(), QStringLiteral("/wifi_connect"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QVERIFY(hasLogLine(app, QStringLiteral("Connecting to 192.168.1.5:5555")));
    QCOMPARE(connectionCalls(box).size(), 1); // without a device: never tcpip
}

void TestWifiConnect::connectForACableDeviceFallsBackToTcpip()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(
        box,
        QJsonArray{QJsonObject{{"stdout",
                                "failed to connect to '192.168.1.20:5555': Connection refused\n"}},
                   QJsonObject{{"stdout", "connected to 192.168.1.20:5555\n"}}});
    AppHarness app(box);
    QVERIFY(startApp(app, R"({"language": "zh_CN"})"));
    QVERIFY(openScreen(app, true));
    type(app, "portField", QStringLiteral("5556"));
    app.click(app.findByName("wifiConnect"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QCOMPARE(connectionCalls(box), (QList<QStringList>{{"connect", "192.168.1.20:5556"},
                                                       {"-s", usbSerial, "tcpip", "5556"},
                                                       {"connect", "192.168.1.20:5556"}}));
    // The log line starts in the user's language.
    QVERIFY(hasLogLine(app, QStringLiteral("正在连接 192.168.1.20:5556")));
}

void TestWifiConnect::nothingHappensWithAnEmptyField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("port emptied") << "portField" << QString();
    QTest::newRow("port blank") << "portField"
                                << "   ";
    QTest::newRow("address emptied") << "ipField" << QString();
    QTest::newRow("address blank") << "ipField"
                                   << " ";
}

void TestWifiConnect::nothingHappensWithAnEmptyField()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, true));
    const int linesBefore = app.logLines().size();
    type(app, field, text);
    app.click(app.findByName("wifiConnect"));
    QTest::qWait(500);
    QCOMPARE(Router::instance()->currentRoute(), QStringLiteral("/wifi_connect"));
    QVERIFY(connectionCalls(box).isEmpty());
    for (const QString &line : app.logLines().mid(linesBefore))
        QVERIFY2(!line.contains(QStringLiteral("Connecting to")), qPrintable(line));
}

void TestWifiConnect::closingWhileConnectingClosesNothingElse()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box, QJsonArray{QJsonObject{{"stdout", "connected to 192.168.1.20:5555\n"},
                                             {"delayMs", 800}}});
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, true));
    app.click(app.findByName("wifiConnect"));
    QTRY_COMPARE(connectionCalls(box).size(), 1);
    app.click(app.findByName("wifiBack"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QTRY_VERIFY(!controller());
    // The attempt ends on the home page, which stays.
    QTest::qWait(1200);
    QCOMPARE(Router::instance()->stack(), (QStringList{"/index"}));
}

void TestWifiConnect::layoutAtTheBreakpoint_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("720: stacked") << 720 << false;
    QTest::newRow("721: side by side") << 721 << true;
    QTest::newRow("1200: side by side") << 1200 << true;
}

void TestWifiConnect::layoutAtTheBreakpoint()
{
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app));
    QVERIFY(openScreen(app, false));
    QQuickItem *page = app.findByName("WifiConnectPage");
    page->setWidth(width);
    QQuickItem *body = app.findByName("wifiBody");
    QQuickItem *left = app.findByName("wifiLeftPane");
    QQuickItem *right = app.findByName("wifiRightPane");
    QTRY_COMPARE(body->width(), qreal(width));
    QCOMPARE(page->property("sideBySide").toBool(), sideBySide);
    if (sideBySide) {
        QCOMPARE(right->y(), 0.0);
        QCOMPARE(left->height(), body->height());
        QCOMPARE(right->height(), body->height());
        // Five to six, with the line between.
        QVERIFY(qAbs(left->width() / right->width() - 5.0 / 6.0) < 0.01);
        QCOMPARE(left->width() + 1 + right->width(), qreal(width));
    } else {
        QCOMPARE(right->x(), 0.0);
        QCOMPARE(left->width(), qreal(width));
        QCOMPARE(right->width(), qreal(width));
        QCOMPARE(right->y(), left->height() + 1);
        QCOMPARE(right->height(), 480.0);
    }
}

void TestWifiConnect::methodsSwitchTheVideo()
{
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app, R"({"language": "zh_TW"})"));
    QVERIFY(openScreen(app, false));
    QPointer<QMediaPlayer> player = controller()->player();
    QCOMPARE(player->source(), QUrl("qrc:/Pelmora/assets/raw/wifi_connect_tutorial_1_zh.mp4"));
    QCOMPARE(player->loops(), int(QMediaPlayer::Infinite));
    QTRY_COMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    QVERIFY(controller()->isKeepingDisplayAwake());
    QQuickItem *description = app.findByName("methodDescription");
    const QString first = description->property("text").toString();

    QSignalSpy sourceChanged(player.data(), &QMediaPlayer::sourceChanged);
    app.click(app.findByName("method2Tab"));
    QCOMPARE(controller()->selectedMethod(), 2);
    QCOMPARE(player->source(), QUrl("qrc:/Pelmora/assets/raw/wifi_connect_tutorial_2_zh.mp4"));
    QCOMPARE(sourceChanged.count(), 1);
    QVERIFY(description->property("text").toString() != first);
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    // A tap on the tab already selected does not restart the video.
    app.click(app.findByName("method2Tab"));
    QCOMPARE(sourceChanged.count(), 1);

    // Closing the screen stops the video and lets the display sleep again.
    app.click(app.findByName("wifiBack"));
    QVERIFY(app.waitForRoute(QStringLiteral("/index")));
    QTRY_VERIFY(!player);
}

void TestWifiConnect::looksInEachLanguage_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QString>("connectText");
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << QByteArray("{}") << "Connect"
                             << "en";
    QTest::newRow("Chinese") << QByteArray(R"({"language": "zh_CN"})") << QStringLiteral("连接")
                             << "zh";
}

void TestWifiConnect::looksInEachLanguage()
{
    QFETCH(QByteArray, store);
    QFETCH(QString, connectText);
    QFETCH(QString, name);
    DoubleSandbox box(QStringLiteral(TOOL_DOUBLE_PATH));
    phoneByCable(box);
    AppHarness app(box);
    QVERIFY(startApp(app, store));
    QVERIFY(openScreen(app, true));
    QCOMPARE(app.findByName("wifiConnect")->property("text").toString(), connectText);
    if (screenshotDir().isEmpty())
        return;
    QTest::qWait(1500); // the slide-up transition, and a frame of the video
    QVERIFY(
        app.screenshot(screenshotDir() + QStringLiteral("/wifi_connect_wide_") + name + ".png"));
    app.window()->setMinimumSize(QSize(600, 400));
    app.window()->resize(700, 900);
    QTRY_COMPARE(app.findByName("WifiConnectPage")->width(), 700.0);
    QTest::qWait(300);
    QVERIFY(
        app.screenshot(screenshotDir() + QStringLiteral("/wifi_connect_stacked_") + name + ".png"));
}

QTEST_MAIN(TestWifiConnect)
#include "test_wifi_connect.moc"
