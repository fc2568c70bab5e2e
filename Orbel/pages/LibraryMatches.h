#pragma once

#include "core/Library.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// What of the user's own library a search text finds: playlists then recent albums whose title or
// subtitle holds the text, and saved, then top, then recent tracks whose title, artist or album
// holds it (each track id once, where it first occurs; a card met twice stays twice). Matching
// ignores case and accents. With a relaxed text (the looser query the service fell back to), what
// holds either text is found.
struct LibraryMatches
{
    QList<LibraryCard> cards;
    QList<Track> tracks;

    // `query` is matched as given (callers trim it); an empty text finds nothing by itself.
    static LibraryMatches find(const Library &library, QStringView query,
                               const std::optional<QString> &relaxed = std::nullopt);
};
