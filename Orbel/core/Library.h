#pragma once

#include "core/HostedRows.h"
#include "core/LibraryArtist.h"
#include "core/LibraryCard.h"
#include "core/LinkedService.h"
#include "core/Track.h"

#include <QList>

// The signed-in user's library as the pages and the player see it.
struct Library
{
    QList<LinkedService> services;
    QList<LibraryCard> playlists;
    QList<LibraryCard> recentAlbums;
    QList<Track> topTracks;
    QList<Track> savedTracks;
    QList<Track> recentTracks;

    static Library empty() { return {}; }

    // Turns the hosted rows into a library; every row lands in exactly one list, in row order.
    static Library fromRows(const QList<ConnectionRow> &connections, const QList<LibraryItemRow> &items);

    // The albums and tracks grouped by first-credited artist, most items first, then by name.
    // Computed afresh at each call.
    QList<LibraryArtist> artists() const;
};
