// The now-playing heart against the stand-in: the liked list changes at once, the edit reaches
// the service, a refusal puts the list back and leaves its text; edits of one track go one
// after another, so two failed taps leave the list as it was.

#include "common/PlaylistFixture.h"

#include "account/Session.h"
#include "core/Defaults.h"
#include "nowplaying/TrackLike.h"
#include "playlists/PlaylistStore.h"
#include "playlists/TrackCache.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

// Each test starts from a fresh session with one Spotify track that is not liked. State is checked
// from both sides: what the heart shows and what the session's list holds.
class TrackLikeTest : public QObject
{
    Q_OBJECT

    PlaylistFixture f;
    std::unique_ptr<Session> session;
    std::unique_ptr<PlaylistStore> store;
    std::unique_ptr<TrackLike> like;
    Track m_track;

    bool saved(const Track &track) const { return TrackLike::isLiked(session.get(), track); }
    QStringList sentActions() const
    {
        QStringList actions;
        for (const RecordedRequest &edit : f.edits())
            actions.append(edit.json().object().value(QStringLiteral("action")).toString());
        return actions;
    }

private slots:
    void init();
    void cleanup();
    void oneTap_data();
    void oneTap();
    void twoQuickTaps_data();
    void twoQuickTaps();
    void aSuccessClearsTheEarlierFailure();
    void aTrackOfNoServiceCannotBeLiked_data();
    void aTrackOfNoServiceCannotBeLiked();
};

void TrackLikeTest::init()
{
    QVERIFY(f.newUser());
    // The expected failure texts are French, so the language is fixed before the session and the
    // heart exist.
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    session = std::make_unique<Session>();
    PlaylistFixture::wait(session->reload());
    store = std::make_unique<PlaylistStore>(nullptr, f.cacheFolder());
    like = std::make_unique<TrackLike>();
    like->setSession(session.get());
    like->setStore(store.get());
    // Takes the first Spotify playlist that has a source; the isEmpty test keeps later cards from
    // replacing it. The expected requests name that provider.
    QString source;
    for (const LibraryCard &card : session->library().playlists) {
        if (card.provider == MusicProvider::spotify && source.isEmpty())
            source = card.source;
    }
    QVERIFY(!source.isEmpty());
    const QList<Track> tracks = f.tracksOf(source);
    QVERIFY(!tracks.isEmpty());
    m_track = tracks.first();
    // The track may already be in the liked list, and the tests count on starting without it.
    session->removeSavedTrack(m_track.id);
    like->setTrackVariant(QVariant::fromValue(m_track));
    // Drops the requests made while setting up, so that edits() counts only what the taps send.
    f.standin.clearRequests();
}

void TrackLikeTest::cleanup()
{
    // The heart was given plain pointers to the session and the store, so it goes first. Cache
    // writes are then waited for, so that none runs on into the next test.
    like.reset();
    store.reset();
    session.reset();
    TrackCache::waitForWrites();
    Defaults::standard().remove(QStringLiteral("language"));
}

// An empty failure means the edit is accepted. The refused rows show that the text depends on the
// status: 500 invites a retry, 400 says the action is not allowed, 409 asks to link the account
// again.
void TrackLikeTest::oneTap_data()
{
    QTest::addColumn<bool>("likedBefore");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("failure");

    QTest::newRow("like") << false << 200 << "like" << "";
    QTest::newRow("unlike") << true << 200 << "unlike" << "";
    QTest::newRow("refused like") << false << 500 << "like" << "Ça n'a pas marché, réessaie.";
    QTest::newRow("refused unlike puts it back") << true << 400 << "unlike" << "Spotify ne permet pas cette action.";
    QTest::newRow("rights missing") << false << 409 << "like"
                                    << "Relie à nouveau Spotify depuis ton profil pour modifier tes playlists.";
}

void TrackLikeTest::oneTap()
{
    QFETCH(bool, likedBefore);
    QFETCH(int, status);
    QFETCH(QString, action);
    QFETCH(QString, failure);

    if (likedBefore)
        session->addSavedTrack(m_track);
    QCOMPARE(like->liked(), likedBefore);
    if (status != 200)
        f.failNext("POST", "/api/playlists", status);

    auto tap = like->toggle(m_track);
    // The heart answers before the service does.
    QCOMPARE(like->liked(), !likedBefore);
    QCOMPARE(saved(m_track), !likedBefore);
    PlaylistFixture::wait(std::move(tap));

    // An accepted edit keeps the flipped state, a refused one returns to the start: for the
    // refused unlike, likedBefore is true, so kept is true.
    const bool kept = failure.isEmpty() ? !likedBefore : likedBefore;
    QCOMPARE(saved(m_track), kept);
    QCOMPARE(like->liked(), kept);
    QCOMPARE(like->failureText(), failure);
    QCOMPARE(like->hasFailure(), !failure.isEmpty());
    // Putting the list back is a local matter: a refusal must not send a second, opposite edit.
    QCOMPARE(f.edits().size(), 1);
    const QJsonObject expected{{"action", action}, {"trackIds", QJsonArray{m_track.serviceId()}}, {"provider", "spotify"}};
    QCOMPARE(f.edits().first().json().object(), expected);
}

void TrackLikeTest::twoQuickTaps_data()
{
    // A like then an unlike of a track not liked, answered with these statuses.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("likedAfter");
    QTest::addColumn<bool>("failureAfter");

    // The second tap saw the track as liked, so merely restoring what it saw would leave a like
    // the service had refused. The outcome has to follow what the service last accepted.
    QTest::newRow("both refused: as it was") << 500 << 500 << false << true;
    // The later success also clears the failure left by the first edit.
    QTest::newRow("like refused, unlike accepted") << 500 << 200 << false << false;
    QTest::newRow("like accepted, unlike refused") << 200 << 500 << true << true;
    QTest::newRow("both accepted") << 200 << 200 << false << false;
}

void TrackLikeTest::twoQuickTaps()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, likedAfter);
    QFETCH(bool, failureAfter);

    // Status 0 lets the stand-in's own route answer. The first answer comes after a while; the
    // second edit must not leave before it.
    const auto status = [](int code) { return code == 200 ? 0 : code; };
    f.standin.fault(QStringLiteral("backend"), "POST", "/api/playlists", status(first), "{}", 300, 1);
    auto like1 = like->toggle(m_track);
    auto like2 = like->toggle(m_track);
    // Both taps have already changed the list, like then unlike, before any answer arrives.
    QVERIFY(!saved(m_track));
    f.standin.fault(QStringLiteral("backend"), "POST", "/api/playlists", status(second), "{}", 0, 1);
    // Waiting runs the event loop so the first edit can leave, and 150 ms is well inside the 300
    // ms its answer takes. An unlike sent too early would show up here.
    QTest::qWait(150);
    QCOMPARE(sentActions(), QStringList{QStringLiteral("like")});

    PlaylistFixture::wait(std::move(like1));
    PlaylistFixture::wait(std::move(like2));
    // The unlike goes out even when the like before it was refused.
    QCOMPARE(sentActions(), (QStringList{QStringLiteral("like"), QStringLiteral("unlike")}));
    QCOMPARE(saved(m_track), likedAfter);
    QCOMPARE(like->liked(), likedAfter);
    QCOMPARE(like->hasFailure(), failureAfter);
}

void TrackLikeTest::aSuccessClearsTheEarlierFailure()
{
    f.failNext("POST", "/api/playlists", 500);
    PlaylistFixture::wait(like->toggle(m_track));
    QVERIFY(like->hasFailure());
    QVERIFY(!saved(m_track));
    // Watching starts after the refusal, so the single signal counted is the one that clears the
    // failure. The refusal put the track back to not liked, which makes the next toggle a like
    // again.
    QSignalSpy failureChanged(like.get(), &TrackLike::failureChanged);
    PlaylistFixture::wait(like->toggle(m_track));
    QVERIFY(!like->hasFailure());
    QCOMPARE(failureChanged.count(), 1);
    QVERIFY(saved(m_track));
}

void TrackLikeTest::aTrackOfNoServiceCannotBeLiked_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("no colon") << "12345";
    QTest::newRow("unknown service") << "tidal:12345";
}

void TrackLikeTest::aTrackOfNoServiceCannotBeLiked()
{
    QFETCH(QString, id);
    // Only the id differs from a track that can be liked, so the id alone must make the heart
    // unavailable. The toggle still has to finish, without touching the list or sending an edit.
    Track track = m_track;
    track.id = id;
    like->setTrackVariant(QVariant::fromValue(track));
    QVERIFY(!like->available());
    PlaylistFixture::wait(like->toggle(track));
    QVERIFY(!saved(track));
    QVERIFY(f.edits().isEmpty());
}

QTEST_GUILESS_MAIN(TrackLikeTest)
#include "tst_TrackLike.moc"
