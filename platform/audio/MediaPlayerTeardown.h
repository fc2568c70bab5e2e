#pragma once

#include <QMediaPlayer>
#include <QUrl>

// Call before deleting a media player that may have played. Qt's GStreamer backend otherwise
// tears the player's pipeline down from inside the player's destructor, and the decoder's last
// pads then call back into the half-destroyed player (a crash, most often after an error such as
// no sound server). Emptied first, the pipeline goes while the player is whole.
inline void emptyBeforeDeletion(QMediaPlayer *player)
{
    player->stop();
    player->setSource(QUrl());
}
