/*
 * Plays one looping clip at a time and ties the display wake lock to the playback state. The
 * constructor wires two connections: the player's state drives the lock, and the application's
 * state can pause the player. playMethod changes the source on the same player, while release
 * gives the player up; from then on _player is null and playMethod returns early.
 */
#include "tutorial_video.h"

#include "utils/display_wake_lock.h"
#include "utils/media_release.h"

#include <QAudioOutput>
#include <QGuiApplication>
#include <QMediaPlayer>

TutorialVideo::TutorialVideo(QObject *parent)
    : QObject(parent), _player(new QMediaPlayer(this)), _wakeLock(new DisplayWakeLock(this))
{
    // The player's own, so it lasts as long as the player, whose release may outlive the screen.
    _player->setAudioOutput(new QAudioOutput(_player));
    connect(_player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                _wakeLock->setHeld(state == QMediaPlayer::PlayingState);
            });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // The _player test covers the time after release(), when this object still hears
                // of application changes but has no player to pause.
                if ((state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) &&
                    _player && _player->playbackState() == QMediaPlayer::PlayingState)
                    _player->pause();
            });
}

TutorialVideo::~TutorialVideo()
{
    releaseMediaPlayer(_player);
}

bool TutorialVideo::isKeepingDisplayAwake() const
{
    return _wakeLock->isHeld();
}

QUrl TutorialVideo::videoUrl(int method, const QString &languageCode)
{
    // Matched by prefix, and an empty code falls to English: method 2 with "" gives
    // wifi_connect_tutorial_2_en.mp4.
    const QString language =
        languageCode.startsWith(QStringLiteral("zh")) ? QStringLiteral("zh") : QStringLiteral("en");
    return QUrl(QStringLiteral("qrc:/Pelmora/assets/raw/wifi_connect_tutorial_%1_%2.mp4")
                    .arg(method)
                    .arg(language));
}

void TutorialVideo::playMethod(int method, const QString &languageCode)
{
    if (!_player)
        return;
    // setSource stops what played before, so the new video starts from its beginning.
    _player->setSource(videoUrl(method, languageCode));
    _player->setLoops(QMediaPlayer::Infinite);
    _player->play();
}

void TutorialVideo::release()
{
    if (!_player)
        return;
    releaseMediaPlayer(_player);
    _player = nullptr;
    Q_EMIT playerChanged();
    // Let go outright, so the lock does not depend on a last state change from a player already
    // given up.
    _wakeLock->setHeld(false);
}
