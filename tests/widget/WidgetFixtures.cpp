/*
 * Gives the widget tests a private session bus, a stock snapshot and a provider fed from plain
 * fields. The provider's callbacks read those fields at each call, so a test can change them
 * between requests.
 */
#include "WidgetFixtures.h"

#include <QByteArray>
#include <QThreadPool>

#include <cstdio>
#include <unistd.h>
#include <vector>

void runOnABusOfItsOwn(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("ORBEL_OWN_BUS"))
        return;
    // Set before the exec, which passes it on: the second run sees it and returns instead of
    // starting itself again.
    qputenv("ORBEL_OWN_BUS", "1");
    std::vector<char *> arguments{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execvp("dbus-run-session", arguments.data());
    std::perror("dbus-run-session");
    ::_exit(127);
}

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

// The flag falls first, so callbacks that start later return empty answers; the wait then lets
// pool work already past its check finish before the fields go.
FakeSources::~FakeSources()
{
    *m_alive = false;
    QThreadPool::globalInstance()->waitForDone();
}

std::shared_ptr<Provider> FakeSources::provider()
{
    auto provider = std::make_shared<Provider>();
    // Each callback shares ownership of the flag, which therefore outlives the sources and can be
    // read before `this` is touched.
    const std::shared_ptr<std::atomic<bool>> alive = m_alive;
    provider->setClock([this, alive] { return *alive ? now : 0.0; });
    provider->setStateReader([this, alive] { return *alive ? state : std::nullopt; });
    provider->setWriterCheck([this, alive](const NowPlayingWriter &) { return *alive && writerRunning.load(); });
    provider->setCoverFetch([this, alive](std::optional<QString>, int) -> QCoro::Task<QImage> {
        if (!*alive)
            co_return QImage();
        ++coverFetches;
        now += coverTakes;
        co_return cover;
    });
    return provider;
}
