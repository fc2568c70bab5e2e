// Building a weighted play order: one weight per track (a play-memory lookup)
// and one sort, so the cost should grow as n log n.

#include "core/Defaults.h"
#include "core/Track.h"
#include "playback/PlayMemory.h"
#include "playback/WeightedShuffle.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times the building of one weighted order over made-up tracks. The list, a filled play memory and
// the index list are prepared once, outside the timed loop; each pass then only calls
// WeightedShuffle::order. Track ids differ by index, so plays recorded by id stay apart.
QList<Track> makeTracks(int count)
{
    QList<Track> tracks;
    tracks.reserve(count);
    for (int i = 0; i < count; ++i) {
        Track track;
        track.id = QStringLiteral("spotify:track%1").arg(i);
        track.title = QStringLiteral("Title %1").arg(i);
        track.artist = QStringLiteral("Artist");
        track.duration = 180;
        tracks.append(track);
    }
    return tracks;
}

void BM_WeightedOrder(benchmark::State &state)
{
    // Must be above zero: the recording loop takes a remainder by it.
    const int count = int(state.range(0));
    // Declared before the settings that live in it, so the folder is removed after they are
    // destroyed.
    QTemporaryDir dir;
    Defaults defaults(dir.path() + QStringLiteral("/settings.json"));
    PlayMemory memory(defaults);
    const QList<Track> tracks = makeTracks(count);
    // A full memory: 5000 recent plays spread over the list.
    for (int i = 0; i < PlayMemory::capacity; ++i)
        memory.record(tracks.at((i * 7919) % count).id);

    QList<int> indices(count);
    for (int i = 0; i < count; ++i)
        indices[i] = i;
    QRandomGenerator random(12345);
    // Handed over as a function, so its play-memory lookups fall inside the timed loop.
    auto weight = [&](int i) {
        return WeightedShuffle::weight(i, count, false, memory.age(tracks.at(i).id));
    };
    for (auto _ : state) {
        QList<int> order = WeightedShuffle::order(indices, weight, random);
        benchmark::DoNotOptimize(order.data());
    }
    state.SetComplexityN(count);
}

} // namespace

// From 10,000 to 100,000 tracks, n log n grows 12.5 times (10 × 5/4).
BENCHMARK(BM_WeightedOrder)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
