#include "utils/media_release.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QUrl video(QStringLiteral("qrc:/Pelmora/assets/raw/wifi_connect_tutorial_1_en.mp4"));

// A screen's player as the screens hold one: a child of its owner, with the owner's own
// reactions to its signals.
struct OwnedPlayer {
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    QPointer<QMediaPlayer> player = new QMediaPlayer(owner.get());
    int ownerCalls = 0;

    OwnedPlayer()
    {
        player->setAudioOutput(new QAudioOutput(player));
        QObject::connect(player, &QMediaPlayer::playbackStateChanged, owner.get(),
                         [this] { ++ownerCalls; });
        player->setSource(video);
        player->setLoops(QMediaPlayer::Infinite);
        player->play();
    }
};
} // namespace

// A media player let go of in the middle of its life: taken from its owner at once, deleted
// only after it has been stopped and emptied.
class TestMediaRelease : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void releasedAtAnyMoment_data();
    void releasedAtAnyMoment();
    void ownerGoesFirst();
    void pendingReleasesEndWithTheApplication();
};

void TestMediaRelease::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(":/Pelmora/assets/raw/wifi_connect_tutorial_1_en.mp4")));
}

void TestMediaRelease::releasedAtAnyMoment_data()
{
    QTest::addColumn<QMediaPlayer::MediaStatus>("releasedAt");
    // Loading: GStreamer still builds the pipeline on its own threads.
    QTest::newRow("while loading") << QMediaPlayer::LoadingMedia;
    QTest::newRow("playing") << QMediaPlayer::BufferedMedia;
}

void TestMediaRelease::releasedAtAnyMoment()
{
    QFETCH(QMediaPlayer::MediaStatus, releasedAt);
    OwnedPlayer held;
    QPointer<QMediaPlayer> player = held.player;
    if (releasedAt == QMediaPlayer::LoadingMedia)
        QCOMPARE(player->mediaStatus(), QMediaPlayer::LoadingMedia);
    else
        QTRY_COMPARE(player->mediaStatus(), releasedAt);
    QSignalSpy statuses(player.data(), &QMediaPlayer::mediaStatusChanged);
    QSignalSpy states(player.data(), &QMediaPlayer::playbackStateChanged);
    const int ownerCallsBefore = held.ownerCalls;

    releaseMediaPlayer(player);
    QVERIFY(player);
    QVERIFY(player->parent() != held.owner.get());
    QVERIFY(player->audioOutput()->isMuted());
    QCOMPARE(mediaPlayersBeingReleased(), 1);
    // A second hand-over (the owner's close, then its destructor) changes nothing.
    releaseMediaPlayer(player);
    QCOMPARE(mediaPlayersBeingReleased(), 1);

    QTRY_VERIFY(!player);
    QCOMPARE(mediaPlayersBeingReleased(), 0);
    // Stopped and emptied before it went; the owner heard nothing more of it.
    QVERIFY(!states.isEmpty());
    QCOMPARE(states.constLast().value(0).value<QMediaPlayer::PlaybackState>(),
             QMediaPlayer::StoppedState);
    QVERIFY(!statuses.isEmpty());
    QCOMPARE(statuses.constLast().value(0).value<QMediaPlayer::MediaStatus>(),
             QMediaPlayer::NoMedia);
    QCOMPARE(held.ownerCalls, ownerCallsBefore);
}

// The owner hands its player over from its destructor (a screen that goes with the program).
void TestMediaRelease::ownerGoesFirst()
{
    OwnedPlayer held;
    QPointer<QMediaPlayer> player = held.player;
    releaseMediaPlayer(player);
    held.owner.reset();
    QVERIFY(player);
    QTRY_VERIFY(!player);
}

// A player still loading when the application quits is emptied and deleted before the event
// loop's end returns, not left to the application's destruction.
void TestMediaRelease::pendingReleasesEndWithTheApplication()
{
    OwnedPlayer held;
    QPointer<QMediaPlayer> player = held.player;
    QCOMPARE(player->mediaStatus(), QMediaPlayer::LoadingMedia);
    QSignalSpy statuses(player.data(), &QMediaPlayer::mediaStatusChanged);
    releaseMediaPlayer(player);
    QVERIFY(player);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    QVERIFY(!player);
    QCOMPARE(mediaPlayersBeingReleased(), 0);
    QCOMPARE(statuses.constLast().value(0).value<QMediaPlayer::MediaStatus>(),
             QMediaPlayer::NoMedia);
}

QTEST_MAIN(TestMediaRelease)
#include "test_media_release.moc"
