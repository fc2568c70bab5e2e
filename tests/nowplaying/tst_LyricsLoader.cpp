// The lyrics views' load, through the real lyrics client against the stand-in's lyrics service:
// what a view shows for each answer, retries, and loads that a newer one has overtaken.
#include "LyricsFixture.h"

#include "core/Config.h"
#include "core/Defaults.h"
#include "nowplaying/LyricsLoader.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// What a view of the loader shows.
QString shows(const LyricsLoader &loader)
{
    // Lyrics at hand win over both flags: a loader that holds lyrics shows them even while it
    // loads or has an error. "unavailable" is what is left when nothing is loading, failed or
    // loaded, as before componentComplete().
    if (loader.loading() && !loader.hasLyrics())
        return QStringLiteral("loading");
    if (loader.hasError() && !loader.hasLyrics())
        return QStringLiteral("error");
    if (loader.hasLyrics())
        return loader.timed() ? QStringLiteral("timed") : QStringLiteral("plain");
    return QStringLiteral("unavailable");
}

// Goes through the steps the QML engine takes with an element: classBegin(), the properties, then
// componentComplete(). The load starts only at the last step, so a test must script the service's
// answer before it calls this.
std::unique_ptr<LyricsLoader> shownLoader(const std::optional<Track> &track)
{
    auto loader = std::make_unique<LyricsLoader>();
    loader->classBegin();
    loader->setTrack(track);
    loader->componentComplete();
    return loader;
}

} // namespace

class LyricsLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void answers_data();
    void answers();
    void noTrackNeedsNoRequest();
    void nothingLoadsBeforeTheViewShows();
    void retryAsksTheServiceAgain();
    void aNewTrackOvertakesTheLoad_data();
    void aNewTrackOvertakesTheLoad();
    void sameTrackAgainLoadsNothing();

private:
    // One fixture serves the whole run; init() resets it before each test and each data row, so
    // answers and request counts do not carry over.
    std::unique_ptr<LyricsFixture> m_lyrics;
};

void LyricsLoaderTest::initTestCase()
{
    m_lyrics = std::make_unique<LyricsFixture>();
    QVERIFY(m_lyrics->isRunning());
    // The error texts expected below are the French ones.
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
}

void LyricsLoaderTest::init()
{
    m_lyrics->reset();
}

void LyricsLoaderTest::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("retryable");
    // In a raw string the \n stays a backslash and an n, which is the JSON escape for a line
    // break. A real line break there would make the body invalid JSON.
    QTest::newRow("timed lyrics") << 200 << QByteArray(R"({"syncedLyrics":"[00:01.00]Un\n[00:02.00]Deux"})")
                                  << "timed" << "" << false;
    QTest::newRow("untimed lyrics") << 200 << QByteArray(R"({"plainLyrics":"Un\nDeux"})") << "plain" << "" << false;
    // A 404 is a final answer, as is an instrumental: both end as an error without a retry. The
    // 429 and 500 rows below are errors that another attempt may cure, so those are retryable.
    QTest::newRow("none anywhere") << 404 << QByteArray(R"({"code":404})") << "error"
                                   << "Paroles indisponibles pour ce titre." << false;
    QTest::newRow("instrumental") << 200 << QByteArray(R"({"instrumental":true})") << "error"
                                  << "Morceau instrumental." << false;
    QTest::newRow("the service stays busy") << 429 << QByteArray("{}") << "error"
                                            << "Le service de paroles est saturé, réessaie dans un instant." << true;
    QTest::newRow("the service fails") << 500 << QByteArray("{}") << "error"
                                       << "Impossible de charger les paroles." << true;
}

void LyricsLoaderTest::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    QFETCH(bool, retryable);
    const Track track = m_lyrics->track();
    m_lyrics->answer(track, status, body);
    auto loader = shownLoader(track);
    // The answer can only come in through the event loop, which has not run since the load began,
    // so "loading" is certain here. The wait comes after.
    QCOMPARE(shows(*loader), QStringLiteral("loading"));
    QTRY_VERIFY(!loader->loading());
    QCOMPARE(shows(*loader), shown);
    QCOMPARE(loader->errorText(), error);
    QCOMPARE(loader->retryable(), retryable);
}

void LyricsLoaderTest::noTrackNeedsNoRequest()
{
    auto loader = shownLoader(std::nullopt);
    QCOMPARE(shows(*loader), QStringLiteral("error"));
    QCOMPARE(loader->errorText(), QStringLiteral("Paroles indisponibles pour ce titre."));
    QVERIFY(!loader->retryable());
    QVERIFY(m_lyrics->standin().requests(QStringLiteral("lyrics")).isEmpty());
}

void LyricsLoaderTest::nothingLoadsBeforeTheViewShows()
{
    const Track track = m_lyrics->track();
    LyricsLoader loader;
    loader.classBegin();
    loader.setTrack(track);
    QCOMPARE(shows(loader), QStringLiteral("unavailable"));
    // Gives a request that was wrongly queued by setTrack() the chance to go out before the count
    // is taken.
    QCoreApplication::processEvents();
    QCOMPARE(m_lyrics->requestsFor(track), 0);
    loader.componentComplete();
    QCOMPARE(shows(loader), QStringLiteral("loading"));
}

void LyricsLoaderTest::retryAsksTheServiceAgain()
{
    const Track track = m_lyrics->track();
    m_lyrics->answer(track, 503, "{}");
    auto loader = shownLoader(track);
    // The loader becomes retryable only once the client has given up on the 503, so the count
    // taken next covers the whole first load.
    QTRY_VERIFY(loader->retryable());
    const int asked = m_lyrics->requestsFor(track);

    // Drops both the 503 and the request count. The count of 1 further down is therefore the
    // retry's own request.
    m_lyrics->reset();
    m_lyrics->lyrics(track, {"[00:01.00]Enfin"});
    loader->retry();
    QCOMPARE(loader->attempt(), 1);
    QCOMPARE(shows(*loader), QStringLiteral("loading"));
    // The retry clears the old failure at once, before any answer: a view must not offer a second
    // retry while one is running.
    QVERIFY(!loader->retryable());
    QTRY_COMPARE(shows(*loader), QStringLiteral("timed"));
    QVERIFY(asked > 0);
    QCOMPARE(m_lyrics->requestsFor(track), 1);

    // Once the lyrics are in, they come from the client's memory.
    auto reopened = shownLoader(track);
    // Compared without waiting: a track the client remembers is shown by the time
    // componentComplete() returns, and the request count stays at 1.
    QCOMPARE(shows(*reopened), QStringLiteral("timed"));
    QCOMPARE(m_lyrics->requestsFor(track), 1);
}

void LyricsLoaderTest::aNewTrackOvertakesTheLoad_data()
{
    QTest::addColumn<int>("oldStatus");
    QTest::addColumn<QByteArray>("oldBody");
    QTest::newRow("the old load fails late") << 500 << QByteArray("{}");
    QTest::newRow("the old load answers late") << 200 << QByteArray(R"({"plainLyrics":"Ancienne"})");
}

void LyricsLoaderTest::aNewTrackOvertakesTheLoad()
{
    QFETCH(int, oldStatus);
    QFETCH(QByteArray, oldBody);
    const Track slow = m_lyrics->track();
    const Track fast = m_lyrics->track();
    // The last argument holds the old track's answer back, so that it arrives after the new
    // track's lyrics.
    m_lyrics->answer(slow, oldStatus, oldBody, 200);
    m_lyrics->lyrics(fast, {"[00:01.00]Nouvelle"});
    auto loader = shownLoader(slow);
    // The old request must have reached the service before the track changes; otherwise there
    // might be no late answer to ignore.
    QTRY_COMPARE(m_lyrics->requestsFor(slow), 1);

    loader->setTrack(fast);
    QTRY_COMPARE(shows(*loader), QStringLiteral("timed"));
    // The old track's answers all arrive, and change nothing.
    QTRY_COMPARE_WITH_TIMEOUT(m_lyrics->requestsFor(slow), oldStatus == 200 ? 1 : 3, 5000);
    // The count rises when a request arrives, not when it is answered. This wait leaves time for
    // the last delayed answer to come back before the checks.
    QTest::qWait(400);
    QCOMPARE(shows(*loader), QStringLiteral("timed"));
    QCOMPARE(loader->lines().first().value<LyricsLine>().text, QStringLiteral("Nouvelle"));
    QVERIFY(!loader->hasError());
    QVERIFY(!loader->loading());

    // Without a track the view says so at once, even while a load is on its way.
    const Track slower = m_lyrics->track();
    m_lyrics->answer(slower, 500, "{}", 200);
    loader->setTrack(slower);
    loader->setTrack(std::nullopt);
    QCOMPARE(shows(*loader), QStringLiteral("error"));
    QCOMPARE(loader->errorText(), QStringLiteral("Paroles indisponibles pour ce titre."));
    // The dropped load still runs through its three requests. Its failure would bring the
    // retryable "Impossible de charger les paroles.", so the text and the flag checked below show
    // that it was ignored.
    QTRY_COMPARE_WITH_TIMEOUT(m_lyrics->requestsFor(slower), 3, 5000);
    QTest::qWait(400);
    QCOMPARE(loader->errorText(), QStringLiteral("Paroles indisponibles pour ce titre."));
    QVERIFY(!loader->retryable());
}

void LyricsLoaderTest::sameTrackAgainLoadsNothing()
{
    const Track track = m_lyrics->track();
    m_lyrics->lyrics(track, {}, QStringLiteral("Texte"));
    auto loader = shownLoader(track);
    QTRY_COMPARE(shows(*loader), QStringLiteral("plain"));
    // Made after the first load, so it counts only what the second setTrack() causes.
    QSignalSpy spy(loader.get(), &LyricsLoader::lyricsChanged);
    Track same = track;
    same.cover = QStringLiteral("https://img.test/new.jpg");   // the player's copy changed, not the id
    loader->setTrack(same);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(m_lyrics->requestsFor(track), 1);
}

QTEST_MAIN(LyricsLoaderTest)

#include "tst_LyricsLoader.moc"
