// Building the library from hosted rows and grouping it by artist, against decoding the same rows
// from the hosted database's JSON answer, at 10,000 and 100,000 rows.
#include "core/HostedRows.h"
#include "core/Json.h"
#include "core/Library.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// A deterministic answer of "library_items": mostly tracks, some playlists and albums, about one
// artist per twenty rows, with the credit shapes the grouping has to cut.
QByteArray rowsJson(int count)
{
    // Slots 8 and 9 are the non-track kinds; `track_count` below tests i % 10 >= 8, so the two
    // must change together.
    static const char *kinds[] = {"saved_track", "saved_track", "top_track", "recent_track", "saved_track",
                                  "top_track", "recent_track", "saved_track", "playlist", "album"};
    static const char *providers[] = {"spotify", "apple_music", "deezer"};
    // 10,000 rows give 500 artists; the minimum of 1 keeps the modulo below from dividing by zero
    // under 20 rows.
    const int artists = std::max(1, count / 20);
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        // 7919 shares no factor with 500 or 5,000, so every artist comes up once before any
        // repeats, in scattered order: rows 1, 2 and 3 get artists 419, 338 and 257. The int
        // product would overflow beyond about 271,000 rows.
        const int artist = (i * 7919) % artists;
        QString credit = QStringLiteral("Artiste %1").arg(artist);
        // One artist returns under different credits: with 500 artists, number 419 has a guest
        // after a comma in row 1, capitals in row 501 and the plain name in row 1001.
        switch (i % 6) {
        case 1:
            credit += QStringLiteral(", Invité %1").arg(i % 97);
            break;
        case 2:
            credit += QStringLiteral(" feat. Invité %1").arg(i % 89);
            break;
        case 3:
            credit = credit.toUpper();
            break;
        default:
            break;
        }
        // Item ids start over past the middle: of 10,000 rows, row 5001 is item0 again, with the
        // same provider and kind as row 0.
        QJsonObject row{
            {"user_id", "3f1c2d4e-0000-4000-8000-000000000001"},
            {"provider", providers[i % 3]},
            {"kind", kinds[i % 10]},
            {"provider_item_id", QStringLiteral("item%1").arg(i % (count / 2 + 1))},
            {"title", QStringLiteral("Titre numéro %1").arg(i)},
            {"subtitle", credit},
            {"album", QStringLiteral("Album %1").arg(artist)},
            {"artwork_url", i % 4 ? QJsonValue(QStringLiteral("https://img.example/%1.jpg").arg(i)) : QJsonValue()},
            {"track_count", i % 10 >= 8 ? QJsonValue(12 + i % 5) : QJsonValue()},
            {"duration_ms", 120000 + (i * 37) % 240000},
            {"synced_at", "2024-05-01T10:00:00.123456+00:00"},
        };
        rows.append(row);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

QList<LibraryItemRow> decode(const QByteArray &json)
{
    return Json::decodeList<LibraryItemRow>(Json::parseArray(json), QStringLiteral("library_items"));
}

// Times parsing and decoding together; the JSON text is made once, outside the loop.
void decodeRows(benchmark::State &state)
{
    const QByteArray json = rowsJson(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(decode(json));
    state.SetComplexityN(state.range(0));
}

void buildLibrary(benchmark::State &state)
{
    // Decoded before the loop, so only Library::fromRows is timed.
    const QList<LibraryItemRow> rows = decode(rowsJson(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(Library::fromRows({}, rows));
    state.SetComplexityN(state.range(0));
}

void groupArtists(benchmark::State &state)
{
    const Library library = Library::fromRows({}, decode(rowsJson(int(state.range(0)))));
    for (auto _ : state)
        benchmark::DoNotOptimize(library.artists());
    state.SetComplexityN(state.range(0));
}

// Calls artists() once on each newly built library, whereas groupArtists calls it repeatedly on
// the same one.
void buildAndGroup(benchmark::State &state)
{
    const QList<LibraryItemRow> rows = decode(rowsJson(int(state.range(0))));
    for (auto _ : state) {
        const Library library = Library::fromRows({}, rows);
        benchmark::DoNotOptimize(library.artists());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

// Complexity() fits the growth in time over both sizes, using the row count each function passes
// to SetComplexityN.
BENCHMARK(decodeRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(buildLibrary)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(groupArtists)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(buildAndGroup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
