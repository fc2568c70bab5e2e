// Opening the track table of a collection with 1,000, 10,000 and 100,000 tracks: making the
// view, handing it the list and laying out the first screen. Only the rows in view are built,
// so the time should not grow with the list. Sorting the same list by title is measured apart.
//
// Then a playlist's whole page, once its tracks are at hand, until the first screen of rows is
// built, with 100 tracks as the reference for 10,000 and 100,000:
//   - Memory: the store already holds the list when the page is made.
//   - Cache: the list is in its cache file; the page's load reads it.
//   - Backend: the page shows its skeleton; the timing starts when the backend's list reaches
//     the store.
// The page sits in a scroll view as in the window, so only the rows in view are built.
#include "core/HostedClient.h"
#include "core/HostedSessionStorage.h"
#include "core/LibraryCard.h"
#include "core/Track.h"
#include "core/Variants.h"
#include "design/Format.h"
#include "playlists/PlaylistStore.h"
#include "playlists/TrackCache.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QVariantList>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotimer.h>

#include <chrono>

#include <memory>

void qml_register_types_Orbel();

namespace {

QList<Track> makeTracks(int count)
{
    QList<Track> tracks;
    tracks.reserve(count);
    for (int i = 0; i < count; ++i) {
        Track track;
        track.id = QStringLiteral("spotify:%1").arg(i);
        track.title = QStringLiteral("Titre %1").arg((i * 7919) % count);
        track.artist = QStringLiteral("Artiste %1, Invité %2").arg(i % 97).arg(i % 13);
        track.album = QStringLiteral("Album %1").arg(i / 12);
        track.duration = 120 + i % 240;
        tracks.append(track);
    }
    return tracks;
}

QQmlEngine &engine()
{
    static QQmlEngine *shared = [] {
        qml_register_types_Orbel();
        auto *e = new QQmlEngine;
        e->addImportPath(QStringLiteral("qrc:/"));
        return e;
    }();
    return *shared;
}

int builtRows(QQuickItem *list)
{
    auto *content = list->property("contentItem").value<QQuickItem *>();
    int rows = 0;
    for (QQuickItem *child : content->childItems())
        rows += child->property("track").isValid() ? 1 : 0;
    return rows;
}

void BM_OpenTrackList(benchmark::State &state)
{
    const QVariantList tracks = toVariantList(makeTracks(int(state.range(0))));
    QQmlComponent component(&engine());
    component.setData("import QtQuick\nimport Orbel\nTrackList { width: 1100; height: 800; source: \"liked\" }",
                      QUrl(QStringLiteral("qrc:/bench/TrackListBench.qml")));
    if (component.isError()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<QObject> object(component.beginCreate(engine().rootContext()));
        object->setProperty("tracks", tracks);
        component.completeCreate();
        auto *list = qobject_cast<QQuickItem *>(object.get());
        QMetaObject::invokeMethod(list, "forceLayout");
        rows = builtRows(list);
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        object.reset();
        state.ResumeTiming();
    }
    state.counters["rows built"] = rows;
}
BENCHMARK(BM_OpenTrackList)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SortByTitle(benchmark::State &state)
{
    const QList<Track> tracks = makeTracks(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Format::sortedPositions(tracks, Format::Title));
}
BENCHMARK(BM_SortByTitle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A session that never comes: the page's fetch stays pending, as a slow backend's would, and
// nothing reaches the network.
class PendingSession : public HostedSessionStorage
{
public:
    QCoro::Task<> store(QString, QByteArray) override { co_return; }
    QCoro::Task<std::optional<QByteArray>> retrieve(QString) override
    {
        co_await QCoro::sleepFor(std::chrono::hours(1));
        co_return std::nullopt;
    }
    QCoro::Task<> remove(QString) override { co_return; }
};

LibraryCard benchCard()
{
    LibraryCard card;
    card.provider = MusicProvider::spotify;
    card.itemId = QStringLiteral("bench");
    card.source = LibraryCard::makeSource(card.provider, QStringLiteral("playlist"), card.itemId);
    card.title = QStringLiteral("Bench");
    return card;
}

// The rows the page's table has built; 0 before it shows.
int pageRows(QObject *root)
{
    auto *list = root ? root->findChild<QQuickItem *>(QStringLiteral("trackList")) : nullptr;
    if (!list)
        return 0;
    QMetaObject::invokeMethod(list, "forceLayout");
    return builtRows(list);
}

enum class From { Memory, Cache, Backend };

void openCollection(benchmark::State &state, From from)
{
    static const bool pendingSession = [] {
        setHostedClientForTesting(std::make_unique<HostedClient>(QUrl(QStringLiteral("http://127.0.0.1:9")),
                                                                 QStringLiteral("bench"), std::make_shared<PendingSession>()));
        return true;
    }();
    Q_UNUSED(pendingSession);
    const QList<Track> tracks = makeTracks(int(state.range(0)));
    const LibraryCard card = benchCard();
    QTemporaryDir cache;
    const QString folder = cache.filePath(QStringLiteral("tracks"));
    if (from == From::Cache) {
        TrackCache::write(folder, *TrackCache::filePath(folder, card.source), tracks);
        TrackCache::waitForWrites();
    }
    engine().rootContext()->setContextProperty(QStringLiteral("benchCard"), QVariant::fromValue(card));
    QQmlComponent component(&engine());
    component.setData("import QtQuick\nimport Orbel\n"
                      "Flickable { width: 1100; height: 800; contentHeight: page.implicitHeight\n"
                      "  CollectionPage { id: page; width: 1100; store: benchStore; card: benchCard; player: null } }",
                      QUrl(QStringLiteral("qrc:/bench/CollectionBench.qml")));
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PlaylistStore store(nullptr, folder);
        if (from == From::Memory)
            store.setTracks(card.source, tracks);
        engine().rootContext()->setContextProperty(QStringLiteral("benchStore"), &store);
        std::unique_ptr<QObject> root;
        if (from == From::Backend)
            root.reset(component.create());
        state.ResumeTiming();

        if (from == From::Backend)
            store.setTracks(card.source, tracks);
        else
            root.reset(component.create());
        rows = pageRows(root.get());
        benchmark::DoNotOptimize(rows);

        state.PauseTiming();
        if (!root)
            state.SkipWithError(qPrintable(component.errorString()));
        root.reset();
        state.ResumeTiming();
    }
    state.counters["rows built"] = rows;
}

void BM_OpenFromMemory(benchmark::State &state) { openCollection(state, From::Memory); }
void BM_OpenFromCache(benchmark::State &state) { openCollection(state, From::Cache); }
void BM_OpenWhenTheBackendAnswers(benchmark::State &state) { openCollection(state, From::Backend); }

BENCHMARK(BM_OpenFromMemory)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFromCache)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWhenTheBackendAnswers)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
