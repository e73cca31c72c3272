#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QUrl>

class DisplayWakeLock;

// The Wi-Fi connect screen's looping tutorial video. It keeps the display awake while it plays,
// pauses for good when the application is put away (a method tab restarts it), and lets its
// player go through releaseMediaPlayer, so the screen may close while the video starts.
class TutorialVideo : public QObject {
    Q_OBJECT
public:
    explicit TutorialVideo(QObject *parent = nullptr);
    // Releases the player when the screen goes without closing (the program ends with it open).
    ~TutorialVideo() override;

    // None once released: the player is on its way out.
    QMediaPlayer *player() const { return _player; }
    bool isKeepingDisplayAwake() const;

    // Plays a method's video in the language from its beginning, looping; nothing once released.
    void playMethod(int method, const QString &languageCode);
    // Stopped and deleted in the order the media back end needs, which may be after this object.
    void release();

    // The packaged video of a method, in Chinese for either Chinese script, else English.
    static QUrl videoUrl(int method, const QString &languageCode);

Q_SIGNALS:
    void playerChanged();

private:
    QPointer<QMediaPlayer> _player;
    DisplayWakeLock *_wakeLock;
};
