// The Deezer engine as the app plays: the preview address from the backend,
// the preview itself over HTTP from the stand-in, served with byte ranges or
// only whole. Media plays in real time here, so each case waits only for
// playback to begin and for a fraction of a second of it.

#include "common/FakePlaybackEngine.h"
#include "common/PlaybackFailure.h"
#include "common/Standin.h"
#include "common/StandinSession.h"

#include "core/API.h"
#include "core/Network.h"
#include "core/Translation.h"
#include "playback/DeezerEngine.h"

#include <QAbstractNetworkCache>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QMediaPlayer>
#include <QTest>

namespace {

Standin *standin = nullptr;

std::optional<double> positionOf(DeezerEngine &engine) { return QCoro::waitFor(engine.position()); }
std::optional<bool> playingOf(DeezerEngine &engine) { return QCoro::waitFor(engine.isPlaying()); }

// True once the media player itself runs the preview and has moved past
// `from`: before that the engine answers the position it was asked for.
bool begunAfter(DeezerEngine &engine, double from)
{
    const auto position = positionOf(engine);
    return engine.mediaPlayer() && engine.mediaPlayer()->position() > 0 && playingOf(engine) == std::optional(true)
        && position && *position > from + 0.02;
}

QList<RecordedRequest> requestsTo(const QString &service, const QByteArray &pathPrefix)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : standin->requests(service))
        if (request.path().startsWith(pathPrefix))
            found.append(request);
    return found;
}

} // namespace

class DeezerEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void lookupFailure_data();
    void lookupFailure();
    void asksTheBackendThenFetchesThePreview();
    void startsFromTheRequestedPosition_data();
    void startsFromTheRequestedPosition();
    void seekWhilePlaying_data();
    void seekWhilePlaying();
    void samePreviewTwiceStartsAgain_data();
    void samePreviewTwiceStartsAgain();
    void pauseAndResume_data();
    void pauseAndResume();
    void endlessPreviewFailsTheItem();
    void restoredPlayerContinuesWhereItWas_data();
    void restoredPlayerContinuesWhereItWas();
    void volumeIsKeptAsGiven();
    void idleEngine();

private:
    void servesRanges(bool ranges) { standin->setSettings(QJsonObject{{"mediaByteRanges", ranges}}); }
    void withAndWithoutRanges();

    QString m_trackId; // a Deezer track of the demo catalogue, without its prefix
};

void DeezerEngineTest::initTestCase()
{
    standin = new Standin;
    QVERIFY(standin->isRunning());
    QVERIFY(signInToStandin(*standin, standin->createUser({QStringLiteral("deezer")})));
    const QJsonObject found = Json::parseObject(
        QCoro::waitFor(API::request(QStringLiteral("/api/mobile/search?q=a&provider=deezer"))));
    m_trackId = found.value(QStringLiteral("tracks")).toArray().first().toObject().value(QStringLiteral("id"))
                    .toString().section(u':', 1);
    QVERIFY(!m_trackId.isEmpty());
}

void DeezerEngineTest::cleanupTestCase()
{
    delete standin;
    standin = nullptr;
}

void DeezerEngineTest::init()
{
    standin->clearFaults();
    standin->clearRequests();
    servesRanges(true);
    standin->setSettings(QJsonObject{{"mediaEndless", false}});
    // Every case fetches its preview from the stand-in, not from an earlier case's copy.
    if (QAbstractNetworkCache *cache = Network::manager().cache())
        cache->clear();
}

void DeezerEngineTest::withAndWithoutRanges()
{
    QTest::addColumn<bool>("ranges");
    QTest::newRow("byte ranges") << true;
    QTest::newRow("whole answers only") << false;
}

void DeezerEngineTest::lookupFailure_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("backend refuses") << 404 << QByteArray(R"({"error":"track not found"})");
    QTest::newRow("server error") << 500 << QByteArray();
    QTest::newRow("no preview in the answer") << 200 << QByteArray("{}");
    QTest::newRow("preview is not a web address") << 200 << QByteArray(R"({"preview":"file:///etc/passwd"})");
    QTest::newRow("preview without a host") << 200 << QByteArray(R"({"preview":"http:///a.mp3"})");
}

void DeezerEngineTest::lookupFailure()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    standin->fault(QStringLiteral("backend"), "GET", "/api/playback/deezer-preview", status, body);
    DeezerEngine engine;
    const auto error = playbackFailure(engine.play(m_trackId, {}, 0));
    QVERIFY(error);
    QCOMPARE(error->message(), translate(QStringLiteral("L'extrait Deezer n'est pas disponible.")));
    QVERIFY(!error->trackItself());
    QVERIFY(!playingOf(engine));
    QVERIFY2(!engine.mediaPlayer(), "nothing to play: no media player was made");
}

void DeezerEngineTest::asksTheBackendThenFetchesThePreview()
{
    DeezerEngine engine;
    QVERIFY(!playbackFailure(engine.play(m_trackId, {QStringLiteral("x"), QStringLiteral("y")}, 0)));
    QTRY_VERIFY(begunAfter(engine, 0));

    const auto lookups = requestsTo(QStringLiteral("backend"), "/api/playback/deezer-preview");
    QCOMPARE(lookups.size(), 1);
    QCOMPARE(lookups.first().requestLine(), "GET /api/playback/deezer-preview?track=" + m_trackId.toUtf8() + " HTTP/1.1");
    QVERIFY(lookups.first().header("Authorization").startsWith("Bearer "));
    const auto fetches = requestsTo(QStringLiteral("deezer"), "/media/audio/");
    QCOMPARE(fetches.size(), 1);
    QCOMPARE(fetches.first().method, QByteArray("GET"));
    QVERIFY2(!fetches.first().hasHeader("Authorization"), "the preview server never sees the backend's token");
}

void DeezerEngineTest::startsFromTheRequestedPosition_data()
{
    QTest::addColumn<bool>("ranges");
    QTest::addColumn<double>("start");
    QTest::newRow("from 0, byte ranges") << true << 0.0;
    QTest::newRow("from 12 s, byte ranges") << true << 12.0;
    QTest::newRow("from 0, whole answers only") << false << 0.0;
    QTest::newRow("from 12 s, whole answers only") << false << 12.0;
}

void DeezerEngineTest::startsFromTheRequestedPosition()
{
    QFETCH(bool, ranges);
    QFETCH(double, start);
    servesRanges(ranges);
    DeezerEngine engine;
    QVERIFY(!playbackFailure(engine.play(m_trackId, {}, start)));
    // A moment after play: already where it was asked to start, and counted as playing.
    QCOMPARE(positionOf(engine), std::optional(start));
    QCOMPARE(playingOf(engine), std::optional(true));

    QTRY_VERIFY(begunAfter(engine, start));
    const double position = *positionOf(engine);
    QVERIFY2(position >= start && position < start + 1, qPrintable(QString::number(position)));
}

void DeezerEngineTest::seekWhilePlaying_data()
{
    withAndWithoutRanges();
}

void DeezerEngineTest::seekWhilePlaying()
{
    QFETCH(bool, ranges);
    servesRanges(ranges);
    DeezerEngine engine;
    QVERIFY(!playbackFailure(engine.play(m_trackId, {}, 0)));
    QTRY_VERIFY(begunAfter(engine, 0));
    QCoro::waitFor(engine.seek(20));
    QTRY_VERIFY(begunAfter(engine, 20));
    QVERIFY(*positionOf(engine) < 21);
}

void DeezerEngineTest::samePreviewTwiceStartsAgain_data()
{
    withAndWithoutRanges();
}

void DeezerEngineTest::samePreviewTwiceStartsAgain()
{
    QFETCH(bool, ranges);
    servesRanges(ranges);
    DeezerEngine engine;
    QVERIFY(!playbackFailure(engine.play(m_trackId, {}, 12)));
    QTRY_VERIFY(begunAfter(engine, 12));

    // The same track again (same preview address): a new item from 0, not the old one going on.
    QVERIFY(!playbackFailure(engine.play(m_trackId, {}, 0)));
    QTRY_VERIFY(begunAfter(engine, 0));
    QVERIFY2(*positionOf(engine) < 1, qPrintable(QString::number(*positionOf(engine))));
    QCOMPARE(requestsTo(QStringLiteral("backend"), "/api/playback/deezer-preview").size(), 2);
}

void DeezerEngineTest::pauseAndResume_data()
{
    withAndWithoutRanges();
}

void DeezerEngineTest::pauseAndResume()
{
    QFETCH(bool, ranges);
    servesRanges(ranges);
    DeezerEngine engine;
    QVERIFY(!playbackFailure(engine.play(m_trackId, {}, 5)));
    QTRY_VERIFY(begunAfter(engine, 5));

    QCoro::waitFor(engine.pause());
    QCOMPARE(playingOf(engine), std::optional(false));
    const double paused = *positionOf(engine);
    QTest::qWait(300);
    QVERIFY(qAbs(*positionOf(engine) - paused) < 0.05);

    QCoro::waitFor(engine.resume());
    QCOMPARE(playingOf(engine), std::optional(true));
    QTRY_VERIFY(*positionOf(engine) > paused + 0.1);
    QVERIFY(*positionOf(engine) < paused + 1.5);
}

// A preview server that never ends its body: the engine stops taking it past its cap and the item
// goes as one whose preview cannot load, instead of the process growing without bound.
void DeezerEngineTest::endlessPreviewFailsTheItem()
{
    standin->setSettings(QJsonObject{{"mediaEndless", true}});
    DeezerEngine engine;
    QVERIFY(!playbackFailure(engine.play(m_trackId, {}, 0)));
    QCOMPARE(playingOf(engine), std::optional(true)); // waiting for the preview counts as playing
    // Reading up to the cap takes seconds (over 4 s idle, several times that on a loaded machine);
    // the budget stays under the transfer's own time-out, which would fail the item too.
    static_assert(Network::defaultTimeout > std::chrono::seconds(45));
    QTRY_COMPARE_WITH_TIMEOUT(playingOf(engine), std::optional(false), 45000);
    QVERIFY2(engine.mediaPlayer()->source().isEmpty() && !engine.mediaPlayer()->sourceDevice(),
             "nothing of the body reached the media player");
    QCOMPARE(requestsTo(QStringLiteral("deezer"), "/media/audio/").size(), 1);

    // The next preview from a sound server plays.
    standin->setSettings(QJsonObject{{"mediaEndless", false}});
    QVERIFY(!playbackFailure(engine.play(m_trackId, {}, 0)));
    QTRY_VERIFY(begunAfter(engine, 0));
}

void DeezerEngineTest::restoredPlayerContinuesWhereItWas_data()
{
    withAndWithoutRanges();
}

void DeezerEngineTest::restoredPlayerContinuesWhereItWas()
{
    QFETCH(bool, ranges);
    servesRanges(ranges);
    PlayerHarness h;
    const QString id = QStringLiteral("deezer:") + m_trackId;
    {
        // A run that stopped 12 s into the preview and saved its state file.
        Player &before = h.create();
        QCoro::waitFor(before.play(QStringLiteral("deezer:album:1"), QList<Track>{PlayerHarness::track(id)}, 0, false));
        before.seek(12);
        before.save(true);
        h.destroy();
    }

    auto engine = std::make_shared<DeezerEngine>();
    PlayerServices services = h.services();
    services.engines = [engine] { return PlayerEngineTable{{MusicProvider::deezer, engine}}; };
    h.player = std::make_unique<Player>(services);
    Player &player = *h.player;
    QVERIFY(player.needsLoad());
    QCOMPARE(player.restoredPosition(), 12.0);
    QVERIFY2(!engine->mediaPlayer(), "restoring loads nothing into the engine");

    player.toggle();
    QVERIFY(player.isPlaying());
    QCOMPARE(player.position(), 12.0);
    QTRY_VERIFY(begunAfter(*engine, 12));
    QVERIFY(*positionOf(*engine) < 13);
}

void DeezerEngineTest::volumeIsKeptAsGiven()
{
    DeezerEngine engine;
    QCOMPARE(engine.volume(), 0.7f);
    QCoro::waitFor(engine.setVolume(1.4));
    QCOMPARE(engine.volume(), 1.4f);
}

void DeezerEngineTest::idleEngine()
{
    DeezerEngine engine;
    QVERIFY(!playingOf(engine));
    QVERIFY(!positionOf(engine));
    QVERIFY(!engine.currentID());
    QCoro::waitFor(engine.prepare({QStringLiteral("a"), QStringLiteral("b")}));
    QCoro::waitFor(engine.resume());
    QCoro::waitFor(engine.pause());
    QCoro::waitFor(engine.seek(3));
    QVERIFY(!engine.currentID());
    QVERIFY(!playingOf(engine));
    QVERIFY2(!engine.mediaPlayer(), "the media player waits for the first play");
    QVERIFY(standin->requests(QStringLiteral("deezer")).isEmpty());
}

QTEST_MAIN(DeezerEngineTest)
#include "tst_DeezerEngine.moc"
