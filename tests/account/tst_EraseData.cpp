// Erasing this computer's data against the stand-in: only the player's folder and the playlist
// track cache go, and only once the backend has erased its copy; the session goes with them; a
// refusal leaves everything in place; a save the player still had pending does not bring the
// files back.
#include "common/SignedIn.h"

#include "account/AppleMusicUserToken.h"
#include "account/DeviceSignIn.h"
#include "core/Keychain.h"
#include "core/KeychainMemory.h"
#include "core/Config.h"
#include "core/Translation.h"
#include "playlists/PlaylistStore.h"
#include "playlists/TrackCache.h"
#include "common/FakePlaybackEngine.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <qcoro/qcorotask.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

namespace {

// Keeps a file from being deleted while it lives: the file system's immutable flag for an
// administrator (who may delete anything else), a folder without write access for anyone else.
class UndeletableFile
{
public:
    // The file must exist already. Pinning can fail, for example on a file system without the
    // immutable flag, so callers have to ask held() before they rely on it.
    explicit UndeletableFile(const QString &path)
        : m_path(path)
    {
        // Permission bits do not stop root from deleting a file, but the immutable flag does.
        if (geteuid() == 0) {
            m_immutable = setImmutable(true);
            m_held = m_immutable;
        } else {
            const QString folder = QFileInfo(path).path();
            // Deleting a file needs write access to the folder that holds it, not to the file, so
            // the folder loses that right and keeps read and search.
            m_held = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }
    }
    // Undoes whichever way was used, and nothing if neither took hold. It has to run before the
    // temporary folder is cleared, as a pinned file would survive that too.
    ~UndeletableFile()
    {
        if (m_immutable)
            setImmutable(false);
        else if (m_held)
            QFile::setPermissions(QFileInfo(m_path).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool held() const { return m_held; }

private:
    // Reads the file's flags, changes the one bit and writes them all back, so other flags stay as
    // they were. The result is false when the file cannot be opened, or when the file system or
    // the user's rights do not allow the change.
    bool setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        // A read-only descriptor is enough, as the flags are changed through ioctl and not by
        // writing to the file.
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString m_path;
    // Whether the file is really pinned, by either way.
    bool m_held = false;
    // Tells the destructor which of the two ways to undo.
    bool m_immutable = false;
};

} // namespace

class EraseDataTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void successRemovesOnlyTheTwoFolders();
    void refusalKeepsEverything_data();
    void refusalKeepsEverything();
    void pendingPlayerSaveDoesNotComeBack();
    void listFetchedMeanwhileIsNotCached();
    void onlyTheTwoNamedFolders_data();
    void onlyTheTwoNamedFolders();
    void linkInPlaceOfTheFolderIsNotFollowed();
    void whatStaysIsNamed_data();
    void whatStaysIsNamed();

private:
    QString data(const QString &path) const { return m_home.filePath(QStringLiteral("data/") + path); }
    QString cache(const QString &path) const { return m_home.filePath(QStringLiteral("cache/") + path); }
    static void write(const QString &path);

    QTemporaryDir m_home;
};

// Creates the parent folders too. A failed QVERIFY here returns from this helper only: the test is
// marked as failed, but its caller goes on.
void EraseDataTest::write(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

void EraseDataTest::init()
{
    QVERIFY(m_home.isValid());
    // Both variables are set again for each test because the pending save test points
    // XDG_DATA_HOME at its own folder. They must be set before the code under test asks for its
    // data and cache locations.
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
    write(data("Pova/player.json"));
    write(data("Pova/more/notes.json"));
    // A neighbour of the player's folder that an erase must leave alone, as is the network cache
    // below, which sits right beside the erased tracks folder.
    write(data("Other/keep.json"));
    write(cache("Pova/tracks/spotify%3Aplaylist%3A1.json"));
    write(cache("Pova/network/keep.bin"));
}

void EraseDataTest::cleanup()
{
    // The temporary directory lives as long as the test object, so it is emptied and made again
    // here instead of being replaced.
    QDir(m_home.path()).removeRecursively();
    QDir().mkpath(m_home.path());
}

void EraseDataTest::successRemovesOnlyTheTwoFolders()
{
    SignedIn signedIn({QStringLiteral("spotify")}, QStringLiteral("Léa"));
    QVERIFY(signedIn.ready());
    DeviceSignIn device;
    QStringList hooks;
    // The first hook is a coroutine awaited before anything is deleted, the second a plain
    // function called at the end. The first records whether the player's file was still there when
    // it ran, so the list checks the order as well as the calls.
    device.setEraseHooks({[&]() -> QCoro::Task<> {
                              // Nothing is removed yet when whoever writes these files is told to stop.
                              hooks.append(QFile::exists(data("Pova/player.json")) ? "before" : "too late");
                              co_return;
                          },
                          [&] { hooks.append("after"); }});
    QSignalSpy busy(&device, &DeviceSignIn::busyChanged);
    signedIn.world.standin.clearRequests();

    QVERIFY(QCoro::waitFor(device.eraseThisMac()));
    QCOMPARE(hooks, (QStringList{"before", "after"}));
    QCOMPARE(busy.count(), 2);
    QVERIFY(!device.busy());

    // The whole data folder goes, but on the cache side only its tracks folder.
    QVERIFY(!QFileInfo::exists(data("Pova")));
    QVERIFY(!QFileInfo::exists(cache("Pova/tracks")));
    QVERIFY(QFileInfo::exists(cache("Pova/network/keep.bin")));
    QVERIFY(QFileInfo::exists(data("Other/keep.json")));

    // The backend's copy went first, then this device's session.
    const QList<RecordedRequest> erase = signedIn.world.requests(QStringLiteral("backend"), "DELETE", "/api/device/data");
    QCOMPARE(erase.size(), 1);
    QVERIFY(erase.first().header("Authorization").startsWith("Bearer "));
    QVERIFY(erase.first().body.isEmpty());
    // The sign-out reaches the session through the event loop, so the state is polled until it
    // arrives.
    QTRY_COMPARE(signedIn.session->state(), Session::State::signedOut);
    QVERIFY(signedIn.world.standin.rows(QStringLiteral("profiles"), signedIn.user.id).isEmpty());
}

void EraseDataTest::refusalKeepsEverything_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("401") << 401;
    QTest::newRow("500") << 500;
    // Not an HTTP status: any value that is not positive means that the backend cannot be reached
    // at all.
    QTest::newRow("unreachable") << -1;
}

void EraseDataTest::refusalKeepsEverything()
{
    QFETCH(int, status);
    SignedIn signedIn({QStringLiteral("spotify")}, QStringLiteral("Léa"));
    QVERIFY(signedIn.ready());
    DeviceSignIn device;
    bool hooked = false;
    device.setEraseHooks({[&]() -> QCoro::Task<> {
                              hooked = true;
                              co_return;
                          },
                          [&] { hooked = true; }});
    if (status > 0)
        signedIn.world.standin.fault(QStringLiteral("backend"), "DELETE", "/api/device/data", status);
    else
        Config::setDictionaryForTesting([&] {
            // The backend's address is changed only now, after the sign-in above, which needed a
            // backend that answers. The rest of the configuration stays the same, so only the
            // erase request fails.
            auto config = signedIn.world.standin.configDictionary();
            config.insert(QStringLiteral("OrbelAPIURL"), QStringLiteral("http://127.0.0.1:9"));
            return config;
        }());
    signedIn.world.standin.clearRequests();

    QVERIFY(!QCoro::waitFor(device.eraseThisMac()));
    QVERIFY(!device.busy());
    // Neither hook may run on a refusal. Whoever writes these files would otherwise have been told
    // to stop, and to drop its state, for an erase that never took place.
    QVERIFY(!hooked);
    for (const QString &kept : {data("Pova/player.json"), data("Pova/more/notes.json"),
                                cache("Pova/tracks/spotify%3Aplaylist%3A1.json")})
        QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    // A sign-out would arrive late, so its absence can only be checked after giving it some time.
    QTest::qWait(100);
    QCOMPARE(signedIn.session->state(), Session::State::signedIn);
    QVERIFY(signedIn.world.requests(QStringLiteral("hosted"), "POST", "/auth/v1/logout").isEmpty());
}

void EraseDataTest::pendingPlayerSaveDoesNotComeBack()
{
    SignedIn signedIn({QStringLiteral("spotify")});
    QVERIFY(signedIn.ready());
    PlayerHarness harness;
    qputenv("XDG_DATA_HOME", harness.dir.path().toUtf8());   // the harness keeps its state in <dir>/Pova
    Player &player = harness.create();
    QCoro::waitFor(player.play(QStringLiteral("spotify:album:1"), PlayerHarness::tracks(3), 0, false));
    // The harness runs on its own clock, so the delayed save comes due only when the test moves
    // the time on. Waiting for the writes then makes sure that the file is on disk before it is
    // looked for.
    harness.clock.advance(0.5);
    player.waitForStateWrites();
    QVERIFY(QFile::exists(harness.statePath()));
    player.seek(20);   // a change: its save is now pending
    QVERIFY(player.isPlaying());

    DeviceSignIn device;
    // Awaiting the player here holds back the removal until it has dropped its state. Otherwise a
    // write still under way could make the folder again after it was deleted.
    device.setEraseHooks({[&]() -> QCoro::Task<> { co_await player.dropSavedState(); }, {}});
    QVERIFY(QCoro::waitFor(device.eraseThisMac()));
    QVERIFY(!player.isPlaying());
    QVERIFY(!QFileInfo::exists(QFileInfo(harness.statePath()).path()));

    harness.clock.advance(5);   // the pending save's time, and the clock's
    player.save(true);          // what quitting does
    player.waitForStateWrites();
    QVERIFY(!QFileInfo::exists(QFileInfo(harness.statePath()).path()));

    // The next change is saved again.
    player.seek(30);
    // The seek just before this is a new change, so moving the clock on lets its save happen,
    // which shows that dropping the state did not turn saving off for good.
    harness.clock.advance(1);
    player.waitForStateWrites();
    QVERIFY(QFile::exists(harness.statePath()));
}

void EraseDataTest::listFetchedMeanwhileIsNotCached()
{
    SignedIn signedIn({QStringLiteral("spotify")});
    QVERIFY(signedIn.ready());
    const QString folder = cache("Pova/tracks");
    PlaylistStore store(nullptr, folder);
    QVERIFY(!signedIn.session->library().playlists.isEmpty());
    const QString key = signedIn.session->library().playlists.first().source;
    // This first load puts the folder on disk, so that its absence later on means something.
    QVERIFY(QCoro::waitFor(store.loadTracks(key)));
    TrackCache::waitForWrites();
    QVERIFY(QFileInfo::exists(folder));
    // A track list on its way from the backend while the folder is erased. The backend's own
    // erase would end the account, and with it this answer, so only this side's part runs here.
    signedIn.world.standin.delay(QStringLiteral("backend"), "GET", "/api/mobile/tracks", 300, 1);
    // The task starts running at once and stops at the delayed answer, so the fetch is already
    // under way when the pending cache writes are dropped. Dropping them before this line would
    // not test a fetch caught in the middle.
    auto fetch = store.loadTracks(key);
    store.dropPendingCacheWrites();
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(!QFileInfo::exists(folder));
    // The answer arrives after the folder is gone. The load still succeeds, but its result must
    // not be written to disk.
    QVERIFY(QCoro::waitFor(std::move(fetch)));
    TrackCache::waitForWrites();
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(store.hasTracks(key));   // memory keeps it

    // A list fetched after the erase is cached again.
    QVERIFY(QCoro::waitFor(store.loadTracks(key)));
    TrackCache::waitForWrites();
    QVERIFY(QFileInfo::exists(folder));
}

void EraseDataTest::onlyTheTwoNamedFolders_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("erased");
    // The trailing slash of the second folder is cleaned away in the result.
    QTest::newRow("the two folders") << QStringList{"/h/.local/share/Pova", "/h/.cache/Pova/tracks/"}
                                     << QStringList{"/h/.local/share/Pova", "/h/.cache/Pova/tracks"};
    // A relative path has no base folder in front of it, as when a standard location comes back
    // empty, and could point anywhere under the current directory.
    QTest::newRow("no base folder") << QStringList{"Pova", "Pova/tracks", ""} << QStringList();
    // A base folder alone, a path that climbs back out of the named folder to /h, and one that
    // goes deeper than the tracks folder: all three are left out of the result.
    QTest::newRow("not named so") << QStringList{"/h/.local/share", "/h/Pova/..", "/h/Pova/tracks/x"} << QStringList();
}

void EraseDataTest::onlyTheTwoNamedFolders()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, erased);
    QCOMPARE(DeviceSignIn::erasedFolders(given), erased);
}

void EraseDataTest::linkInPlaceOfTheFolderIsNotFollowed()
{
    write(m_home.filePath(QStringLiteral("elsewhere/precious.json")));
    QVERIFY(QDir(data("Pova")).removeRecursively());
    QVERIFY(QFile::link(m_home.filePath(QStringLiteral("elsewhere")), data("Pova")));
    // Only the link itself goes. Following it would delete the file in the folder it points to,
    // which is checked below.
    QVERIFY(DeviceSignIn::removeFolder(data("Pova")));
    QVERIFY(!QFileInfo(data("Pova")).isSymLink());
    QVERIFY(QFileInfo::exists(m_home.filePath(QStringLiteral("elsewhere/precious.json"))));
    // A missing folder counts as removed.
    QVERIFY(DeviceSignIn::removeFolder(data("Pova")));
    // An empty path counts as removed too, and must not be taken for the current directory.
    QVERIFY(DeviceSignIn::removeFolder(QString()));
}

void EraseDataTest::whatStaysIsNamed_data()
{
    QTest::addColumn<bool>("tokenKept");
    QTest::addColumn<bool>("folderKept");
    QTest::newRow("the keychain keeps the music token") << true << false;
    QTest::newRow("the player's folder cannot be removed") << false << true;
    QTest::newRow("both") << true << true;
}

// Once the backend's copy is gone the erase is done, even when something stays on this computer:
// the answer says so, what stayed is named until the next sign-in, and everything else still goes.
void EraseDataTest::whatStaysIsNamed()
{
    QFETCH(bool, tokenKept);
    QFETCH(bool, folderKept);
    SignedIn signedIn({QStringLiteral("spotify")});
    QVERIFY(signedIn.ready());
    const KeychainQuery kept = keychainQuery(QString::fromLatin1(appleMusicUserTokenAccount), QString::fromLatin1(keychainService));
    signedIn.world.keychain->setItem(kept, "music-user-token");
    if (tokenKept)
        signedIn.world.keychain->fail(KeychainMemory::Operation::remove, kept, KeychainError::interactionNotAllowed);
    // Declared outside the block so that the file stays pinned through the erase and both checks
    // of what is left. It is released when the test returns, before cleanup() empties the folder.
    std::unique_ptr<UndeletableFile> pinned;
    if (folderKept) {
        pinned = std::make_unique<UndeletableFile>(data("Pova/player.json"));
        // The row is skipped, not failed, where neither way of pinning works.
        if (!pinned->held())
            QSKIP("this file system cannot keep a file from being deleted");
    }
    DeviceSignIn device;

    QVERIFY(QCoro::waitFor(device.eraseThisMac()));
    QVERIFY(!device.busy());
    // The expected list is built in the order in which the erase names things, the token before
    // the folder, which matters in the row where both stay.
    QStringList named;
    if (tokenKept)
        named.append(translate(QStringLiteral("ton jeton Apple Music, dans le trousseau de clés")));
    if (folderKept)
        named.append(QDir::toNativeSeparators(QDir::cleanPath(data("Pova"))));
    QCOMPARE(device.leftBehind(), named);
    QCOMPARE(signedIn.world.keychain->item(kept), tokenKept ? std::optional<QByteArray>("music-user-token") : std::nullopt);
    // The folder being named is not enough: the pinned file must really still be there, and must
    // be gone in the row that pins nothing.
    QCOMPARE(QFileInfo::exists(data("Pova/player.json")), folderKept);
    QVERIFY(!QFileInfo::exists(data("Pova/more")));
    QVERIFY(!QFileInfo::exists(cache("Pova/tracks")));
    QTRY_COMPARE(signedIn.session->state(), Session::State::signedOut);

    // Signing in again starts a new session: the line about the erase goes with it.
    QSignalSpy changed(&device, &DeviceSignIn::leftBehindChanged);
    // The same object that did the erase signs in again, as it is the one holding the list of what
    // stayed.
    QCoro::waitFor(device.signInDevice());
    QTRY_COMPARE(signedIn.session->state(), Session::State::signedIn);
    QCOMPARE(device.leftBehind(), QStringList());
    // The list is cleared in one step, so the row with two entries also gives a single signal.
    QCOMPARE(changed.count(), named.isEmpty() ? 0 : 1);
}

QTEST_GUILESS_MAIN(EraseDataTest)
#include "tst_EraseData.moc"
