// orbel-standin: every outside service that Orbel talks to, served on loopback from a demo catalogue,
// one port per service. Tests start it with --port-file (ephemeral ports, written as JSON once every
// service listens); scripts/run starts it with --base-port (fixed ports in the order of
// StandinState::serviceNames()).

#include "Service.h"
#include "StandinState.h"
#include "routes/Routes.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void usage()
{
    std::fputs("usage: orbel-standin [--port-file FILE] [--base-port N] [--demo-library TRACKS]\n", stderr);
}

} // namespace

int main(int argc, char **argv)
{
    QString portFile;
    int basePort = 0;
    int demoTracks = -1;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--port-file") && i + 1 < argc) {
            portFile = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--base-port") && i + 1 < argc) {
            bool ok = false;
            basePort = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || basePort <= 0 || basePort > 65535 - 6) {
                usage();
                return 2;
            }
        } else if (arg == QLatin1String("--demo-library") && i + 1 < argc) {
            // Every new device's user starts with Spotify linked and synced, its library holding
            // this many saved tracks (the benchmarks' large library).
            bool ok = false;
            demoTracks = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || demoTracks < 0 || demoTracks > 1000000) {
                usage();
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }

    // Termination stopSignals are taken by sigwait below; the server threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // A test that is killed (a time-out) cannot stop us: go when the parent goes.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        return 0;

    // The state lives until the process ends: background syncs may still hold it.
    auto *state = new StandinState;
    if (demoTracks >= 0)
        state->mergeSettings(QJsonObject{{"newDeviceProviders", QJsonArray{"spotify"}}, {"libraryTracks", demoTracks}});
    std::vector<std::unique_ptr<Service>> services;
    QJsonObject ports;
    int offset = 0;
    for (const QString &name : StandinState::serviceNames()) {
        auto service = std::make_unique<Service>(name, *state);
        const int port = service->bind(basePort ? basePort + offset : 0);
        if (port <= 0) {
            std::fprintf(stderr, "orbel-standin: cannot listen for %s\n", qPrintable(name));
            return 1;
        }
        ++offset;
        ports.insert(name, port);
        state->addService(service.get());
        services.push_back(std::move(service));
    }
    for (auto &service : services) {
        Routes::media(*service);
        const QString &name = service->name();
        if (name == QLatin1String("backend"))
            Routes::backend(*service);
        else if (name == QLatin1String("hosted"))
            Routes::hosted(*service);
        else if (name == QLatin1String("spotify"))
            Routes::spotify(*service);
        else if (name == QLatin1String("deezer"))
            Routes::deezer(*service);
        else if (name == QLatin1String("lyrics"))
            Routes::lyrics(*service);
        else if (name == QLatin1String("applemusic"))
            Routes::appleMusic(*service);
        service->start();
    }

    if (!portFile.isEmpty()) {
        // Written whole (rename) once every port is bound, so a reader never sees half a file.
        QSaveFile file(portFile);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QJsonDocument(ports).toJson(QJsonDocument::Compact)) < 0 || !file.commit()) {
            std::fprintf(stderr, "orbel-standin: cannot write %s\n", qPrintable(portFile));
            return 1;
        }
    }

    int received = 0;
    sigwait(&stopSignals, &received);
    // Nothing is left to finish: the state lives in memory only, and the sockets close with the
    // process. Stopping the servers first would wait out every idle keep-alive connection (2 s),
    // which every test that starts a stand-in would pay again.
    std::fflush(nullptr);
    _exit(0);
}
