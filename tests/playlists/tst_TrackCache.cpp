// Playlist and album track lists: the cache files' names and content, what loadTracks shows from
// memory, file and backend, and which known lists noteCards fetches again.

#include "common/PlaylistFixture.h"

#include "common/FakePlaybackEngine.h"

#include "playlists/PlaylistStore.h"
#include "playlists/TrackCache.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// The id has to start at the third colon-separated field, since noteCards() takes it back out of
// the key with section(':', 2).
QString playlistKey(const QString &id)
{
    return LibraryCard::makeSource(MusicProvider::spotify, QStringLiteral("playlist"), id);
}

// Lists made here are told apart by their length, as in loadTracks(), where one track stands for
// memory and three for the file.
QList<Track> numbered(int count)
{
    return PlayerHarness::tracks(count, QStringLiteral("spotify"));
}

// Makes the folder first, because QFile does not create missing directories. The file is closed
// when the helper returns, so the bytes are on disk before a store looks for them. A failed open
// marks the test as failed but leaves only this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing or unreadable file gives empty bytes, which cannot equal any of the contents the tests
// write.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Serves both as the content of a cache file and as the value of "tracks" in a backend answer.
QByteArray encoded(const QList<Track> &tracks)
{
    return QJsonDocument(Json::encodeList(tracks)).toJson(QJsonDocument::Compact);
}

// Every file under `root`, relative to it.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    // Hidden files are included so that a stray dot-file would show up in the list too. The
    // iterator promises no order, hence the sort below.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

class TrackCacheTest : public QObject
{
    Q_OBJECT

    PlaylistFixture f;
    QString m_key;             // a Spotify playlist the user owns
    QList<Track> m_backend;    // its tracks on the backend

private slots:
    void init();
    // Runs after each data row, even a failed one, so that a background write from one row cannot
    // land while the next is running.
    void cleanup() { TrackCache::waitForWrites(); }

    void fileName_data();
    void fileName();
    void roundTripKeepsEveryField();
    void hostileKeysWriteNothingOutside();

    void loadTracks_data();
    void loadTracks();

    void noteCards_data();
    void noteCards();
};

// Runs before each data row. The backend list needs at least two tracks to differ from the single
// track loadTracks() puts in memory. Requests are cleared last, because the tests count fetches
// exactly and must start from zero.
void TrackCacheTest::init()
{
    QVERIFY(f.newUser());
    const QList<QJsonObject> owned = f.ownedPlaylists(QStringLiteral("spotify"));
    QVERIFY(!owned.isEmpty());
    m_key = playlistKey(owned.first().value(QStringLiteral("id")).toString());
    m_backend = f.tracksOf(m_key);
    QVERIFY(m_backend.size() >= 2);
    f.standin.clearRequests();
}

void TrackCacheTest::fileName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");   // "-": not cached

    QTest::newRow("playlist") << "spotify:playlist:4Ab9" << "spotify%3Aplaylist%3A4Ab9.json";
    // Punctuation is escaped even where a file system would take it: "_" becomes %5F, "." becomes
    // %2E and "-" becomes %2D.
    QTest::newRow("punctuation") << "apple_music:playlist:pl.u-76" << "apple%5Fmusic%3Aplaylist%3Apl%2Eu%2D76.json";
    QTest::newRow("album") << "deezer:album:302127" << "deezer%3Aalbum%3A302127.json";
    // "É" and "日" stay as they are, while "·" (U+00B7) is written as its two UTF-8 bytes, C2 B7,
    // and the space as %20.
    QTest::newRow("letters of any script stay, other characters by UTF-8 byte")
        << QStringLiteral("spotify:playlist:Été·日本 x") << QStringLiteral("spotify%3Aplaylist%3AÉté%C2%B7日本%20x.json");
    // Escaping the dots and the slash leaves nothing that could climb out of the folder.
    QTest::newRow("a way up is only a name") << "../x" << "%2E%2E%2Fx.json";
    QTest::newRow("a path is only a name") << "/etc/passwd" << "%2Fetc%2Fpasswd.json";
    // The limit covers the suffix: 250 letters and the 5 bytes of ".json" make exactly 255, and
    // one letter more is refused.
    QTest::newRow("255 bytes") << QString(250, QLatin1Char('a')) << QString(250, QLatin1Char('a')) + ".json";
    QTest::newRow("256 bytes") << QString(251, QLatin1Char('a')) << "-";
    QTest::newRow("300 bytes") << QString(295, QLatin1Char('b')) << "-";
    // 126 times "é" is 252 bytes in UTF-8, so the name would take 257 bytes although it has only
    // 131 characters.
    QTest::newRow("bytes, not characters") << QString(126, QChar(0xE9)) << "-";
    // Half a surrogate pair has no UTF-8 form, so there are no bytes to name the file by.
    QTest::newRow("lone surrogate") << QStringLiteral("spotify:playlist:") + QChar(0xD800) << "-";
}

void TrackCacheTest::fileName()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    // "-" cannot be mistaken for a real name, since real ones end in ".json".
    QCOMPARE(TrackCache::fileName(key).value_or(QStringLiteral("-")), name);
    const std::optional<QString> path = TrackCache::filePath(f.cacheFolder(), key);
    QCOMPARE(path.has_value(), name != QLatin1String("-"));
    // The parent must be the cache folder itself, which also rules out a subfolder made by an
    // unescaped slash.
    if (path)
        QCOMPARE(QFileInfo(*path).absolutePath(), QFileInfo(f.cacheFolder()).absoluteFilePath());
}

// Covers the values a JSON round trip loses most easily: doubles that need all their digits, a
// very small number, non-ASCII text, and the difference between an absent and an empty cover.
void TrackCacheTest::roundTripKeepsEveryField()
{
    QList<Track> tracks = numbered(4);
    tracks[0].duration = 213.467;
    tracks[1].duration = 0.1 + 0.2;   // 0.30000000000000004
    tracks[2].duration = 1e-7;
    tracks[3].duration = 3600.5;
    tracks[0].cover = QStringLiteral("https://img.example/a.jpg");
    tracks[2].cover = QString();   // present, if empty
    tracks[1].albumId = QStringLiteral("spotify:al1");
    tracks[1].format = QStringLiteral("Hi-Res");
    tracks[3].label = QStringLiteral("Label «x»");

    const QString path = *TrackCache::filePath(f.cacheFolder(), m_key);
    TrackCache::write(f.cacheFolder(), path, tracks);
    // The write is finished in the background, so reading before this wait could miss the file.
    TrackCache::waitForWrites();

    QCOMPARE(TrackCache::read(path), std::optional<QList<Track>>(tracks));
    const QByteArray bytes = readFile(path);
    // Compact JSON has no line breaks.
    QVERIFY(!bytes.contains('\n'));
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    QCOMPARE(array.size(), 4);
    QVERIFY(array.at(0).toObject().contains(QStringLiteral("cover")));
    // A track without a cover must leave the key out, while track 2, whose cover is set but empty,
    // must keep it. Comparing the decoded lists alone would not show how the file spells this.
    QVERIFY(!array.at(1).toObject().contains(QStringLiteral("cover")));
    QVERIFY(array.at(2).toObject().contains(QStringLiteral("cover")));
    QVERIFY(!array.at(3).toObject().contains(QStringLiteral("cover")));
}

void TrackCacheTest::hostileKeysWriteNothingOutside()
{
    PlaylistStore store(nullptr, f.cacheFolder());
    const QByteArray answer = "{\"tracks\":" + encoded(numbered(2)) + "}";
    // Status 200 makes this a canned answer rather than a failure: both odd keys get the same two
    // tracks.
    f.standin.fault(QStringLiteral("backend"), "GET", "/api/mobile/tracks", 200, answer);

    const QString up = QStringLiteral("../x");
    // With its two colons escaped the name would take 21 + 300 + 5 = 326 bytes, over the limit of
    // 255, so this list can live in memory only.
    const QString longKey = QStringLiteral("spotify:playlist:") + QString(300, QLatin1Char('z'));
    QVERIFY(PlaylistFixture::wait(store.loadTracks(up)));
    QVERIFY(PlaylistFixture::wait(store.loadTracks(longKey)));
    TrackCache::waitForWrites();

    // Both lists are shown; only the encodable name reached the disk, inside the folder.
    QCOMPARE(store.tracks().value(up), numbered(2));
    QCOMPARE(store.tracks().value(longKey), numbered(2));
    // Searches from the root above the cache folder. An unescaped "../x" would have ended up as
    // Pova/x.json and been listed here.
    QCOMPARE(filesUnder(f.cache->path()), QStringList{"Pova/tracks/%2E%2E%2Fx.json"});
    const QList<RecordedRequest> fetches = f.requests("GET", "/api/mobile/tracks");
    QCOMPARE(fetches.size(), 2);
    QCOMPARE(fetches.first().target, QByteArray("/api/mobile/tracks?source=../x"));
}

void TrackCacheTest::loadTracks_data()
{
    // Lists: "M" one in memory, "F" the cache file's, "B" the backend's, "-" none, "?" a corrupt
    // file.
    QTest::addColumn<QString>("memory");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("backendUp");
    QTest::addColumn<QString>("whileFetching");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("fileAfter");

    QTest::newRow("file first, then the backend") << "-" << "F" << true << "F" << "B" << "B";
    QTest::newRow("nothing known") << "-" << "-" << true << "-" << "B" << "B";
    QTest::newRow("memory wins over the file") << "M" << "F" << true << "M" << "B" << "B";
    QTest::newRow("corrupt file is skipped") << "-" << "?" << true << "-" << "B" << "B";
    // A failed fetch neither removes the list on screen nor touches the file.
    QTest::newRow("backend down keeps the file's list") << "-" << "F" << false << "F" << "F" << "F";
    QTest::newRow("backend down keeps memory, file unread") << "M" << "F" << false << "M" << "M" << "F";
    QTest::newRow("corrupt file, backend down") << "-" << "?" << false << "-" << "-" << "?";
}

void TrackCacheTest::loadTracks()
{
    QFETCH(QString, memory);
    QFETCH(QString, file);
    QFETCH(bool, backendUp);
    QFETCH(QString, whileFetching);
    QFETCH(QString, after);
    QFETCH(QString, fileAfter);

    const QList<Track> inMemory = numbered(1);
    const QList<Track> inFile = numbered(3);
    // Well-formed JSON whose track has only two fields, so it is the decoding of the track that
    // must refuse it, not the parser.
    const QByteArray corrupt = R"([{"id":"spotify:t0","title":"x"}])";
    // "-" and "?" both give nullopt: a corrupt file must look the same as no list at all.
    auto list = [&](const QString &name) -> std::optional<QList<Track>> {
        if (name == QLatin1String("M"))
            return inMemory;
        if (name == QLatin1String("F"))
            return inFile;
        if (name == QLatin1String("B"))
            return m_backend;
        return std::nullopt;
    };

    PlaylistStore store(nullptr, f.cacheFolder());
    const QString path = *store.cacheFileURL(m_key);
    if (memory == QLatin1String("M"))
        store.setTracks(m_key, inMemory);
    if (file == QLatin1String("F"))
        writeFile(path, encoded(inFile));
    else if (file == QLatin1String("?"))
        writeFile(path, corrupt);
    // Status 0 lets the route answer normally. Either way the answer is held for 2000 ms, and only
    // for the first request.
    f.standin.fault(QStringLiteral("backend"), "GET", "/api/mobile/tracks", backendUp ? 0 : 500, {}, 2000, 1);

    auto load = store.loadTracks(m_key);
    // An absent key gives nullopt, which keeps "nothing shown" apart from an empty list.
    auto shownNow = [&] {
        return store.tracks().contains(m_key) ? std::optional<QList<Track>>(store.tracks().value(m_key)) : std::nullopt;
    };
    // The file is read off the window's thread, before the backend is asked (its answer is held
    // for 2 s: a loaded machine still reads the file well before).
    QTRY_COMPARE_WITH_TIMEOUT(shownNow(), list(whileFetching), 1800);
    // The result tells whether the backend answered, not whether a list is shown: with the backend
    // down it is false even when the file's list stays on screen.
    QCOMPARE(PlaylistFixture::wait(std::move(load)), backendUp);
    QCOMPARE(shownNow(), list(after));
    TrackCache::waitForWrites();
    // The corrupt file is compared byte by byte, to prove that a failed load left it alone.
    if (fileAfter == QLatin1String("?"))
        QCOMPARE(readFile(path), corrupt);
    else
        QCOMPARE(TrackCache::read(path), list(fileAfter));

    const QList<RecordedRequest> fetches = f.requests("GET", "/api/mobile/tracks");
    QCOMPARE(fetches.size(), 1);
    QCOMPARE(fetches.first().target, "/api/mobile/tracks?source=" + m_key.toUtf8().replace(":", "%3A"));
}

void TrackCacheTest::noteCards_data()
{
    QTest::addColumn<int>("earlier");    // the count noted earlier in this run; -1 none
    QTest::addColumn<QString>("known");  // "memory", "file", "corrupt" or "none"
    QTest::addColumn<int>("knownSize");
    QTest::addColumn<int>("count");      // -1: the card has no count
    QTest::addColumn<int>("fetches");

    // The five tracks in memory do not match 12, yet nothing is fetched: once a count has been
    // noted, only a change of it matters.
    QTest::newRow("same count again") << 12 << "memory" << 5 << 12 << 0;
    QTest::newRow("first sighting, file agrees") << -1 << "file" << 12 << 12 << 0;
    QTest::newRow("first sighting, file differs") << -1 << "file" << 12 << 13 << 1;
    QTest::newRow("first sighting, memory agrees") << -1 << "memory" << 12 << 12 << 0;
    // A changed count fetches even though memory already holds 13 tracks, since tracks may have
    // been swapped as well as added.
    QTest::newRow("count changed, memory already agrees") << 12 << "memory" << 13 << 13 << 1;
    QTest::newRow("count changed, file") << 12 << "file" << 12 << 13 << 1;
    // Without a list there is nothing to refresh, so the new count is only noted. An unreadable
    // file, in the next row, is treated the same way.
    QTest::newRow("count changed, nothing known") << 12 << "none" << 0 << 13 << 0;
    QTest::newRow("first sighting, corrupt file") << -1 << "corrupt" << 0 << 13 << 0;
    QTest::newRow("no count") << -1 << "memory" << 3 << -1 << 0;
}

void TrackCacheTest::noteCards()
{
    QFETCH(int, earlier);
    QFETCH(QString, known);
    QFETCH(int, knownSize);
    QFETCH(int, count);
    QFETCH(int, fetches);

    PlaylistStore store(nullptr, f.cacheFolder());
    LibraryCard card;
    card.source = m_key;
    card.itemId = m_key.section(QLatin1Char(':'), 2);
    card.title = QStringLiteral("Playlist");
    if (earlier >= 0) {
        card.trackCount = earlier;
        store.noteCards(QList<LibraryCard>{card});   // nothing is known yet: nothing to fetch
    }
    const QString path = *store.cacheFileURL(m_key);
    if (known == QLatin1String("memory"))
        store.setTracks(m_key, numbered(knownSize));
    else if (known == QLatin1String("file"))
        writeFile(path, encoded(numbered(knownSize)));
    else if (known == QLatin1String("corrupt"))
        writeFile(path, "[{}]");
    card.trackCount = count >= 0 ? std::optional<qint64>(count) : std::nullopt;

    store.noteCards(QList<LibraryCard>{card});

    // A card without a count notes nothing, so the key is there only if one of the two calls
    // carried a count.
    QCOMPARE(store.seenCounts().contains(m_key), count >= 0 || earlier >= 0);
    if (count >= 0)
        QCOMPARE(store.seenCounts().value(m_key), count);
    // A file read for the comparison only is not shown (a refresh shows it, as any load does).
    if (known != QLatin1String("memory") && fetches == 0)
        QVERIFY(!store.tracks().contains(m_key));
    QTRY_COMPARE(f.requests("GET", "/api/mobile/tracks").size(), fetches);
    if (fetches == 0) {
        // When no fetch is expected the check above passes at once, so this gives an unwanted one
        // time to arrive.
        QTest::qWait(100);
        QCOMPARE(f.requests("GET", "/api/mobile/tracks").size(), 0);
    } else {
        QTRY_COMPARE(store.tracks().value(m_key), m_backend);
    }
}

QTEST_GUILESS_MAIN(TrackCacheTest)
#include "tst_TrackCache.moc"
