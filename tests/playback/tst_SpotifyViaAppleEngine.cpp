// Spotify tracks played through their Apple Music match: the match lookup's
// failures, its cache, neighbours queued once their matches are known, and
// which Spotify id the Apple player plays.

#include "common/PlaybackFailure.h"
#include "core/API.h"
#include "core/TransportError.h"
#include "core/Translation.h"
#include "musickit/FakeMusicKit.h"
#include "playback/SpotifyViaAppleEngine.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {
// Member order matters here: apple is built from kit, and engine from apple plus a lambda that
// reads matches, failStatus and lookups through this. Declared last, engine is also destroyed
// first, while everything it refers to still exists.
struct Fixture {
    FakeMusicKit kit;
    std::shared_ptr<AppleMusicEngine> apple =
        std::make_shared<AppleMusicEngine>(kit, [](double) -> QCoro::Task<> { co_return; });
    // "twin" and "s1" share "a1" on purpose: going back from the Apple id to a Spotify id then has
    // two valid answers, which currentID() has to allow for.
    QHash<QString, QString> matches{{"s0", "a0"}, {"s1", "a1"}, {"s2", "a2"}, {"twin", "a1"}};
    int failStatus = 0; // an ApiFailure status; -1: no answer at all
    QStringList lookups;
    // Stands in for the match lookup. The id is recorded before any throw, so lookups counts
    // failed attempts too. With failStatus at 0, an id that is not in matches still fails, as a
    // 404.
    SpotifyViaAppleEngine engine{apple, [this](QString id) -> QCoro::Task<QString> {
                                     lookups.append(id);
                                     if (failStatus == -1)
                                         throw TransportError(QNetworkReply::ConnectionRefusedError, "refused");
                                     if (failStatus > 0)
                                         throw ApiFailure(failStatus, QStringLiteral("/api/playback/resolve-apple"));
                                     if (!matches.contains(id))
                                         throw ApiFailure(404, QStringLiteral("/api/playback/resolve-apple"));
                                     co_return QString(matches.value(id));
                                 }};
    Fixture()
    {
        // "a9" is in the catalogue but is the match of no Spotify id, so it can play only through
        // the Apple engine itself.
        for (const char *id : {"a0", "a1", "a2", "a9"})
            kit.addSong(QString::fromLatin1(id));
    }
    std::optional<PlaybackError> play(const QString &id, Around around = {})
    {
        return playbackFailure(engine.play(id, around, 0));
    }
};
} // namespace

class SpotifyViaAppleEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void lookupFailures_data();
    void lookupFailures();
    void matchesAreCached();
    void neighboursQueueOnceKnown();
    void currentID();
    void pauseReachesTheSharedPlayer();
};

void SpotifyViaAppleEngineTest::lookupFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("trackItself");
    // Only a 404 blames the track itself. A 500 and a missing answer share one message and leave
    // trackItself false, since the same track may well resolve later.
    QTest::newRow("no match") << 404 << "Ce titre n'est pas sur Apple Music, impossible de le lire." << true;
    QTest::newRow("backend error") << 500 << "Impossible de retrouver ce titre sur Apple Music pour le moment." << false;
    QTest::newRow("no answer") << -1 << "Impossible de retrouver ce titre sur Apple Music pour le moment." << false;
}

void SpotifyViaAppleEngineTest::lookupFailures()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, trackItself);
    Fixture f;
    f.failStatus = status;
    const auto error = f.play(QStringLiteral("s1"));
    QVERIFY(error);
    QCOMPARE(error->message(), translate(message));
    QCOMPARE(error->trackItself(), trackItself);
    // The failure has to stop before the Apple catalogue is asked for anything.
    QVERIFY(f.kit.catalogRequests.isEmpty());
    // A failed lookup is not remembered: the next attempt asks again.
    f.failStatus = 0;
    QVERIFY(!f.play(QStringLiteral("s1")));
    QCOMPARE(f.lookups, (QStringList{"s1", "s1"}));
}

void SpotifyViaAppleEngineTest::matchesAreCached()
{
    Fixture f;
    QVERIFY(!f.play(QStringLiteral("s1")));
    QVERIFY(!f.play(QStringLiteral("s1")));
    QCOMPARE(f.lookups, QStringList{"s1"});
    // The catalogue is asked for the match, "a1", never for the Spotify id.
    QCOMPARE(f.kit.catalogRequests.last(), QStringList{"a1"});
}

void SpotifyViaAppleEngineTest::neighboursQueueOnceKnown()
{
    Fixture f;
    const Around around{QStringLiteral("s0"), QStringLiteral("s2")};
    QVERIFY(!f.play(QStringLiteral("s1"), around));
    // Neighbours never seen: only the current song is queued at first.
    QCOMPARE(f.kit.fakePlayer().queueIDs(), QStringList{"[a1]"});
    // The neighbours' lookups finish after play() has returned, so the list is polled: the current
    // track first, then the previous one, then the next.
    QTRY_COMPARE(f.lookups, (QStringList{"s1", "s0", "s2"}));
    QCoro::waitFor(f.engine.prepare(around));
    QCOMPARE(f.kit.fakePlayer().queueIDs(), (QStringList{"a0", "[a1]", "a2"}));
    // Still three lookups: prepare() built the longer queue from matches already cached.
    QCOMPARE(f.lookups.size(), 3);
}

void SpotifyViaAppleEngineTest::currentID()
{
    Fixture f;
    QVERIFY(!f.engine.currentID());
    QVERIFY(!f.play(QStringLiteral("twin")));
    QVERIFY(!f.play(QStringLiteral("s1")));
    // Two Spotify ids share the match: either answer will do.
    const auto current = f.engine.currentID();
    QVERIFY(current == QStringLiteral("s1") || current == QStringLiteral("twin"));
    // The Apple Music engine playing a song of its own: no Spotify id.
    QCoro::waitFor(f.apple->play(QStringLiteral("a9"), {}, 0));
    QVERIFY(!f.engine.currentID());
}

void SpotifyViaAppleEngineTest::pauseReachesTheSharedPlayer()
{
    Fixture f;
    QVERIFY(!f.play(QStringLiteral("s1")));
    QCoro::waitFor(f.engine.pause());
    // Paused through one engine and read through the other, which shows that both drive the same
    // player.
    QCOMPARE(QCoro::waitFor(f.apple->isPlaying()), std::optional<bool>(false));
    QCoro::waitFor(f.engine.seek(7));
    QCOMPARE(QCoro::waitFor(f.apple->position()), std::optional<double>(7));
}

// The Q_OBJECT class is defined in this source file, so its generated moc code has to be included
// below or the test would not link.
QTEST_GUILESS_MAIN(SpotifyViaAppleEngineTest)
#include "tst_SpotifyViaAppleEngine.moc"
