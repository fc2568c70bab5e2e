// Linking Apple Music the way this desktop does it, against the stand-in: MusicKit JS, in the
// sign-in window, gives the music user token that the backend then gets; a cancel is a refusal and
// a failure a failed link. Once linked, the catalogue hears the user token and the user's
// storefront.
#include "AccountFixture.h"

#include "account/MusicKitAccess.h"
#include "account/Session.h"
#include "playback/AppleMusicEngine.h"
#include "webauth/WebAuthSession.h"
#include "webengine/WebEngine.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QTest>

#include <qcoro/qcorotask.h>

class AppleMusicLinkTest : public QObject
{
    Q_OBJECT
private slots:
    void link_data();
    void link();
};

void AppleMusicLinkTest::link_data()
{
    QTest::addColumn<QString>("authorization");   // the stand-in's "musicKitAuthorization"
    QTest::addColumn<bool>("scriptMissing");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("connected") << "allow" << false << "connected";
    QTest::newRow("cancelled") << "cancel" << false << "denied";
    QTest::newRow("failed") << "fail" << false << "failed";
    QTest::newRow("script unreachable") << "allow" << true << "failed";
}

void AppleMusicLinkTest::link()
{
    QFETCH(QString, authorization);
    QFETCH(bool, scriptMissing);
    QFETCH(QString, outcome);
    AccountFixture world;
    QVERIFY(world.standin.isRunning());
    world.standin.setSettings(QJsonObject{{"musicKitAuthorization", authorization}});
    if (scriptMissing)
        world.standin.fault(QStringLiteral("applemusic"), "GET", "/musickit/v3/musickit.js", 404);
    CatalogMusicKit kit(appleMusicSetup());
    Session session;
    session.setAppleMusicAccess(std::make_shared<MusicKitAccess>([&kit]() -> MusicKit * { return &kit; }));
    session.start();
    QTRY_COMPARE(session.state(), Session::State::signedOut);
    QVERIFY(world.signIn(world.standin.createUser({QStringLiteral("spotify")})));
    QTRY_COMPARE(session.state(), Session::State::signedIn);
    QTRY_VERIFY(session.libraryLoaded());
    world.standin.clearRequests();

    QCoro::waitFor(session.linkAppleMusic());
    QVERIFY(session.linkOutcome());
    QCOMPARE(session.linkOutcome()->provider, MusicProvider::appleMusic);
    QCOMPARE(session.linkOutcome()->outcome, outcome);
    const QList<RecordedRequest> handed = world.requests(QStringLiteral("backend"), "POST", "/api/connections/apple-music");
    if (outcome != QLatin1String("connected")) {
        QVERIFY(handed.isEmpty());
        return;
    }
    QCOMPARE(handed.size(), 1);
    const QByteArray userToken = handed.first().json().object().value("musicUserToken").toString().toUtf8();
    QVERIFY(!userToken.isEmpty());

    // The catalogue now hears the user token, at the user's storefront.
    world.standin.clearRequests(QStringLiteral("applemusic"));
    QCoro::waitFor(kit.catalogSongs({QStringLiteral("1")}));
    const RecordedRequest songs = world.standin.requests(QStringLiteral("applemusic")).last();
    QCOMPARE(songs.path(), QByteArray("/v1/catalog/fr/songs"));
    QCOMPARE(songs.header("Music-User-Token"), userToken);
    QVERIFY(songs.header("Authorization").startsWith("Bearer "));
}

int main(int argc, char **argv)
{
    // As the application starts: the web engine is loaded with the first window.
    WebEngine::prepareBeforeApplication();
    WebAuthSession::registerScheme("pova");
    QGuiApplication app(argc, argv);
    AppleMusicLinkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AppleMusicLink.moc"
