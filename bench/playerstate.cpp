// Saving and restoring the player's state with a 10,000-track queue, next to
// plainly encoding and decoding the same tracks as JSON, in the same run.

#include "core/Defaults.h"
#include "core/Json.h"
#include "core/Track.h"
#include "playback/PlayMemory.h"
#include "playback/Player.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int queueSize = 10'000;

QList<Track> makeTracks(int count)
{
    QList<Track> tracks;
    tracks.reserve(count);
    for (int i = 0; i < count; ++i) {
        Track track;
        track.id = QStringLiteral("deezer:%1").arg(100000 + i);
        track.title = QStringLiteral("A song title number %1").arg(i);
        track.artist = QStringLiteral("Some Artist feat. Someone");
        track.album = QStringLiteral("An album");
        track.albumId = QStringLiteral("%1").arg(5000 + i / 12);
        track.format = QStringLiteral("Deezer");
        track.duration = 200.5;
        track.label = QStringLiteral("Label");
        track.cover = QStringLiteral("https://cdn.example.test/cover/%1.jpg").arg(i);
        tracks.append(track);
    }
    return tracks;
}

QByteArray encodePlain(const QList<Track> &tracks)
{
    return QJsonDocument(Json::encodeList(tracks)).toJson(QJsonDocument::Compact);
}

QList<Track> decodePlain(const QByteArray &bytes)
{
    return Json::decodeList<Track>(QJsonDocument::fromJson(bytes).array(), QStringLiteral("tracks"));
}

// A player wired to a private settings file, play memory and state file.
struct Rig {
    QTemporaryDir dir;
    Defaults defaults { dir.path() + QStringLiteral("/settings.json") };
    PlayMemory memory { defaults };

    std::unique_ptr<Player> makePlayer()
    {
        PlayerServices services;
        services.defaults = &defaults;
        services.memory = &memory;
        services.stateFilePath = dir.path() + QStringLiteral("/player.json");
        return std::make_unique<Player>(services);
    }

    // Puts a 10,000-track list into a player without any engine.
    std::unique_ptr<Player> loadedPlayer(const QList<Track> &tracks)
    {
        auto player = makePlayer();
        QCoro::waitFor(player->play(QStringLiteral("deezer:playlist:1"), tracks, 5000, false));
        return player;
    }
};

void BM_PlainEncodeDecode(benchmark::State &state)
{
    const QList<Track> tracks = makeTracks(queueSize);
    for (auto _ : state) {
        const QByteArray bytes = encodePlain(tracks);
        QList<Track> back = decodePlain(bytes);
        benchmark::DoNotOptimize(back.data());
    }
}

void BM_SaveState(benchmark::State &state)
{
    Rig rig;
    auto player = rig.loadedPlayer(makeTracks(queueSize));
    for (auto _ : state)
        player->save(true); // encode and write atomically, on this thread
}

// What the periodic and delayed saves cost the main thread: the encoding
// and the write happen on the background writer.
void BM_SaveStateMainThreadShare(benchmark::State &state)
{
    Rig rig;
    auto player = rig.loadedPlayer(makeTracks(queueSize));
    for (auto _ : state) {
        player->save(false);
        state.PauseTiming();
        player->waitForStateWrites();
        state.ResumeTiming();
    }
}

void BM_RestoreState(benchmark::State &state)
{
    Rig rig;
    rig.loadedPlayer(makeTracks(queueSize))->save(true);
    for (auto _ : state) {
        auto player = rig.makePlayer(); // reads, decodes and checks the file
        benchmark::DoNotOptimize(player->queue().size());
    }
}

// Both sides measured back to back in each iteration; the counter is
// (save + restore) / (plain encode + decode).
void BM_StateCostRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    Rig rig;
    const QList<Track> tracks = makeTracks(queueSize);
    auto player = rig.loadedPlayer(tracks);
    double plain = 0, stateCost = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const QByteArray bytes = encodePlain(tracks);
        QList<Track> back = decodePlain(bytes);
        benchmark::DoNotOptimize(back.data());
        const auto t1 = Clock::now();
        player->save(true);
        auto restored = rig.makePlayer();
        benchmark::DoNotOptimize(restored->queue().size());
        const auto t2 = Clock::now();
        plain += std::chrono::duration<double>(t1 - t0).count();
        stateCost += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = stateCost / plain;
}

} // namespace

BENCHMARK(BM_PlainEncodeDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStateMainThreadShare)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_RestoreState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateCostRatio)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
