#include "media_release.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>

namespace {
// A back end that never reports the end of loading, or of the emptying, is not waited for
// longer than this.
constexpr int stageBoundMs = 5000;

// One player on its way out; owns it from the hand-over until its deletion.
class PlayerRelease : public QObject {
public:
    PlayerRelease(QMediaPlayer *player, QObject *parent) : QObject(parent), _player(player)
    {
        player->setParent(this);
        _bound.setSingleShot(true);
        connect(&_bound, &QTimer::timeout, this, [this] {
            if (_stage == Stage::Loading)
                empty();
            else
                done();
        });
        if (player->mediaStatus() != QMediaPlayer::LoadingMedia) {
            empty();
            return;
        }
        connect(player, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status != QMediaPlayer::LoadingMedia)
                        empty();
                });
        _bound.start(stageBoundMs);
    }

    // At the application's end: whatever is left happens now.
    ~PlayerRelease() override
    {
        _deleting = true;
        empty();
    }

private:
    enum class Stage { Loading, Emptying, Done };

    void empty()
    {
        if (_stage != Stage::Loading)
            return;
        _stage = Stage::Emptying;
        _bound.stop();
        disconnect(_player, nullptr, this, nullptr);
        // Once no media is set, the pipeline is down and its decoder gone: nothing is left
        // that could call back into the player while it is deleted.
        _player->stop();
        _player->setSource(QUrl());
        if (_player->mediaStatus() == QMediaPlayer::NoMedia) {
            done();
            return;
        }
        connect(_player, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::NoMedia)
                        done();
                });
        _bound.start(stageBoundMs);
    }

    void done()
    {
        if (_stage == Stage::Done)
            return;
        _stage = Stage::Done;
        _bound.stop();
        disconnect(_player, nullptr, this, nullptr);
        if (!_deleting)
            deleteLater(); // the player with it, after the signal that reported it has returned
    }

    QMediaPlayer *_player;
    QTimer _bound;
    Stage _stage = Stage::Loading;
    bool _deleting = false;
};

// Holds the players being released (one PlayerRelease each); ends them all when the
// application quits.
QObject *releaser()
{
    static QPointer<QObject> holder;
    if (!holder && QCoreApplication::instance()) {
        holder = new QObject(QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, holder, [] {
            const QObjectList pending = holder->children();
            qDeleteAll(pending);
        });
    }
    return holder;
}
} // namespace

void releaseMediaPlayer(QMediaPlayer *player)
{
    if (!player || dynamic_cast<PlayerRelease *>(player->parent()))
        return;
    if (QObject *owner = player->parent())
        QObject::disconnect(player, nullptr, owner, nullptr);
    // The output item goes with its page: the player lets go of it now, while it is alive.
    player->setVideoOutput(nullptr);
    if (QAudioOutput *audio = player->audioOutput())
        audio->setMuted(true);
    QObject *holder = releaser();
    if (!holder) {
        delete new PlayerRelease(player, nullptr);
        return;
    }
    new PlayerRelease(player, holder);
}

int mediaPlayersBeingReleased()
{
    QObject *holder = releaser();
    return holder ? int(holder->children().size()) : 0;
}
