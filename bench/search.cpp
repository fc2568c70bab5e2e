// The search page's two costs the user feels:
// - a search over every service, against the stand-in with services answering after 50, 150 and
//   300 ms, measured against one search of the slowest service alone in the same run: the
//   difference is what merging the services adds;
// - matching a search text against a library of 20,000 saved tracks (plus top and recent tracks
//   and cards), against a plain case-insensitive containment over the same texts.
#include "common/MemoryStorage.h"
#include "common/Standin.h"

#include "core/API.h"
#include "core/Config.h"
#include "core/HostedClient.h"
#include "core/Library.h"
#include "pages/AllServicesSearch.h"
#include "pages/LibraryMatches.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

namespace {

// The stand-in of the run (made in main, so that it stops with the run).
Standin *running = nullptr;

// The stand-in with a signed-in user who linked every service; set up at its first use.
Standin &standin()
{
    static Standin *instance = [] {
        Standin *made = running;
        Config::setDictionaryForTesting(made->configDictionary());
        setHostedClientForTesting(std::make_unique<HostedClient>(made->url(QStringLiteral("hosted")), Standin::publicKey(),
                                                                 std::make_shared<MemoryStorage>()));
        const StandinUser user = made->createUser({"spotify", "apple_music", "deezer"});
        auto signIn = [](StandinUser user) -> QCoro::Task<> {
            co_await hostedClient().setSession(user.accessToken, user.refreshToken);
        };
        QCoro::waitFor(signIn(user));
        made->setSettings(QJsonObject{{"searchDelayMs", QJsonObject{{"spotify", 50}, {"apple_music", 150}, {"deezer", 300}}}});
        return made;
    }();
    return *instance;
}

QCoro::Task<qint64> timedSingle()
{
    QElapsedTimer clock;
    clock.start();
    co_await API::search(QStringLiteral("nuit"), MusicProvider::deezer);
    co_return clock.nsecsElapsed();
}

QCoro::Task<qint64> timedAll()
{
    QElapsedTimer clock;
    clock.start();
    const QList<CatalogResults> answers = co_await AllServicesSearch::run(QStringLiteral("nuit"), allProviders());
    if (answers.size() != 3)
        qFatal("the search over every service lost an answer");
    co_return clock.nsecsElapsed();
}

void AllServicesOverSlowest(benchmark::State &state)
{
    standin();
    double single = 0, all = 0;
    for (auto _ : state) {
        single += double(QCoro::waitFor(timedSingle())) / 1e6;
        all += double(QCoro::waitFor(timedAll())) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["slowest_alone_ms"] = single / n;
    state.counters["all_services_ms"] = all / n;
    state.counters["added_ms"] = (all - single) / n;
}
BENCHMARK(AllServicesOverSlowest)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// A library like a heavy listener's: 20,000 saved tracks, 2,000 top and 2,000 recent ones, 300
// playlists and albums; about one title in six has an accent.
Library bigLibrary()
{
    static const QStringList words{"Nuit", "Été", "Lumière", "Océan", "Rouge", "Minuit", "Café", "Béton", "Ciel",
                                   "Route", "Zéphyr", "Orage"};
    Library library;
    auto track = [&](int i, const QString &kind) {
        Track t;
        t.id = QStringLiteral("spotify:%1%2").arg(kind).arg(i);
        t.title = QStringLiteral("%1 %2 n° %3").arg(words[i % words.size()], words[(i / 7) % words.size()]).arg(i);
        t.artist = QStringLiteral("Artiste %1").arg(i % 800);
        t.album = QStringLiteral("Album %1").arg(i % 1500);
        return t;
    };
    for (int i = 0; i < 20000; ++i)
        library.savedTracks.append(track(i, "s"));
    for (int i = 0; i < 2000; ++i) {
        library.topTracks.append(track(i * 3, "s"));
        library.recentTracks.append(track(i, "r"));
    }
    for (int i = 0; i < 300; ++i) {
        LibraryCard card;
        card.source = QStringLiteral("spotify:playlist:%1").arg(i);
        card.title = QStringLiteral("Playlist %1").arg(words[i % words.size()]);
        card.subtitle = QStringLiteral("Orbel");
        (i % 2 ? library.playlists : library.recentAlbums).append(card);
    }
    return library;
}

void LibraryMatching(benchmark::State &state)
{
    const Library library = bigLibrary();
    const QString query = state.range(0) ? QStringLiteral("zephyr") : QStringLiteral("artiste 42");
    qsizetype found = 0;
    for (auto _ : state) {
        const LibraryMatches matches = LibraryMatches::find(library, query);
        found = matches.tracks.size();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["tracks_found"] = double(found);
}
BENCHMARK(LibraryMatching)->Arg(0)->Arg(1)->ArgName("accented")->Unit(benchmark::kMillisecond);

// The floor: the same walk with Qt's case-insensitive containment (no accent folding, no
// de-duplication).
void PlainContainment(benchmark::State &state)
{
    const Library library = bigLibrary();
    const QString query = state.range(0) ? QStringLiteral("zéphyr") : QStringLiteral("artiste 42");
    for (auto _ : state) {
        qsizetype found = 0;
        for (const QList<Track> *tracks : {&library.savedTracks, &library.topTracks, &library.recentTracks}) {
            for (const Track &t : *tracks) {
                if (t.title.contains(query, Qt::CaseInsensitive) || t.artist.contains(query, Qt::CaseInsensitive)
                    || t.album.contains(query, Qt::CaseInsensitive))
                    ++found;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(PlainContainment)->Arg(0)->Arg(1)->ArgName("accented")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Standin server;
    running = &server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setHostedClientForTesting(nullptr);
    return 0;
}
