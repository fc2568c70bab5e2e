// Linking Apple Music the way this desktop does it, against the stand-in: MusicKit JS, in the
// sign-in window, gives the music user token that the backend then gets; a cancel is a refusal and
// a failure a failed link. Once linked, the catalogue hears the user token and the user's
// storefront, in this run and in the next one (the token is kept in the keychain) until the user
// signs out, unlinks Apple Music or erases this computer's data, or the service refuses the token.
#include "common/AccountFixture.h"

#include "account/AppleMusicUserToken.h"
#include "account/DeviceSignIn.h"
#include "account/MusicKitAccess.h"
#include "account/Session.h"
#include "core/HostedClient.h"
#include "core/Keychain.h"
#include "core/KeychainMemory.h"
#include "playback/AppleMusicEngine.h"
#include "webauth/WebAuthSession.h"
#include "webengine/WebEngine.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

namespace {

KeychainQuery keptToken(KeychainCopy copy)
{
    return {QString::fromLatin1(keychainService), QString::fromLatin1(appleMusicUserTokenAccount), copy};
}

// The fixture's keychain answering reads a moment later, as the Secret Service does, and counting
// them.
class SlowKeychain : public KeychainBackend
{
public:
    explicit SlowKeychain(std::shared_ptr<KeychainMemory> store) : m_store(std::move(store)) {}

    int tokenReads = 0;

    QCoro::Task<std::optional<QByteArray>> copy(KeychainQuery query) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        if (query == keptToken(KeychainCopy::plain))
            ++tokenReads;
        co_return co_await m_store->copy(query);
    }
    QCoro::Task<> add(KeychainQuery query, QByteArray data) override { return m_store->add(query, data); }
    QCoro::Task<qint32> remove(KeychainQuery query) override { return m_store->remove(query); }
    QCoro::Task<std::optional<QStringList>> accounts(QString service) override { return m_store->accounts(service); }

private:
    std::shared_ptr<KeychainMemory> m_store;
};

// The last catalogue request of one songs lookup through `kit` (whose outcome does not matter).
RecordedRequest songsRequest(Standin &standin, MusicKit &kit)
{
    standin.clearRequests(QStringLiteral("applemusic"));
    const QStringList ids{QStringLiteral("1")};
    auto fetch = [&kit, &ids]() -> QCoro::Task<> {
        try {
            co_await kit.catalogSongs(ids);
        } catch (const MusicKitError &) {
        }
    };
    QCoro::waitFor(fetch());
    const QList<RecordedRequest> sent = standin.requests(QStringLiteral("applemusic"));
    return sent.isEmpty() ? RecordedRequest{} : sent.last();
}

} // namespace

// A session signed in as a fresh user, whose Apple Music link goes through `kit`, this run's layer.
struct LinkWorld
{
    AccountFixture world;
    CatalogMusicKit kit{appleMusicSetup()};
    Session session;
    StandinUser user;

    // Signed in with the library loaded; false when that did not happen.
    bool signIn()
    {
        session.setAppleMusicAccess(std::make_shared<MusicKitAccess>([this]() -> MusicKit * { return &kit; }));
        session.start();
        if (!QTest::qWaitFor([this] { return session.state() == Session::State::signedOut; }))
            return false;
        user = world.standin.createUser({QStringLiteral("spotify")});
        return world.signIn(user) && QTest::qWaitFor([this] { return session.libraryLoaded(); });
    }
    // The music user token the link handed to the backend; empty unless it connected.
    QByteArray link()
    {
        world.standin.clearRequests();
        QCoro::waitFor(session.linkAppleMusic());
        const QList<RecordedRequest> handed = world.requests(QStringLiteral("backend"), "POST", "/api/connections/apple-music");
        if (!session.linkOutcome() || session.linkOutcome()->outcome != QLatin1String("connected") || handed.size() != 1)
            return {};
        return handed.first().json().object().value("musicUserToken").toString().toUtf8();
    }
};

class AppleMusicLinkTest : public QObject
{
    Q_OBJECT
private slots:
    void link_data();
    void link();
    void forget_data();
    void forget();
    void refusedUserTokenIsDropped();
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
    LinkWorld linked;
    QVERIFY(linked.world.standin.isRunning());
    linked.world.standin.setSettings(QJsonObject{{"musicKitAuthorization", authorization}});
    if (scriptMissing)
        linked.world.standin.fault(QStringLiteral("applemusic"), "GET", "/musickit/v3/musickit.js", 404);
    QVERIFY(linked.signIn());

    const QByteArray userToken = linked.link();
    QVERIFY(linked.session.linkOutcome());
    QCOMPARE(linked.session.linkOutcome()->provider, MusicProvider::appleMusic);
    QCOMPARE(linked.session.linkOutcome()->outcome, outcome);
    if (outcome != QLatin1String("connected")) {
        QVERIFY(linked.world.requests(QStringLiteral("backend"), "POST", "/api/connections/apple-music").isEmpty());
        QCOMPARE(linked.world.keychain->item(keptToken(KeychainCopy::plain)), std::nullopt);
        return;
    }
    QVERIFY(!userToken.isEmpty());

    // The catalogue now hears the user token, at the user's storefront.
    RecordedRequest songs = songsRequest(linked.world.standin, linked.kit);
    QCOMPARE(songs.path(), QByteArray("/v1/catalog/fr/songs"));
    QCOMPARE(songs.header("Music-User-Token"), userToken);
    QVERIFY(songs.header("Authorization").startsWith("Bearer "));

    // So does the next run's layer, with the token kept in the keychain. Requests that come
    // together wait for the one read of the keychain.
    QCOMPARE(linked.world.keychain->item(keptToken(KeychainCopy::plain)), userToken);
    QCOMPARE(linked.world.keychain->item(keptToken(KeychainCopy::dataProtection)), userToken);
    auto keychain = std::make_shared<SlowKeychain>(linked.world.keychain);
    setKeychainBackendForTesting(keychain);
    CatalogMusicKit next(appleMusicSetup());
    linked.world.standin.clearRequests(QStringLiteral("applemusic"));
    const QStringList ids{QStringLiteral("1")};
    auto fetch = [&next, &ids]() -> QCoro::Task<> { co_await next.catalogSongs(ids); };
    auto together = [&]() -> QCoro::Task<> {
        QCoro::Task<> first = fetch();
        QCoro::Task<> second = fetch();
        co_await first;
        co_await second;
    };
    QCoro::waitFor(together());
    QCOMPARE(keychain->tokenReads, 1);
    const QList<RecordedRequest> sent = linked.world.requests(QStringLiteral("applemusic"), "GET", "/v1/catalog/fr/songs");
    QCOMPARE(sent.size(), 2);
    for (const RecordedRequest &request : sent)
        QCOMPARE(request.header("Music-User-Token"), userToken);
}

void AppleMusicLinkTest::forget_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("kept");
    QTest::newRow("sign-out") << "sign-out" << false;
    QTest::newRow("unlink Apple Music") << "unlink apple" << false;
    QTest::newRow("erase this computer's data") << "erase" << false;
    QTest::newRow("unlink Spotify") << "unlink spotify" << true;
}

// Whoever uses this computer next does not play in the forgotten user's Apple Music name, in this
// run or the next.
void AppleMusicLinkTest::forget()
{
    QFETCH(QString, how);
    QFETCH(bool, kept);
    LinkWorld linked;
    QVERIFY(linked.world.standin.isRunning());
    linked.world.standin.setSettings(QJsonObject{{"musicKitAuthorization", "allow"}});
    QVERIFY(linked.signIn());
    const QByteArray userToken = linked.link();
    QVERIFY(!userToken.isEmpty());

    QTemporaryDir files;
    if (how == QLatin1String("sign-out")) {
        QCoro::waitFor(hostedClient().signOut());
    } else if (how == QLatin1String("unlink apple")) {
        QCoro::waitFor(linked.session.unlink(MusicProvider::appleMusic));
    } else if (how == QLatin1String("unlink spotify")) {
        QCoro::waitFor(linked.session.unlink(MusicProvider::spotify));
    } else {
        DeviceSignIn device;
        device.setEraseHooks({{}, {}, [&files] { return QStringList{files.filePath(QStringLiteral("Pova"))}; }});
        QVERIFY(QCoro::waitFor(device.eraseThisMac()));
    }
    // Signing out reaches the session as the hosted client's change, in its own time.
    QTRY_VERIFY(linked.session.state() == Session::State::signedOut || how.startsWith(QLatin1String("unlink")));

    const QByteArray expected = kept ? userToken : QByteArray();
    QTRY_COMPARE(linked.world.keychain->item(keptToken(KeychainCopy::plain)).value_or(QByteArray()), expected);
    QCOMPARE(linked.world.keychain->item(keptToken(KeychainCopy::dataProtection)).value_or(QByteArray()), expected);
    // The backend's developer token is still had as a signed-in user: sign in again if needed.
    if (linked.session.state() == Session::State::signedOut)
        QVERIFY(linked.world.signIn(linked.world.standin.createUser({QStringLiteral("spotify")})));
    const QByteArray storefront = kept ? "/v1/catalog/fr/songs" : "/v1/catalog/us/songs";
    RecordedRequest songs = songsRequest(linked.world.standin, linked.kit);
    QCOMPARE(songs.path(), storefront);
    QCOMPARE(songs.header("Music-User-Token"), expected);
    CatalogMusicKit next(appleMusicSetup());
    songs = songsRequest(linked.world.standin, next);
    QCOMPARE(songs.path(), storefront);
    QCOMPARE(songs.header("Music-User-Token"), expected);
}

// A token the service no longer takes (revoked, expired) is dropped from the keychain at its first
// refusal, without a fresh developer token; the catalogue goes on without it.
void AppleMusicLinkTest::refusedUserTokenIsDropped()
{
    AccountFixture world;
    QVERIFY(world.standin.isRunning());
    QVERIFY(world.signIn(world.standin.createUser({QStringLiteral("spotify")})));
    world.keychain->setItem(keptToken(KeychainCopy::plain), "revoked-token");
    world.keychain->setItem(keptToken(KeychainCopy::dataProtection), "revoked-token");
    CatalogMusicKit kit(appleMusicSetup());

    const RecordedRequest songs = songsRequest(world.standin, kit);
    QCOMPARE(songs.path(), QByteArray("/v1/catalog/us/songs"));
    QCOMPARE(songs.header("Music-User-Token"), QByteArray());
    const QList<RecordedRequest> storefront = world.requests(QStringLiteral("applemusic"), "GET", "/v1/me/storefront");
    QCOMPARE(storefront.size(), 1);
    QCOMPARE(storefront.first().header("Music-User-Token"), QByteArray("revoked-token"));
    QCOMPARE(world.requests(QStringLiteral("backend"), "GET", "/api/connections/apple-music/token").size(), 1);
    QCOMPARE(world.keychain->item(keptToken(KeychainCopy::plain)), std::nullopt);
    QCOMPARE(world.keychain->item(keptToken(KeychainCopy::dataProtection)), std::nullopt);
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
