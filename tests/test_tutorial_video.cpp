#include "modules/wifi_connect/tutorial_video.h"
#include "utils/platform.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

// The Wi-Fi connect screen's tutorial video: which file a method plays, its looping, the display
// kept awake while it plays, and its player let go of at the screen's close or end.
class TestTutorialVideo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void videoFollowsTheLanguage_data();
    void videoFollowsTheLanguage();
    void playsLoopingAndKeepsTheDisplayAwake();
    void releaseLetsThePlayerGo();
    void destroyedWithoutReleaseLetsThePlayerGo();
};

void TestTutorialVideo::videoFollowsTheLanguage_data()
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

void TestTutorialVideo::videoFollowsTheLanguage()
{
    QFETCH(int, method);
    QFETCH(QString, languageCode);
    QFETCH(QString, file);
    const QUrl url = TutorialVideo::videoUrl(method, languageCode);
    QCOMPARE(url, QUrl(QStringLiteral("qrc:/Pelmora/assets/raw/") + file));
    // Packaged with the program.
    QVERIFY(QFile::exists(QStringLiteral(":/Pelmora/assets/raw/") + file));
}

void TestTutorialVideo::playsLoopingAndKeepsTheDisplayAwake()
{
    TutorialVideo video;
    QMediaPlayer *player = video.player();
    QVERIFY(player);
    QVERIFY(!video.isKeepingDisplayAwake());
    video.playMethod(2, QStringLiteral("zh_TW"));
    QCOMPARE(player->source(), QUrl("qrc:/Pelmora/assets/raw/wifi_connect_tutorial_2_zh.mp4"));
    QCOMPARE(player->loops(), int(QMediaPlayer::Infinite));
    if (hostPlatform() == Platform::Windows)
        QSKIP("MediaPlayer plays nothing under Wine 8: whether it plays is not checked");
    QTRY_COMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    QVERIFY(video.isKeepingDisplayAwake());
    // Paused (as when the application is put away), the display may sleep again.
    player->pause();
    QTRY_VERIFY(!video.isKeepingDisplayAwake());
    // Another method starts its own video from the beginning.
    video.playMethod(1, QStringLiteral("en"));
    QCOMPARE(player->source(), QUrl("qrc:/Pelmora/assets/raw/wifi_connect_tutorial_1_en.mp4"));
    QTRY_COMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    QVERIFY(video.isKeepingDisplayAwake());
}

void TestTutorialVideo::releaseLetsThePlayerGo()
{
    TutorialVideo video;
    video.playMethod(1, QStringLiteral("en"));
    QPointer<QMediaPlayer> player = video.player();
    QSignalSpy changed(&video, &TutorialVideo::playerChanged);
    video.release();
    QCOMPARE(changed.count(), 1);
    QVERIFY(!video.player());
    QVERIFY(!video.isKeepingDisplayAwake());
    // Handed over, not deleted under the back end: it goes once it has let go of the video.
    QVERIFY(player);
    QVERIFY(player->parent() != &video);
    QTRY_VERIFY(!player);
    // Nothing plays any more, and a second release changes nothing.
    video.playMethod(2, QStringLiteral("en"));
    video.release();
    QCOMPARE(changed.count(), 1);
    QVERIFY(!video.isKeepingDisplayAwake());
}

// The program ends with the screen still open: the player is let go of all the same.
void TestTutorialVideo::destroyedWithoutReleaseLetsThePlayerGo()
{
    auto video = std::make_unique<TutorialVideo>();
    video->playMethod(1, QStringLiteral("en"));
    QPointer<QMediaPlayer> player = video->player();
    video.reset();
    QVERIFY(player);
    QTRY_VERIFY(!player);
}

QTEST_MAIN(TestTutorialVideo)
#include "test_tutorial_video.moc"
