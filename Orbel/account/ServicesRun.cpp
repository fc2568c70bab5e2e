/*
 * Carries one service from linking to a synced library, publishing each step as a Run in m_runs
 * for QML to read. start() links through the Session, asks the backend for the library's size and
 * hands over to follow(). That loop runs on a 400 ms tick, while detached watch() and poll()
 * coroutines write what they learn into a shared Work. Shown counts climb on a curve until the
 * sync result is in, then glide to the announced size. After each wait the code checks that the
 * ServicesRun still exists, as it may be deleted in between.
 */
#include "account/ServicesRun.h"

#include "core/API.h"
#include "core/ApiEndpoints.h"
#include "core/Translation.h"
#include "webauth/WebAuthSession.h"

#include <QElapsedTimer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// What one run shares between its loop, its watch task and its poll tasks. Only GUI-thread code
// touches it.
struct ServicesRun::Work
{
    int polledTracks = 0;
    int polledPlaylists = 0;
    // None while the watch task still waits, true once the service is synced, false when the wait
    // ended without a sync. The loop in follow() stops on either value.
    std::optional<bool> syncResult;
};

namespace {

// The timer lives in the coroutine frame and resumes it on timeout. Precise timing matters because
// shownCount() adds a fixed step per tick; Qt's default coarse timer may stray by 5 percent, 20 ms
// on a 400 ms tick.
QCoro::Task<> sleepFor(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

QCoro::Task<> watch(MusicProvider provider, std::shared_ptr<ServicesRun::Work> work,
                    std::chrono::milliseconds limit);
QCoro::Task<> poll(MusicProvider provider, std::shared_ptr<ServicesRun::Work> work);

// Narrows a backend count to int and keeps "not said" apart from zero. A count of -1 becomes 0,
// and 3000000000 becomes 2147483647 instead of wrapping.
std::optional<int> countOf(const auto &value)
{
    if (!value)
        return std::nullopt;
    return int(std::clamp<qint64>(qint64(*value), 0, std::numeric_limits<int>::max()));
}

} // namespace

ServicesRun::ServicesRun(QObject *parent)
    : QObject(parent)
{
}

std::optional<ServicesRun::Run> ServicesRun::run(MusicProvider provider) const
{
    const auto it = m_runs.constFind(provider);
    if (it == m_runs.constEnd())
        return std::nullopt;
    return *it;
}

// The clamped value is roughly the expected sync time in seconds. 1000 tracks and 20 playlists
// give 10 + 20 + 5 = 35, so the constant is 35 / 1.77, about 19.8. At 35 seconds the ramp then
// stands near 75 percent of the announced size. Absent counts weigh nothing, which leaves the
// minimum of 12.
double ServicesRun::timeConstant(const Counts &expected)
{
    const double t = 10.0 + 0.02 * expected.tracks.value_or(0) + 0.25 * expected.playlists.value_or(0);
    return std::clamp(t, 12.0, 240.0) / 1.77;
}

double ServicesRun::shownCount(std::optional<int> expected, int polled, double previous, double seconds,
                               double timeConstant, std::optional<bool> syncResult)
{
    if (!expected)
        return polled;
    const double n = *expected;
    // Tests that a result is there, not that it is true. Each tick now adds 0.4 / 3 of N, so even
    // a climb from zero takes about three seconds: with N = 100 the steps are 13.3 and the eighth
    // lands on 100.
    if (syncResult)
        return std::min(previous + 0.4 * n / 3.0, n);
    // Before the result, time alone brings the count to at most 90 percent of N and polled rows to
    // at most 95 percent, so the full number waits for the sync to end. With N = 100 and 120 rows
    // polled, 95 is shown. Taking the maximum with the previous value keeps the count from
    // falling.
    const double ramp = std::floor(0.9 * n * (1.0 - std::exp(-seconds / timeConstant)));
    const double carried = std::min(std::floor(0.95 * n), double(polled));
    return std::max({previous, ramp, carried});
}

bool ServicesRun::reached(std::optional<int> expected, double shown)
{
    return !expected || shown >= *expected;
}

// follow() calls this on every tick, so an equal run is dropped here and runsChanged fires only
// when a rounded count or another field has moved.
void ServicesRun::setRun(MusicProvider provider, const Run &run)
{
    const auto it = m_runs.constFind(provider);
    if (it != m_runs.constEnd() && *it == run)
        return;
    m_runs.insert(provider, run);
    emit runsChanged();
}

void ServicesRun::setBusy(MusicProvider provider, bool busy)
{
    if (m_busyWith.contains(provider) == busy)
        return;
    if (busy)
        m_busyWith.insert(provider);
    else
        m_busyWith.remove(provider);
    emit busyWithChanged();
}

QCoro::Task<> ServicesRun::start(MusicProvider provider, Session *sessionPointer, Session::Authenticate authenticate)
{
    QPointer<ServicesRun> self(this);
    QPointer<Session> session(sessionPointer);
    // A second start for a busy service leaves before Running is built, so it neither counts as a
    // run nor disturbs the one going on.
    if (m_busyWith.contains(provider) || !session)
        co_return;
    // Counts the call until it returns, whichever way it leaves (the library reload after the
    // sync comes after the provider has left busyWith).
    struct Running
    {
        QPointer<ServicesRun> run;
        explicit Running(ServicesRun *r) : run(r) { ++run->m_running; }
        ~Running()
        {
            if (run && --run->m_running == 0)
                emit run->runEnded();
        }
    } running(this);
    setBusy(provider, true);
    if (m_latest != provider) {
        m_latest = provider;
        emit latestChanged();
    }
    // A fresh Run wipes the text, counts and totals of an earlier attempt at the same service.
    setRun(provider, Run{});

    if (provider == MusicProvider::spotify)
        co_await session->link(std::move(authenticate));
    else if (provider == MusicProvider::appleMusic)
        co_await session->linkAppleMusic();
    if (!self)
        co_return;

    // The outcome must name this provider and say "connected". link() clears the old outcome
    // first, so an ignored callback leaves none here and is shown as "failed".
    const std::optional<Session::LinkOutcome> outcome = session ? session->linkOutcome() : std::nullopt;
    if (!outcome || outcome->provider != provider || outcome->outcome != QLatin1String("connected")) {
        setBusy(provider, false);
        Run failed;
        failed.stage = Stage::error;
        failed.text = linkOutcomeMessage(outcome ? outcome->outcome : QStringLiteral("failed"), provider);
        setRun(provider, failed);
        co_return;
    }

    Run counting = m_runs.value(provider);
    counting.stage = Stage::counting;
    setRun(provider, counting);

    // If the stats request throws, both counts stay absent: the run goes on, and polled rows are
    // shown as they are.
    Counts expected;
    try {
        const auto counts = co_await API::stats(provider);
        expected = Counts{countOf(counts.tracks), countOf(counts.playlists)};
    } catch (...) {
    }
    if (!self)
        co_return;
    Run syncing;
    syncing.stage = Stage::syncing;
    syncing.expected = expected;
    setRun(provider, syncing);

    co_await follow(provider, session);
}

QCoro::Task<> ServicesRun::follow(MusicProvider provider, QPointer<Session> session)
{
    QPointer<ServicesRun> self(this);
    auto work = std::make_shared<Work>();
    const Counts expected = m_runs.value(provider).expected;
    const double tau = timeConstant(expected);

    // QCoro tasks start when called, and dropping the returned task lets the coroutine run on. The
    // shared Work stays alive for a watch or poll that ends after this loop.
    watch(provider, work, m_waitLimit);
    QElapsedTimer syncing;
    syncing.start();
    std::optional<qint64> lastPoll;
    double shownTracks = 0;
    double shownPlaylists = 0;

    for (;;) {
        co_await sleepFor(tick);
        if (!self)
            co_return;
        const qint64 now = syncing.elapsed();
        // The first tick polls at once. With 400 ms ticks the next poll comes about seven ticks
        // later, at 2800 ms, the first tick past the 2500 ms interval.
        if (!lastPoll || now - *lastPoll >= pollEvery.count()) {
            lastPoll = now;
            poll(provider, work);
        }
        const double seconds = now / 1000.0;
        shownTracks = shownCount(expected.tracks, work->polledTracks, shownTracks, seconds, tau, work->syncResult);
        shownPlaylists =
            shownCount(expected.playlists, work->polledPlaylists, shownPlaylists, seconds, tau, work->syncResult);
        if (m_runs.contains(provider)) {
            Run run = m_runs.value(provider);
            // Only the published value is rounded. The running doubles keep their fractions, so
            // steps such as 13.3 add up without drift.
            run.stored = Stored{int(std::round(shownTracks)), int(std::round(shownPlaylists))};
            setRun(provider, run);
        }
        if (work->syncResult == false)
            break;
        if (work->syncResult == true && reached(expected.tracks, shownTracks)
            && reached(expected.playlists, shownPlaylists))
            break;
    }

    setBusy(provider, false);
    // The database is asked once more, so a sync that finished just after the watch gave up still
    // ends in done.
    const bool synced = co_await LinkSync::isSynced(provider);
    if (!self)
        co_return;
    if (!synced) {
        Run failed;
        failed.stage = Stage::error;
        failed.text = translate(QStringLiteral("La synchronisation de %@ prend trop de temps, réessaie plus tard."),
                                {providerName(provider)});
        setRun(provider, failed);
        co_return;
    }
    if (session)
        co_await session->reload();
    if (!self || !m_runs.contains(provider))
        co_return;
    const LinkSync::Totals totals = co_await LinkSync::totals(provider);
    if (!self || !m_runs.contains(provider))
        co_return;
    // Totals go out first under the old stage and done follows as a second change, so a view that
    // reacts to done finds the totals in place.
    Run done = m_runs.value(provider);
    done.totals = totals;
    setRun(provider, done);
    done.stage = Stage::done;
    setRun(provider, done);
}

QCoro::QmlTask ServicesRun::startRun(const QString &id, Session *session)
{
    const std::optional<MusicProvider> provider = providerFromId(id);
    // An id that matches no provider yields a task that has already finished, so QML can wait on
    // the result either way.
    if (!provider)
        return []() -> QCoro::Task<> { co_return; }();
    if (m_authenticate)
        return start(*provider, session, m_authenticate);
    return start(*provider, session, [](QUrl url) -> QCoro::Task<QUrl> {
        co_return co_await WebAuthSession::authenticate(url, QStringLiteral("pova"),
                                                        providerName(MusicProvider::spotify));
    });
}

void ServicesRun::releaseWhenIdle()
{
    if (m_released)
        return;
    m_released = true;
    if (m_running == 0) {
        deleteLater();
        return;
    }
    // runEnded is emitted from the destructor of Running, while start() is still unwinding, hence
    // deleteLater and not a direct delete.
    connect(this, &ServicesRun::runEnded, this, &QObject::deleteLater);
}

QVariantMap ServicesRun::runsMap() const
{
    QVariantMap map;
    for (auto it = m_runs.constBegin(); it != m_runs.constEnd(); ++it) {
        const Run &run = it.value();
        // An unknown expected count becomes an invalid QVariant, which QML sees as undefined and
        // can tell from 0. The "totals" key exists only once the run has them.
        QVariantMap entry{
            {QStringLiteral("stage"), QVariant::fromValue(run.stage)},
            {QStringLiteral("stageName"), QString::fromLatin1(QMetaEnum::fromType<Stage>().valueToKey(int(run.stage)))},
            {QStringLiteral("text"), run.text.value_or(QString())},
            {QStringLiteral("expectedTracks"), run.expected.tracks ? QVariant(*run.expected.tracks) : QVariant()},
            {QStringLiteral("expectedPlaylists"), run.expected.playlists ? QVariant(*run.expected.playlists) : QVariant()},
            {QStringLiteral("storedTracks"), run.stored.tracks},
            {QStringLiteral("storedPlaylists"), run.stored.playlists},
        };
        if (run.totals) {
            entry.insert(QStringLiteral("totals"), QVariantMap{
                                                        {QStringLiteral("tracks"), run.totals->tracks},
                                                        {QStringLiteral("artists"), run.totals->artists},
                                                        {QStringLiteral("playlists"), run.totals->playlists},
                                                    });
        }
        map.insert(providerId(it.key()), entry);
    }
    return map;
}

QString ServicesRun::latestId() const
{
    return m_latest ? providerId(*m_latest) : QString();
}

QStringList ServicesRun::busyWithIds() const
{
    QStringList ids;
    // A QSet has no fixed order, so walking allProviders() gives QML the same order on each read.
    for (MusicProvider provider : allProviders()) {
        if (m_busyWith.contains(provider))
            ids.append(providerId(provider));
    }
    return ids;
}

namespace {

QCoro::Task<> watch(MusicProvider provider, std::shared_ptr<ServicesRun::Work> work,
                    std::chrono::milliseconds limit)
{
    // The wait's own end says nothing about success; isSynced() decides, and writing its answer is
    // what lets follow() finish.
    co_await LinkSync::waitForSync(provider, limit);
    work->syncResult = co_await LinkSync::isSynced(provider);
}

QCoro::Task<> poll(MusicProvider provider, std::shared_ptr<ServicesRun::Work> work)
{
    work->polledTracks = co_await LinkSync::count(provider, QStringLiteral("saved_track"));
    work->polledPlaylists = co_await LinkSync::count(provider, QStringLiteral("playlist"));
}

} // namespace
