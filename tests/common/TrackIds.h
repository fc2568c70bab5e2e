#pragma once

#include "core/Track.h"

#include <QList>
#include <QStringList>

// The ids of a list of tracks, in order: what a test compares when only identity matters.
inline QStringList trackIds(const QList<Track> &tracks)
{
    QStringList ids;
    ids.reserve(tracks.size());
    for (const Track &track : tracks)
        ids.append(track.id);
    return ids;
}
