#include "WidgetFixtures.h"

NowPlaying sampleSnapshot(bool playing, double position, double at)
{
    NowPlaying snapshot;
    snapshot.title = QStringLiteral("Nuit d'été");
    snapshot.artist = QStringLiteral("Lune Rousse");
    snapshot.cover = QStringLiteral("http://127.0.0.1:1/cover.png");
    snapshot.duration = 200;
    snapshot.position = position;
    snapshot.at = at;
    snapshot.playing = playing;
    snapshot.vinyl = QStringLiteral("classic");
    return snapshot;
}

std::shared_ptr<Provider> FakeSources::provider()
{
    auto provider = std::make_shared<Provider>();
    provider->setClock([this] { return now; });
    provider->setStateReader([this] { return state; });
    provider->setCoverFetch([this](std::optional<QString>, int) -> QCoro::Task<QImage> {
        ++coverFetches;
        now += coverTakes;
        co_return cover;
    });
    return provider;
}
