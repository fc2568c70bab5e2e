/*
 * Searches the user's library in memory for an exact and an optional relaxed text, collecting
 * cards first and tracks second in the order of the library's lists.
 */
#include "pages/LibraryMatches.h"

#include "pages/TextMatch.h"

#include <QSet>

LibraryMatches LibraryMatches::find(const Library &library, QStringView query, const std::optional<QString> &relaxed)
{
    const TextMatch exact(query);
    const TextMatch looser(relaxed ? QStringView(*relaxed) : QStringView());
    LibraryMatches found;
    // Leaves early only when both texts are empty; one usable text is enough to search.
    if (exact.isEmpty() && looser.isEmpty())
        return found;
    const auto holds = [&](const QString &text) { return exact.foundIn(text) || looser.foundIn(text); };

    for (const QList<LibraryCard> *cards : {&library.playlists, &library.recentAlbums}) {
        for (const LibraryCard &card : *cards) {
            if (holds(card.title) || holds(card.subtitle))
                found.cards.append(card);
        }
    }

    QSet<QString> kept;
    for (const QList<Track> *tracks : {&library.savedTracks, &library.topTracks, &library.recentTracks}) {
        for (const Track &track : *tracks) {
            if (kept.contains(track.id))
                continue;
            if (holds(track.title) || holds(track.artist) || holds(track.album)) {
                // An id is recorded only on a match, so a copy that does not match leaves a later
                // one with the same id free to be found.
                kept.insert(track.id);
                found.tracks.append(track);
            }
        }
    }
    return found;
}
