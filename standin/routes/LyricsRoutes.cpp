// An LRCLIB-style lyrics service: "/api/get" (one record for a title, artist, album and duration),
// "/api/get/<id>" and "/api/search" (a list). Records carry synced LRC text, plain text, or are
// marked instrumental; songs without lyrics have no record.

#include "routes/Routes.h"

#include "Service.h"
#include "StandinState.h"

#include <QJsonArray>

#include <cmath>

namespace {

// Answers lyrics queries by scanning the catalogue's songs in order. Query text and catalogue text
// both pass through folded(), which splits accented letters, drops the marks, lower-cases and
// collapses spaces, so " Été  Bleu" and "ete bleu" compare equal. The exact lookup returns the
// first song that passes its tests, the id lookup rebuilds the song key from the number, and the
// search gathers each match. Songs that fail hasRecord() are skipped on all three paths, and
// record() shapes the JSON for them all.
QString folded(const QString &text)
{
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c.toLower());
    return out.simplified();
}

bool hasRecord(const CatalogueSong &song) { return song.lyrics != CatalogueSong::Lyrics::None; }

// The id is the number after the key's first character plus 10000, so "s07" becomes 10007. The
// "/api/get/<id>" handler reverses this, so the two must change together.
QJsonObject record(const Catalogue &catalogue, const CatalogueSong &song)
{
    const QString synced = catalogue.syncedLyrics(song);
    const QString plain = catalogue.plainLyrics(song);
    // Empty lyrics are sent as JSON null, not as an empty string. The duration is rounded to whole
    // seconds here, while "/api/get" compares against the unrounded value.
    return QJsonObject{
        {"id", song.key.mid(1).toInt() + 10000},
        {"name", song.title}, {"trackName", song.title}, {"artistName", song.artist},
        {"albumName", catalogue.album(song.album)->title}, {"duration", std::round(song.duration)},
        {"instrumental", song.lyrics == CatalogueSong::Lyrics::Instrumental},
        {"plainLyrics", plain.isEmpty() ? QJsonValue() : QJsonValue(plain)},
        {"syncedLyrics", synced.isEmpty() ? QJsonValue() : QJsonValue(synced)},
    };
}

// The credit as written, or any artist it names.
bool artistMatches(const Catalogue &catalogue, const CatalogueSong &song, const QString &wanted, bool partial)
{
    // `wanted` must already be folded by the caller, since only the catalogue side is folded here.
    const QString credit = folded(song.artist);
    if (partial ? credit.contains(wanted) : credit == wanted)
        return true;
    // Even with `partial`, an artist named in the credit must equal `wanted` in full; the looser
    // substring test applies to the credit as a whole.
    for (const CatalogueArtist *artist : catalogue.creditedArtists(song.artist))
        if (folded(artist->name) == wanted)
            return true;
    return false;
}

void notFound(httplib::Response &response)
{
    Reply::json(response, QJsonObject{{"code", 404}, {"name", "TrackNotFound"}, {"message", "Failed to find specified track"}}, 404);
}

} // namespace

namespace Routes {

void lyrics(Service &service)
{
    // The handlers hold references to the service and its state after this function returns, so
    // both must outlive the registered routes.
    StandinState &state = service.state();

    service.route("GET", "/api/get", [&](const httplib::Request &request, httplib::Response &response) {
        const QString title = folded(Reply::param(request, "track_name"));
        const QString artist = folded(Reply::param(request, "artist_name"));
        // Tested after folding, so a parameter made only of spaces counts as missing.
        if (title.isEmpty() || artist.isEmpty()) {
            Reply::json(response, QJsonObject{{"code", 400}, {"name", "QueryParamsError"},
                                              {"message", "track_name and artist_name are required"}}, 400);
            return;
        }
        const QString album = folded(Reply::param(request, "album_name"));
        bool hasDuration = false;
        // Text that is not a number leaves `hasDuration` false, and the duration test is then
        // skipped rather than run against 0.
        const double duration = Reply::param(request, "duration").toDouble(&hasDuration);
        const Catalogue &catalogue = state.catalogue();
        for (const CatalogueSong &song : catalogue.songs()) {
            if (!hasRecord(song) || folded(song.title) != title || !artistMatches(catalogue, song, artist, false))
                continue;
            // The album narrows the match only when the request gives one.
            if (!album.isEmpty() && folded(catalogue.album(song.album)->title) != album)
                continue;
            // The service matches durations within two seconds.
            if (hasDuration && std::abs(song.duration - duration) > 2)
                continue;
            Reply::json(response, record(catalogue, song));
            return;
        }
        notFound(response);
    });

    service.route("GET", R"(/api/get/(\d+))", [&](const httplib::Request &request, httplib::Response &response) {
        const int id = std::stoi(request.matches[1]) - 10000;
        // Pads to at least two digits: 10007 gives 7 and then "s07", while 10123 gives "s123".
        const CatalogueSong *song = state.catalogue().song(QStringLiteral("s%1").arg(id, 2, 10, QLatin1Char('0')));
        if (!song || !hasRecord(*song))
            return notFound(response);
        Reply::json(response, record(state.catalogue(), *song));
    });

    service.route("GET", "/api/search", [&](const httplib::Request &request, httplib::Response &response) {
        const QString q = folded(Reply::param(request, "q"));
        const QString title = folded(Reply::param(request, "track_name"));
        const QString artist = folded(Reply::param(request, "artist_name"));
        const QString album = folded(Reply::param(request, "album_name"));
        // An artist or album alone is not enough to search; they only narrow the results of `q` or
        // `track_name`.
        if (q.isEmpty() && title.isEmpty()) {
            Reply::json(response, QJsonObject{{"code", 400}, {"name", "QueryParamsError"},
                                              {"message", "q or track_name is required"}}, 400);
            return;
        }
        const Catalogue &catalogue = state.catalogue();
        QJsonArray results;
        for (const CatalogueSong &song : catalogue.songs()) {
            if (!hasRecord(song))
                continue;
            const QString albumTitle = folded(catalogue.album(song.album)->title);
            if (!q.isEmpty()) {
                // The fields are joined with spaces, and a query word holds none, so no word can
                // match across the end of one field and the start of the next.
                const QString all = folded(song.title) + ' ' + folded(song.artist) + ' ' + albumTitle;
                const QStringList words = q.split(' ', Qt::SkipEmptyParts);
                // Each word must occur somewhere, in any order and in any field, also inside a
                // longer word: "art" matches "heart".
                if (!std::all_of(words.begin(), words.end(), [&](const QString &word) { return all.contains(word); }))
                    continue;
            }
            if (!title.isEmpty() && !folded(song.title).contains(title))
                continue;
            if (!artist.isEmpty() && !artistMatches(catalogue, song, artist, true))
                continue;
            if (!album.isEmpty() && !albumTitle.contains(album))
                continue;
            results.append(record(catalogue, song));
        }
        // A search without matches answers with an empty array, not with notFound().
        Reply::json(response, results);
    });
}

} // namespace Routes
