/*
 * Sorts stored library rows into tracks and cards, and derives a ranked artist list from them.
 * Building the library fills the services, the three track lists, the playlists and the albums,
 * keeping the row order within each. The artist list is computed afresh from the albums and tracks
 * on each call: items are grouped by the first credited name, ignoring case, then the groups are
 * sorted by size.
 */
#include "core/Library.h"

#include "core/Translation.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

Track trackFromRow(const LibraryItemRow &row, const QString &deezerFormat)
{
    Track track;
    track.id = makeTrackId(row.provider, row.providerItemId);
    track.title = row.title;
    track.artist = row.subtitle.value_or(QString());
    track.album = row.album.value_or(QString());
    switch (row.provider) {
    case MusicProvider::deezer:
        // Deezer tracks play as 30-second previews, whatever their full length.
        track.format = deezerFormat;
        track.duration = 30;
        break;
    case MusicProvider::spotify:
    case MusicProvider::appleMusic:
        track.format = providerName(row.provider);
        // Milliseconds become seconds: 215500 gives 215.5. A missing, zero or negative length
        // falls back to 180 seconds.
        track.duration = row.durationMs && *row.durationMs > 0 ? double(*row.durationMs) / 1000.0 : 180.0;
        break;
    }
    track.cover = row.artworkUrl;
    return track;
}

LibraryCard cardFromRow(const LibraryItemRow &row, const QString &kind)
{
    LibraryCard card;
    card.source = LibraryCard::makeSource(row.provider, kind, row.providerItemId);
    card.provider = row.provider;
    card.itemId = row.providerItemId;
    card.title = row.title;
    card.subtitle = row.subtitle.value_or(QString());
    card.artworkUrl = row.artworkUrl;
    card.trackCount = row.trackCount;
    return card;
}

std::optional<QUrl> parseArtwork(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Strict mode refuses a malformed address instead of repairing it. The caller then still has
    // no artwork and can try the artist's next item.
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

Library Library::fromRows(const QList<ConnectionRow> &connections, const QList<LibraryItemRow> &items)
{
    Library library;
    library.services.reserve(connections.size());
    for (const ConnectionRow &row : connections)
        library.services.append(LinkedService{row.provider, row.displayName, row.lastSyncedAt, row.syncError});

    // Translated once, ahead of the loop, and shared by all rows.
    const QString deezerFormat = translate(QStringLiteral("Deezer · extrait"));
    const QString playlistKind = QStringLiteral("playlist");
    const QString albumKind = QStringLiteral("album");
    for (const LibraryItemRow &row : items) {
        // The last branch has no test of its own: a row whose kind matches none of the names above
        // it becomes an album card, with "album" in its source.
        if (row.kind == QLatin1String("top_track"))
            library.topTracks.append(trackFromRow(row, deezerFormat));
        else if (row.kind == QLatin1String("saved_track"))
            library.savedTracks.append(trackFromRow(row, deezerFormat));
        else if (row.kind == QLatin1String("recent_track"))
            library.recentTracks.append(trackFromRow(row, deezerFormat));
        else if (row.kind == playlistKind)
            library.playlists.append(cardFromRow(row, playlistKind));
        else
            library.recentAlbums.append(cardFromRow(row, albumKind));
    }
    return library;
}

QList<LibraryArtist> Library::artists() const
{
    QList<LibraryArtist> entries;               // in the order first met
    QHash<QString, qsizetype> indexByKey;

    // Finds or creates the artist for a credit, or answers null when it names nobody, and the item
    // is then left out. The pointer leads into the list and may dangle once another entry is
    // appended, so use it before the next call.
    auto entryFor = [&](const QString &credit) -> LibraryArtist * {
        auto name = firstCreditedArtist(credit);
        if (!name)
            return nullptr;
        // Lower-cased in place: the name itself is only needed again for a new entry.
        const QString key = std::move(*name).toLower();
        auto it = indexByKey.constFind(key);
        if (it == indexByKey.constEnd()) {
            // The size before the append is the position the new entry will take: 0 for the first
            // artist, 1 for the second.
            it = indexByKey.insert(key, entries.size());
            // The name is worked out again because lower-casing consumed it. The spelling met
            // first is the one shown, so "ABBA" followed by "Abba" stays one artist called "ABBA".
            entries.append(LibraryArtist{*firstCreditedArtist(credit), std::nullopt, {}, {}});
        }
        return &entries[*it];
    };

    // Albums come before tracks, so an album's artwork is preferred to a track's cover.
    for (const LibraryCard &card : recentAlbums) {
        LibraryArtist *artist = entryFor(card.subtitle);
        if (!artist)
            continue;
        artist->albums.append(card);
        // The first address that parses wins; a failed parse leaves the field empty for the next
        // card.
        if (!artist->artworkURL)
            artist->artworkURL = parseArtwork(card.artworkUrl);
    }

    // Saved, then top, then recent tracks; a track met again under the same id counts once.
    QSet<QString> seen;
    seen.reserve(savedTracks.size() + topTracks.size() + recentTracks.size());
    for (const QList<Track> *list : {&savedTracks, &topTracks, &recentTracks}) {
        for (const Track &track : *list) {
            // Comparing sizes around the insert shows whether the id was new without a separate
            // lookup.
            const qsizetype before = seen.size();
            seen.insert(track.id);
            if (seen.size() == before)
                continue;   // met before, under the same id
            LibraryArtist *artist = entryFor(track.artist);
            if (!artist)
                continue;
            artist->tracks.append(track);
            if (!artist->artworkURL)
                artist->artworkURL = parseArtwork(track.cover);
        }
    }

    // Most items first; at equal counts, names in the locale's order. The collation keys are made
    // once per artist, so the sort compares bytes rather than running the collator each time.
    struct Order
    {
        qsizetype count;
        QCollatorSortKey key;
        // Position in the unsorted list. The sort moves only these small records, and the artists
        // themselves are moved once at the end.
        qsizetype index;
    };
    // The braces matter: with parentheses this line would declare a function instead of a
    // collator.
    const QCollator collator{QLocale()};
    std::vector<Order> order;
    order.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        order.push_back(Order{entries.at(i).tracks.size() + entries.at(i).albums.size(), collator.sortKey(entries.at(i).name), i});
    // An artist with 3 tracks and 2 albums counts 5 and comes before one with 4. When count and
    // key are both equal, the stable sort keeps the order in which the artists were first met.
    std::stable_sort(order.begin(), order.end(), [](const Order &a, const Order &b) {
        if (a.count != b.count)
            return a.count > b.count;
        return a.key.compare(b.key) < 0;
    });
    QList<LibraryArtist> sorted;
    sorted.reserve(entries.size());
    // Each index occurs once in the order, so no artist is read again after being moved out.
    for (const Order &o : order)
        sorted.append(std::move(entries[o.index]));
    return sorted;
}
