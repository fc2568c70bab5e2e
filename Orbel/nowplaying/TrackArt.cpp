/*
 * Unwraps a Track from the variant and lets webUrl decide whether its cover passes.
 */
#include "nowplaying/TrackArt.h"

#include "core/Track.h"
#include "core/WebUrl.h"

QUrl TrackArt::coverUrl(const QVariant &track) const
{
    if (!track.isValid() || !track.canConvert<Track>())
        return {};
    return webUrl(track.value<Track>().cover).value_or(QUrl());
}
