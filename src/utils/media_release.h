#pragma once

class QMediaPlayer;

// Lets a media player go in an order its back end cannot race. Qt 6.4's GStreamer player
// builds its pipeline on threads of its own and calls back into the player from them; deleted
// while that is under way (a screen closed as its video starts), it crashes. So the player is
// taken from its owner and its video output at once, and stopped, emptied and deleted only
// after it has finished loading, once it reports that it holds no media any more. Stopping it
// while it loads would also freeze the window for a second: Qt feeds a packaged (qrc:) video
// from the main thread, which the stop's wait blocks.
//
// The player's connections to its old parent are cut first, so an owner may call this from its
// destructor. Players still loading when the application ends are released there, at once.
void releaseMediaPlayer(QMediaPlayer *player);

// Players handed over and not deleted yet (tests).
int mediaPlayersBeingReleased();
