// The MusicKit layer: the player's queue, the catalogue client (requests,
// answers, failure kinds) and the preview player on real audio.

#include "common/ToneWav.h"
#include "musickit/CatalogMusicKit.h"
#include "musickit/FakeMusicKit.h"
#include "musickit/PreviewMusicKitPlayer.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
MusicKitSong song(const QString &id, const QUrl &preview = {})
{
    MusicKitSong s;
    s.id = id;
    s.title = QStringLiteral("Song ") + id;
    s.artistName = QStringLiteral("Artist");
    s.previewURL = preview;
    return s;
}

QList<MusicKitSong> songs(const QStringList &ids)
{
    QList<MusicKitSong> list;
    for (const auto &id : ids)
        list.append(song(id));
    return list;
}

template<class T>
std::optional<MusicKitError::Kind> failureOf(QCoro::Task<T> task)
{
    auto wrapped = [](QCoro::Task<T> inner) -> QCoro::Task<std::optional<MusicKitError::Kind>> {
        try {
            co_await std::move(inner);
        } catch (const MusicKitError &error) {
            co_return error.kind();
        }
        co_return std::nullopt;
    };
    return QCoro::waitFor(wrapped(std::move(task)));
}
} // namespace

class MusicKitTest : public QObject
{
    Q_OBJECT

private slots:
    void queueStartsAtTheAskedSong_data();
    void queueStartsAtTheAskedSong();
    void replacingAroundTheCurrentEntryKeepsIt();
    void entriesAreIdentities();
    void catalogueRequest();
    void catalogueFailures_data();
    void catalogueFailures();
    void catalogueAnswers_data();
    void catalogueAnswers();
    void userToken();
    void previewPlayerPlaysAndMovesOn();
    void previewPlayerRefusesWhatItCannotPlay();
};

void MusicKitTest::queueStartsAtTheAskedSong_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("queue");
    QTest::newRow("middle") << QStringList{"a", "b", "c"} << "b" << QStringList{"a", "[b]", "c"};
    QTest::newRow("first") << QStringList{"b", "c"} << "b" << QStringList{"[b]", "c"};
    QTest::newRow("unknown start: the first") << QStringList{"a", "b"} << "x" << QStringList{"[a]", "b"};
    QTest::newRow("empty") << QStringList{} << "x" << QStringList{};
}

void MusicKitTest::queueStartsAtTheAskedSong()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, start);
    QFETCH(QStringList, queue);
    FakeMusicKitPlayer player;
    QSignalSpy changed(&player, &MusicKitPlayer::currentEntryChanged);
    player.setQueue(songs(ids), start);
    QCOMPARE(player.queueIDs(), queue);
    QCOMPARE(changed.count(), 1);
}

void MusicKitTest::replacingAroundTheCurrentEntryKeepsIt()
{
    FakeMusicKitPlayer player;
    player.setQueue(songs({"a", "b", "c", "d"}), QStringLiteral("b"));
    const auto current = player.currentEntry();
    QSignalSpy changed(&player, &MusicKitPlayer::currentEntryChanged);

    player.replaceEntries(2, 4, {MusicKitQueueEntry::of(song("n"))});
    player.replaceEntries(0, 1, {MusicKitQueueEntry::of(song("p1")), MusicKitQueueEntry::of(song("p2"))});
    QCOMPARE(player.queueIDs(), (QStringList{"p1", "p2", "[b]", "n"}));
    QCOMPARE(player.currentEntry(), current);
    QCOMPARE(changed.count(), 0);

    player.replaceEntries(3, 4, {});
    player.replaceEntries(0, 2, {});
    QCOMPARE(player.queueIDs(), QStringList{"[b]"});

    // Replacing the current entry itself leaves no current entry.
    player.replaceEntries(0, 1, {MusicKitQueueEntry::of(song("z"))});
    QVERIFY(!player.currentEntry());
    QCOMPARE(changed.count(), 1);
}

void MusicKitTest::entriesAreIdentities()
{
    const auto first = MusicKitQueueEntry::of(song("a"));
    const auto second = MusicKitQueueEntry::of(song("a"));
    QVERIFY(first != second);
    QVERIFY(first == first);
    const auto video = MusicKitQueueEntry::ofOtherItem(QStringLiteral("v1"));
    QVERIFY(!video.song);

    FakeMusicKitPlayer player;
    player.setQueue(songs({"a"}), QStringLiteral("a"));
    player.replaceEntries(0, 1, {video});
    QVERIFY(!player.currentSongID());
}

void MusicKitTest::catalogueRequest()
{
    QList<QNetworkRequest> sent;
    auto sender = [&sent](QNetworkRequest request) -> QCoro::Task<MusicKitReply> {
        sent.append(request);
        co_return MusicKitReply{true, 200, R"({"data":[]})"};
    };
    CatalogMusicKit kit(QUrl(QStringLiteral("http://127.0.0.1:9/base/")), sender);
    const auto answer = QCoro::waitFor(kit.catalogSongs({QStringLiteral("1"), QStringLiteral("a&b,c")}));
    QVERIFY(answer.isEmpty());
    QCOMPARE(sent.size(), 1);
    // Each id is escaped so that it stays one item of the list.
    QCOMPARE(sent.first().url().toString(QUrl::FullyEncoded),
             QStringLiteral("http://127.0.0.1:9/base/v1/catalog/fr/songs?ids=1,a%26b%2Cc"));
}

void MusicKitTest::catalogueFailures_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("transportFails");
    QTest::addColumn<int>("kind");
    QTest::newRow("no catalogue configured") << "" << 200 << false << int(MusicKitError::developerToken);
    QTest::newRow("credentials refused") << "http://127.0.0.1:9" << 401 << false << int(MusicKitError::developerToken);
    QTest::newRow("forbidden") << "http://127.0.0.1:9" << 403 << false << int(MusicKitError::developerToken);
    QTest::newRow("no answer") << "http://127.0.0.1:9" << 0 << true << int(MusicKitError::network);
    QTest::newRow("server error") << "http://127.0.0.1:9" << 500 << false << int(MusicKitError::other);
    QTest::newRow("not JSON") << "http://127.0.0.1:9" << 200 << false << int(MusicKitError::other);
}

void MusicKitTest::catalogueFailures()
{
    QFETCH(QString, base);
    QFETCH(int, status);
    QFETCH(bool, transportFails);
    QFETCH(int, kind);
    auto sender = [status, transportFails](QNetworkRequest) -> QCoro::Task<MusicKitReply> {
        if (transportFails)
            throw std::runtime_error("connection refused");
        co_return MusicKitReply{true, status, "<html>"};
    };
    CatalogMusicKit kit{QUrl(base), sender};
    QCOMPARE(failureOf(kit.catalogSongs({QStringLiteral("1")})), std::optional(MusicKitError::Kind(kind)));
}

void MusicKitTest::catalogueAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("fails");
    QTest::newRow("answer order kept") << QByteArray(R"({"data":[
        {"id":"2","type":"songs","attributes":{"name":"B","artistName":"X","durationInMillis":1000,
         "previews":[{"url":"http://h/2.mp3"}],"artwork":{"url":"http://h/{w}x{h}.jpg"}}},
        {"id":"1","type":"songs","attributes":{"name":"A","artistName":"X"}}]})")
                                       << QStringList{"2", "1"} << false;
    QTest::newRow("other kinds left out") << QByteArray(R"({"data":[
        {"id":"v","type":"music-videos","attributes":{}},
        {"id":"1","type":"songs","attributes":{"name":"A","artistName":"X"}}]})")
                                          << QStringList{"1"} << false;
    QTest::newRow("song without a name") << QByteArray(R"({"data":[{"id":"1","type":"songs","attributes":{"artistName":"X"}}]})")
                                         << QStringList{} << true;
    QTest::newRow("no data") << QByteArray(R"({"results":[]})") << QStringList{} << true;
}

void MusicKitTest::catalogueAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, ids);
    QFETCH(bool, fails);
    try {
        const auto decoded = CatalogMusicKit::decodeSongs(body);
        QVERIFY(!fails);
        QStringList got;
        for (const auto &s : decoded)
            got.append(s.id);
        QCOMPARE(got, ids);
        if (ids.first() == QLatin1String("2")) {
            QCOMPARE(decoded.first().previewURL, QUrl(QStringLiteral("http://h/2.mp3")));
            QCOMPARE(decoded.first().artworkURL, QUrl(QStringLiteral("http://h/600x600.jpg")));
            QCOMPARE(decoded.first().duration, 1.0);
        }
    } catch (const MusicKitError &) {
        QVERIFY(fails);
    }
}

void MusicKitTest::userToken()
{
    QList<QNetworkRequest> sent;
    auto sender = [&sent](QNetworkRequest request) -> QCoro::Task<MusicKitReply> {
        sent.append(request);
        co_return MusicKitReply{true, 200, R"({"musicUserToken":"mut-1"})"};
    };
    CatalogMusicKit kit(QUrl(QStringLiteral("http://127.0.0.1:9")), sender);
    QCOMPARE(QCoro::waitFor(kit.userToken(QStringLiteral("dev-token"))), QStringLiteral("mut-1"));
    QCOMPARE(sent.first().url().path(), QStringLiteral("/v1/me/token"));
    QCOMPARE(sent.first().rawHeader("Authorization"), QByteArray("Bearer dev-token"));
}

void MusicKitTest::previewPlayerPlaysAndMovesOn()
{
    QTemporaryDir dir;
    const QUrl first = writeToneWav(dir.filePath(QStringLiteral("a.wav")), 0.4, 800);
    const QUrl second = writeToneWav(dir.filePath(QStringLiteral("b.wav")), 8.0, 800);
    PreviewMusicKitPlayer player;
    player.setQueue({song("a", first), song("b", second)}, QStringLiteral("a"));
    QVERIFY(!failureOf(player.prepareToPlay()));
    QCOMPARE(player.playbackStatus(), MusicPlaybackStatus::stopped);
    QCoro::waitFor(player.play());
    QTRY_COMPARE(player.playbackStatus(), MusicPlaybackStatus::playing);
    // At the end of the first song the queue moves on by itself.
    QTRY_COMPARE_WITH_TIMEOUT(player.currentSongID(), std::optional<QString>(QStringLiteral("b")), 5000);
    QTRY_COMPARE(player.playbackStatus(), MusicPlaybackStatus::playing);
    player.pause();
    QTRY_COMPARE(player.playbackStatus(), MusicPlaybackStatus::paused);
    // Paused just after the queue moved on, the new song's pipeline may not run yet: the position
    // asked now must still be where playing resumes.
    player.setPlaybackTime(5.0);
    QTRY_COMPARE(player.playbackTime(), 5.0);
    QCoro::waitFor(player.play());
    QTRY_VERIFY_WITH_TIMEOUT(player.playbackTime() > 5.0, 2500);
}

void MusicKitTest::previewPlayerRefusesWhatItCannotPlay()
{
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("junk.wav")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("this is no audio at all");
    junk.close();
    PreviewMusicKitPlayer player;
    player.setQueue({song("a", QUrl::fromLocalFile(junk.fileName()))}, QStringLiteral("a"));
    QCOMPARE(failureOf(player.prepareToPlay()), std::optional(MusicKitError::other));
    player.setQueue({song("b")}, QStringLiteral("b"));
    QCOMPARE(failureOf(player.prepareToPlay()), std::optional(MusicKitError::other));
}

QTEST_MAIN(MusicKitTest)
#include "tst_MusicKit.moc"
