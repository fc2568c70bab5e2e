// The Apple Music engine on a fake MusicKit layer: authorisation, the queue
// it builds, the one retry and the message each failure ends with.

#include "audio/FakeSystemVolume.h"
#include "common/PlaybackFailure.h"
#include "musickit/FakeMusicKit.h"
#include "core/Translation.h"
#include "playback/AppleMusicEngine.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {
using Kind = std::optional<MusicKitError::Kind>;

// A success keeps message empty and trackItself false, so the tests can compare both fields
// without first asking whether the play failed.
struct Outcome {
    std::optional<QString> message;
    bool trackItself = false;
};

// playbackFailure turns the task's exception, if one came, into a value, and only the two
// properties compared here are copied out of it. The task is moved because a QCoro task cannot be
// copied.
Outcome run(QCoro::Task<> task)
{
    const auto error = playbackFailure(std::move(task));
    return error ? Outcome{error->message(), error->trackItself()} : Outcome{};
}

// These texts are French source strings. authorisation() and failures() pass them through
// translate() before comparing, so the expected wording follows the language in force.
const QString deniedText = QStringLiteral(
    "Orbel n'a pas accès à Apple Music : autorise-le dans Réglages système › Confidentialité › Médias et Apple Music.");
const QString askText = QStringLiteral("Autorise Orbel à utiliser Apple Music pour écouter ce titre.");
const QString missingText = QStringLiteral("Ce titre n'est pas dans le catalogue Apple Music.");
const QString tokenText = QStringLiteral(
    "Apple Music n'est pas encore activé pour cette version de Orbel : l'app doit être signée avec ton équipe Apple Developer, service MusicKit compris (voir apps/macos/README.md).");
const QString subscriptionText = QStringLiteral("Apple Music n'a pas pu lire ce titre. Un abonnement Apple Music est nécessaire.");
const QString networkText = QStringLiteral("Connexion impossible. Vérifie ta connexion et réessaie.");
// The fallback after two failures: expected when the last cause is neither the token nor the
// network and the subscription allows the catalogue.
const QString laterText = QStringLiteral("Apple Music n'a pas pu lire ce titre pour l'instant, réessaie.");

// An engine over a fake layer whose waits are recorded, not waited.
struct Fixture {
    // Declaration order matters. The engine is built from kit and its wait appends to sleeps, so
    // both must exist before it and outlive it; members are destroyed in reverse order, the engine
    // first.
    FakeMusicKit kit;
    QList<double> sleeps;
    // Stands in for the pause before a retry: it notes the length asked for and ends at once. It
    // captures this, so the engine is tied to the very Fixture it was built in.
    AppleMusicEngine engine{kit, [this](double seconds) -> QCoro::Task<> {
                                sleeps.append(seconds);
                                co_return;
                            }};
    FakeMusicKitPlayer &player() { return kit.fakePlayer(); }
    Fixture()
    {
        // The catalogue knows these three ids and no others; "x" and "zzz" in the tables below are
        // songs it cannot find.
        for (const char *id : {"p", "c", "n"})
            kit.addSong(QString::fromLatin1(id));
    }
};
} // namespace

// Test columns keep their values in Qt's meta-type system. The macro specialises a Qt template, so
// it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(MusicAuthorizationStatus)

class AppleMusicEngineTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first, then calls the slot of the same name once for
    // each row that was added.
    void authorisation_data();
    void authorisation();
    void queueHoldsTheNeighboursFound_data();
    void queueHoldsTheNeighboursFound();
    void startPosition_data();
    void startPosition();
    void failures_data();
    void failures();
    void prepareRewritesAroundTheCurrentEntry_data();
    void prepareRewritesAroundTheCurrentEntry();
    void prepareWithoutCurrentEntryChangesNothing();
    void currentIDAndStatus_data();
    void currentIDAndStatus();
    void transportOnAnIdleEngineReturns();
    void volumeGoesToTheOutput();
};

// An empty message means that the play must succeed. Denied and restricted share one text; a
// status not yet determined has its own.
void AppleMusicEngineTest::authorisation_data()
{
    QTest::addColumn<MusicAuthorizationStatus>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("denied") << MusicAuthorizationStatus::denied << deniedText;
    QTest::newRow("restricted") << MusicAuthorizationStatus::restricted << deniedText;
    QTest::newRow("not determined") << MusicAuthorizationStatus::notDetermined << askText;
    QTest::newRow("authorised") << MusicAuthorizationStatus::authorized << QString();
}

void AppleMusicEngineTest::authorisation()
{
    QFETCH(MusicAuthorizationStatus, status);
    QFETCH(QString, message);
    Fixture f;
    f.kit.authorization = status;
    const Outcome outcome = run(f.engine.play(QStringLiteral("c"), {}, 0));
    // value_or turns "no failure" into an empty string, so one comparison serves the rows that
    // fail and the one that succeeds. The empty text is kept away from translate().
    QCOMPARE(outcome.message.value_or(QString()), message.isEmpty() ? QString() : translate(message));
    // Missing access concerns the app as a whole, so the failure must not be blamed on the song.
    QVERIFY(!outcome.trackItself);
    // Without access nothing is asked of the catalogue.
    QCOMPARE(f.kit.catalogRequests.isEmpty(), !message.isEmpty());
}

// "asked" is the content of the catalogue request in the order previous, current, next; "queue" is
// what the player then holds, with the current entry in brackets. With "x" as previous, x, c and n
// are asked for, x is not found, and the queue is [c], n.
void AppleMusicEngineTest::queueHoldsTheNeighboursFound_data()
{
    QTest::addColumn<std::optional<QString>>("previous");
    QTest::addColumn<std::optional<QString>>("next");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("queue");
    const std::optional<QString> none;
    QTest::newRow("both neighbours") << std::optional<QString>("p") << std::optional<QString>("n")
                                     << QStringList{"p", "c", "n"} << QStringList{"p", "[c]", "n"};
    QTest::newRow("no neighbours") << none << none << QStringList{"c"} << QStringList{"[c]"};
    QTest::newRow("unknown neighbour left out") << std::optional<QString>("x") << std::optional<QString>("n")
                                                << QStringList{"x", "c", "n"} << QStringList{"[c]", "n"};
}

void AppleMusicEngineTest::queueHoldsTheNeighboursFound()
{
    QFETCH(std::optional<QString>, previous);
    QFETCH(std::optional<QString>, next);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, queue);
    Fixture f;
    QVERIFY(!run(f.engine.play(QStringLiteral("c"), Around{previous, next}, 0)).message);
    // The outer list has one element: all ids travel in a single request, not one request per
    // song.
    QCOMPARE(f.kit.catalogRequests, QList<QStringList>{asked});
    QCOMPARE(f.player().queueIDs(), queue);
    // The queue is prepared before playback starts, and a start of 0 adds no "time" step between
    // the two.
    QCOMPARE(f.player().log, (QStringList{"prepare", "play"}));
}

void AppleMusicEngineTest::startPosition_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("zero") << 0.0 << QStringList{"prepare", "play"};
    QTest::newRow("one second plays from the beginning") << 1.0 << QStringList{"prepare", "play"};
    QTest::newRow("after one second") << 1.5 << QStringList{"prepare", "time 1.5", "play"};
}

void AppleMusicEngineTest::startPosition()
{
    QFETCH(double, start);
    QFETCH(QStringList, log);
    Fixture f;
    QVERIFY(!run(f.engine.play(QStringLiteral("c"), {}, start)).message);
    QCOMPARE(f.player().log, log);
}

// An attempt is a catalogue request followed by a player prepare, and the retry repeats both. In
// "player fails once" the first request succeeds, prepare fails, one pause follows, then request
// and prepare succeed: 2 requests, 1 sleep, 0 subscription reads.
void AppleMusicEngineTest::failures_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QList<Kind>>("catalogFailures");
    QTest::addColumn<QList<Kind>>("prepareFailures");
    // When this is false the fake has no subscription to give and canPlayCatalog is not used.
    QTest::addColumn<bool>("subscriptionReadable");
    QTest::addColumn<bool>("canPlayCatalog");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("trackItself");
    QTest::addColumn<int>("catalogRequests");
    QTest::addColumn<int>("sleeps");
    // The subscription is read once, after a second failure that is not about the token. Rows that
    // recover, or end on a missing song or a token failure, expect 0.
    QTest::addColumn<int>("subscriptionReads");

    // An empty Kind in a failure queue lets that call succeed, which moves the failure on to a
    // later step.
    const Kind ok;
    const Kind other = MusicKitError::other;
    const Kind network = MusicKitError::network;
    const Kind token = MusicKitError::developerToken;
    // The one row that blames the track itself. The request works but finds no such song, so
    // neither a pause nor a second request follows.
    QTest::newRow("not in the catalogue: at once, no retry")
        << "zzz" << QList<Kind>{} << QList<Kind>{} << true << true << missingText << true << 1 << 0 << 0;
    QTest::newRow("developer token: at once, no retry")
        << "c" << QList<Kind>{token} << QList<Kind>{} << true << true << tokenText << false << 1 << 0 << 0;
    QTest::newRow("first failure retried, then plays")
        << "c" << QList<Kind>{other} << QList<Kind>{} << true << true << QString() << false << 2 << 1 << 0;
    QTest::newRow("player fails once, then plays")
        << "c" << QList<Kind>{} << QList<Kind>{other} << true << true << QString() << false << 2 << 1 << 0;
    // Both failures have an unspecific cause, and the subscription read afterwards decides the
    // message.
    QTest::newRow("twice, no subscription")
        << "c" << QList<Kind>{other, other} << QList<Kind>{} << true << false << subscriptionText << false << 2 << 1 << 1;
    // The first request takes the ok entry and the second finds the queue empty, so both succeed;
    // the two network failures come from prepare.
    QTest::newRow("twice, network")
        << "c" << QList<Kind>{ok} << QList<Kind>{network, network} << true << true << networkText << false << 2 << 1 << 1;
    // An unreadable subscription does not count as a missing one: the message stays with the
    // network cause.
    QTest::newRow("twice, subscription unreadable, network")
        << "c" << QList<Kind>{network, network} << QList<Kind>{} << false << false << networkText << false << 2 << 1 << 1;
    QTest::newRow("twice, other cause")
        << "c" << QList<Kind>{other, other} << QList<Kind>{} << true << true << laterText << false << 2 << 1 << 1;
    QTest::newRow("network first, other on the retry: the retry's cause counts")
        << "c" << QList<Kind>{network, other} << QList<Kind>{} << true << true << laterText << false << 2 << 1 << 1;
    // The token failure is reported on the second attempt just as on the first, without reading
    // the subscription.
    QTest::newRow("token failure on the retry")
        << "c" << QList<Kind>{other, token} << QList<Kind>{} << true << true << tokenText << false << 2 << 1 << 0;
}

void AppleMusicEngineTest::failures()
{
    QFETCH(QString, id);
    QFETCH(QList<Kind>, catalogFailures);
    QFETCH(QList<Kind>, prepareFailures);
    QFETCH(bool, subscriptionReadable);
    QFETCH(bool, canPlayCatalog);
    QFETCH(QString, message);
    QFETCH(bool, trackItself);
    QFETCH(int, catalogRequests);
    QFETCH(int, sleeps);
    QFETCH(int, subscriptionReads);
    Fixture f;
    // The queues must be filled before play, which takes one entry for each attempt from the
    // front.
    for (const auto &kind : catalogFailures)
        f.kit.catalogFailures.enqueue(kind);
    for (const auto &kind : prepareFailures)
        f.player().prepareFailures.enqueue(kind);
    // nullopt plays the part of a subscription that cannot be read.
    f.kit.subscription = subscriptionReadable ? std::optional(MusicSubscription{canPlayCatalog}) : std::nullopt;

    const Outcome outcome = run(f.engine.play(id, {}, 0));
    QCOMPARE(outcome.message.value_or(QString()), message.isEmpty() ? QString() : translate(message));
    QCOMPARE(outcome.trackItself, trackItself);
    QCOMPARE(f.kit.catalogRequests.size(), catalogRequests);
    // The parentheses build a list of that many pauses of 0.7 s, so number and length are checked
    // together; 0 gives an empty list. Braces would make a list of the two numbers.
    QCOMPARE(f.sleeps, QList<double>(sleeps, 0.7));
    QCOMPARE(f.kit.subscriptionReads, subscriptionReads);
    // The authorisation is asked once per play, not per attempt.
    QCOMPARE(f.kit.authorizationRequests, 1);
}

// Each row starts from the queue p, [c], n and gives the neighbours then passed to prepare.
void AppleMusicEngineTest::prepareRewritesAroundTheCurrentEntry_data()
{
    QTest::addColumn<std::optional<QString>>("previous");
    QTest::addColumn<std::optional<QString>>("next");
    QTest::addColumn<bool>("requestFails");
    QTest::addColumn<QStringList>("queue");
    const std::optional<QString> none;
    QTest::newRow("new neighbours") << std::optional<QString>("n") << std::optional<QString>("p") << false
                                    << QStringList{"n", "[c]", "p"};
    QTest::newRow("no neighbours: current alone") << none << none << false << QStringList{"[c]"};
    // The neighbours asked for are the ones already queued. The expected queue is still [c] alone,
    // so a failed request removes the old neighbours instead of keeping them.
    QTest::newRow("failed request: trimmed, not stale") << std::optional<QString>("p") << std::optional<QString>("n")
                                                        << true << QStringList{"[c]"};
    QTest::newRow("unknown next") << std::optional<QString>("p") << std::optional<QString>("x") << false
                                  << QStringList{"p", "[c]"};
}

void AppleMusicEngineTest::prepareRewritesAroundTheCurrentEntry()
{
    QFETCH(std::optional<QString>, previous);
    QFETCH(std::optional<QString>, next);
    QFETCH(bool, requestFails);
    QFETCH(QStringList, queue);
    Fixture f;
    QVERIFY(!run(f.engine.play(QStringLiteral("c"), Around{QStringLiteral("p"), QStringLiteral("n")}, 0)).message);
    // Taken before prepare, so that the last check can tell the same entry from a new one made for
    // the same song.
    const auto current = f.player().currentEntry();
    // Queued only after play has finished; earlier, play's own request would use the failure up
    // and retry.
    if (requestFails)
        f.kit.catalogFailures.enqueue(MusicKitError::network);
    // A network error must stay inside prepare: waitFor would rethrow it and the test would fail.
    QCoro::waitFor(f.engine.prepare(Around{previous, next}));
    QCOMPARE(f.player().queueIDs(), queue);
    // The entry that plays stays in place.
    QCOMPARE(f.player().currentEntry(), current);
}

// With nothing playing there is no entry to place neighbours around, so the queue stays empty even
// though p and n exist in the catalogue.
void AppleMusicEngineTest::prepareWithoutCurrentEntryChangesNothing()
{
    Fixture f;
    QCoro::waitFor(f.engine.prepare(Around{QStringLiteral("p"), QStringLiteral("n")}));
    QVERIFY(f.player().entries().isEmpty());
}

void AppleMusicEngineTest::currentIDAndStatus_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<MusicPlaybackStatus>("status");
    QTest::addColumn<std::optional<QString>>("currentID");
    // Three answers are possible: playing, not playing, or empty while the status gives no clear
    // answer, as during a seek.
    QTest::addColumn<std::optional<bool>>("playing");
    QTest::newRow("playing a song") << false << MusicPlaybackStatus::playing << std::optional<QString>("c")
                                    << std::optional<bool>(true);
    QTest::newRow("interrupted") << false << MusicPlaybackStatus::interrupted << std::optional<QString>("c")
                                 << std::optional<bool>(false);
    QTest::newRow("seeking: no answer") << false << MusicPlaybackStatus::seekingForward << std::optional<QString>("c")
                                        << std::optional<bool>();
    QTest::newRow("a music video is no song") << true << MusicPlaybackStatus::paused << std::optional<QString>()
                                              << std::optional<bool>(false);
}

void AppleMusicEngineTest::currentIDAndStatus()
{
    QFETCH(bool, video);
    QFETCH(MusicPlaybackStatus, status);
    QFETCH(std::optional<QString>, currentID);
    QFETCH(std::optional<bool>, playing);
    Fixture f;
    QVERIFY(!run(f.engine.play(QStringLiteral("c"), {}, 0)).message);
    // Replaces the queue that play built with one entry that is not a song, so the engine has a
    // current entry but no song id to give.
    if (video)
        f.player().setEntries({MusicKitQueueEntry::ofOtherItem(QStringLiteral("v"))}, 0);
    // Set last, so that the status under test is in force whatever play left behind.
    f.player().setStatus(status);
    QCOMPARE(f.engine.currentID(), currentID);
    QCOMPARE(QCoro::waitFor(f.engine.isPlaying()), playing);
}

// No play comes first. The commands still reach the player and each task ends, and the position
// reads back as the 3 seconds just set.
void AppleMusicEngineTest::transportOnAnIdleEngineReturns()
{
    Fixture f;
    QCoro::waitFor(f.engine.resume());
    QCoro::waitFor(f.engine.pause());
    QCoro::waitFor(f.engine.seek(3));
    QCOMPARE(f.player().log, (QStringList{"play", "pause", "time 3"}));
    QCOMPARE(QCoro::waitFor(f.engine.position()), std::optional<double>(3));
}

void AppleMusicEngineTest::volumeGoesToTheOutput()
{
    Fixture f;
    FakeSystemVolume volume(0.5);
    SystemVolume::setSystemForTesting(&volume);
    QCoro::waitFor(f.engine.setVolume(0.3));
    // Put back before the comparison: a failed QCOMPARE returns at once and would leave the global
    // pointer on a local object that is gone.
    SystemVolume::setSystemForTesting(nullptr);
    // Exactly one write is expected, with the engine's double value handed on as a float.
    QCOMPARE(volume.writes(), QList<float>{0.3f});
}

QTEST_GUILESS_MAIN(AppleMusicEngineTest)
#include "tst_AppleMusicEngine.moc"
