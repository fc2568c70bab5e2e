// Opening the track table of a collection with 1,000, 10,000 and 100,000 tracks: making the
// view, handing it the list and laying out the first screen. Only the rows in view are built,
// so the time should not grow with the list. Sorting the same list by title is measured apart.
#include "core/Track.h"
#include "design/Format.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantList>

#include <benchmark/benchmark.h>

#include <memory>

void qml_register_types_Orbel();

namespace {

QVariantList makeTracks(int count)
{
    QVariantList tracks;
    tracks.reserve(count);
    for (int i = 0; i < count; ++i) {
        Track track;
        track.id = QStringLiteral("spotify:%1").arg(i);
        track.title = QStringLiteral("Titre %1").arg((i * 7919) % count);
        track.artist = QStringLiteral("Artiste %1, Invité %2").arg(i % 97).arg(i % 13);
        track.album = QStringLiteral("Album %1").arg(i / 12);
        track.duration = 120 + i % 240;
        tracks.append(QVariant::fromValue(track));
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
    const QVariantList tracks = makeTracks(int(state.range(0)));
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
    const QVariantList variants = makeTracks(int(state.range(0)));
    QList<Track> tracks;
    for (const QVariant &v : variants)
        tracks.append(v.value<Track>());
    for (auto _ : state)
        benchmark::DoNotOptimize(Format::sortedPositions(tracks, Format::Title));
}
BENCHMARK(BM_SortByTitle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
