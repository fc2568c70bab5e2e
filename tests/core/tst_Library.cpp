// Building the library from hosted rows, and grouping its albums and tracks by artist.
#include "core/Defaults.h"
#include "core/Library.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Title and subtitle are fixed from the id, so the cases can compare against literals such as
// "Titre x:1". Fields not set here keep the row's defaults, and a case changes them afterwards if
// it needs to.
LibraryItemRow itemRow(MusicProvider provider, const QString &kind, const QString &id, std::optional<qint64> durationMs = std::nullopt)
{
    LibraryItemRow row;
    row.provider = provider;
    row.kind = kind;
    row.providerItemId = id;
    row.title = QStringLiteral("Titre ") + id;
    row.subtitle = QStringLiteral("Léa Morel");
    row.durationMs = durationMs;
    return row;
}

LibraryCard album(const QString &credit, std::optional<QString> artwork = std::nullopt)
{
    // The counter runs on across all cases, so two albums with the same credit are still different
    // cards. The ids depend on which cases ran before, so no expectation may spell one out.
    static int next = 0;
    const QString id = QString::number(++next);
    return LibraryCard{LibraryCard::makeSource(MusicProvider::spotify, "album", id), MusicProvider::spotify, id,
                       "Album " + id, credit, artwork, std::nullopt};
}

Track track(const QString &id, const QString &credit, std::optional<QString> cover = std::nullopt)
{
    Track t;
    // The id has the same "provider:item" form that fromRows() gives, and it is what artists()
    // uses to recognise a track it has already counted.
    t.id = "spotify:" + id;
    t.title = "Titre " + id;
    t.artist = credit;
    t.format = "Spotify";
    t.duration = 180;
    t.cover = cover;
    return t;
}

// "id|credit" → a track.
QList<Track> tracks(const QStringList &specs)
{
    QList<Track> result;
    // The first field is the id and everything after the first bar is the credit: "1|Ana" gives
    // the id "spotify:1" and the artist "Ana", while "1|" gives an empty credit.
    for (const QString &spec : specs)
        result.append(track(spec.section('|', 0, 0), spec.section('|', 1)));
    return result;
}

// Each artist as "name:tracks:albums".
QStringList summary(const QList<LibraryArtist> &artists)
{
    QStringList result;
    // Tracks come before albums in the text, so "Ben:1:2" means one track and two albums.
    for (const LibraryArtist &artist : artists)
        result.append(QStringLiteral("%1:%2:%3").arg(artist.name).arg(artist.tracks.size()).arg(artist.albums.size()));
    return result;
}

} // namespace

class LibraryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tracksFromRows_data();
    void tracksFromRows();
    void cardsFromRows_data();
    void cardsFromRows();
    void rowsKeepOrderAndDuplicates();
    void servicesFromConnections();
    void noRowsGiveTheEmptyLibrary();
    void artists_data();
    void artists();
    void artistCreditRule_data();
    void artistCreditRule();
    void artistPicture();
    void artistKeepsItsItemsInOrder();

private:
    // Lives as long as the test object, so the folder is removed only after the last case has used
    // the settings in it.
    QTemporaryDir m_config;
};

void LibraryTest::initTestCase()
{
    // The language setting lives in the standard store: keep it away from the user's.
    QVERIFY(m_config.isValid());
    // Qt Test runs initTestCase() before any case, so the variable is in place before
    // tracksFromRows() first asks for Defaults::standard().
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
}

void LibraryTest::tracksFromRows_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("provider");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<std::optional<qint64>>("durationMs");
    QTest::addColumn<double>("duration");
    QTest::addColumn<QString>("format");

    // The enum travels through the table as an int and is cast back in tracksFromRows().
    const int spotify = int(MusicProvider::spotify), apple = int(MusicProvider::appleMusic), deezer = int(MusicProvider::deezer);
    using D = std::optional<qint64>;
    // A Deezer track lasts 30 seconds whatever the row says: 245000 ms would be 245 s, but 30.0 is
    // expected, and the same holds when the length is absent. The format names the excerpt in the
    // chosen language.
    QTest::newRow("deezer long track in French") << "fr" << deezer << "saved_track" << D(245000) << 30.0 << "Deezer · extrait";
    QTest::newRow("deezer long track in English") << "en" << deezer << "saved_track" << D(245000) << 30.0 << "Deezer · preview";
    QTest::newRow("deezer without length") << "fr" << deezer << "top_track" << D() << 30.0 << "Deezer · extrait";
    // For the other services an absent, zero or negative length falls back to 180 seconds, so a
    // track never ends up with a duration of nothing or less.
    QTest::newRow("spotify without length") << "fr" << spotify << "top_track" << D() << 180.0 << "Spotify";
    QTest::newRow("spotify length 0") << "fr" << spotify << "recent_track" << D(0) << 180.0 << "Spotify";
    QTest::newRow("spotify negative length") << "fr" << spotify << "recent_track" << D(-5) << 180.0 << "Spotify";
    // Milliseconds are divided without rounding to whole seconds: 900 gives 0.9 and 1 gives 0.001.
    // Integer division would turn both into 0.
    QTest::newRow("spotify 900 ms") << "en" << spotify << "saved_track" << D(900) << 0.9 << "Spotify";
    QTest::newRow("apple music 1 ms") << "en" << apple << "saved_track" << D(1) << 0.001 << "Apple Music";
    QTest::newRow("apple music 215 s") << "fr" << apple << "top_track" << D(215000) << 215.0 << "Apple Music";
}

void LibraryTest::tracksFromRows()
{
    QFETCH(QString, language);
    QFETCH(int, provider);
    QFETCH(QString, kind);
    QFETCH(std::optional<qint64>, durationMs);
    QFETCH(double, duration);
    QFETCH(QString, format);

    // The language has to be set before fromRows(), because the format is stored in the track as
    // finished text. Every data row sets it again, so none inherits the language of the row
    // before.
    Defaults::standard().setValue("language", language);
    // The item id contains a colon of its own, which must survive in the track id: for Deezer the
    // result is "deezer:x:1".
    LibraryItemRow row = itemRow(MusicProvider(provider), kind, "x:1", durationMs);
    row.album = "Minuit";
    row.artworkUrl = "https://img.example/a.jpg";
    const Library library = Library::fromRows({}, {row});

    const QList<Track> &list = kind == "top_track" ? library.topTracks : kind == "saved_track" ? library.savedTracks : library.recentTracks;
    // A sum of 1 shows that the row landed in one list only; the next check shows that it was the
    // right one.
    QCOMPARE(library.topTracks.size() + library.savedTracks.size() + library.recentTracks.size(), 1);
    QCOMPARE(list.size(), 1);
    const Track &t = list.first();
    QCOMPARE(t.id, providerId(MusicProvider(provider)) + ":x:1");
    QCOMPARE(t.title, "Titre x:1");
    QCOMPARE(t.artist, "Léa Morel");
    QCOMPARE(t.album, "Minuit");
    // A row has an album title but the track's album id stays empty, as does its label.
    QCOMPARE(t.albumId, "");
    QCOMPARE(t.format, format);
    // QCOMPARE compares doubles with a relative tolerance, so 0.9 need not match to the last bit.
    QCOMPARE(t.duration, duration);
    QCOMPARE(t.label, "");
    QCOMPARE(t.cover, std::optional<QString>("https://img.example/a.jpg"));
}

void LibraryTest::cardsFromRows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("playlist");
    QTest::addColumn<QString>("source");
    QTest::newRow("playlist") << "playlist" << true << "deezer:playlist:42";
    QTest::newRow("album") << "album" << false << "deezer:album:42";
    // Kinds are matched exactly, capitals included. Whatever is neither a known track kind nor
    // "playlist" becomes an album card, so "Top_Track" and even "PLAYLIST" end up with the source
    // "deezer:album:42".
    QTest::newRow("track kind in other capitals") << "Top_Track" << false << "deezer:album:42";
    QTest::newRow("playlist in other capitals") << "PLAYLIST" << false << "deezer:album:42";
    QTest::newRow("unknown kind") << "podcast" << false << "deezer:album:42";
}

void LibraryTest::cardsFromRows()
{
    QFETCH(QString, kind);
    QFETCH(bool, playlist);
    QFETCH(QString, source);
    LibraryItemRow row = itemRow(MusicProvider::deezer, kind, "42");
    // A row without a subtitle must give a card with an empty text, while the missing artwork
    // stays nullopt and the track count of 12 is carried over.
    row.subtitle.reset();
    row.trackCount = 12;
    const Library library = Library::fromRows({}, {row});
    QCOMPARE(library.playlists.size(), playlist ? 1 : 0);
    QCOMPARE(library.recentAlbums.size(), playlist ? 0 : 1);
    QVERIFY(library.topTracks.isEmpty() && library.savedTracks.isEmpty() && library.recentTracks.isEmpty());
    // first() needs a list that is not empty. The size checks above return from the case when they
    // fail, so this line is not reached with an empty one.
    const LibraryCard card = playlist ? library.playlists.first() : library.recentAlbums.first();
    QCOMPARE(card, (LibraryCard{source, MusicProvider::deezer, "42", "Titre 42", "", std::nullopt, 12}));
    QCOMPARE(card.isPlaylist(), playlist);
}

void LibraryTest::rowsKeepOrderAndDuplicates()
{
    const LibraryItemRow a = itemRow(MusicProvider::spotify, "saved_track", "a", 1000);
    const LibraryItemRow b = itemRow(MusicProvider::spotify, "saved_track", "b", 1000);
    const LibraryItemRow bRecent = itemRow(MusicProvider::spotify, "recent_track", "b", 1000);
    // The saved rows are b, a, b and the list must read the same: no sorting and no merging. The
    // recent b goes to its own list and does not affect them. Repeats are merged later, in
    // artists().
    const Library library = Library::fromRows({}, {b, a, bRecent, b});
    QCOMPARE(library.savedTracks.size(), 3);
    QCOMPARE(library.savedTracks.at(0).id, "spotify:b");
    QCOMPARE(library.savedTracks.at(1).id, "spotify:a");
    QCOMPARE(library.savedTracks.at(2), library.savedTracks.at(0));
    QCOMPARE(library.recentTracks.size(), 1);
}

void LibraryTest::servicesFromConnections()
{
    // One connection has a name and a sync time, the other just an error, so each optional field
    // is seen both filled and empty.
    ConnectionRow spotify{MusicProvider::spotify, "lea.m", QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC), std::nullopt};
    ConnectionRow deezer{MusicProvider::deezer, std::nullopt, std::nullopt, "token expired"};
    const Library library = Library::fromRows({spotify, deezer}, {});
    QCOMPARE(library.services.size(), 2);
    QCOMPARE(library.services.at(0), (LinkedService{MusicProvider::spotify, "lea.m", spotify.lastSyncedAt, std::nullopt}));
    QCOMPARE(library.services.at(1), (LinkedService{MusicProvider::deezer, std::nullopt, std::nullopt, "token expired"}));
    // The inequality operator is checked as well, since an equality that ignored the fields would
    // let the two comparisons above pass.
    QVERIFY(library.services.at(0) != library.services.at(1));
}

void LibraryTest::noRowsGiveTheEmptyLibrary()
{
    const Library library = Library::fromRows({}, {});
    for (qsizetype size : {library.services.size(), library.playlists.size(), library.recentAlbums.size(),
                           library.topTracks.size(), library.savedTracks.size(), library.recentTracks.size()})
        QCOMPARE(size, 0);
    QVERIFY(Library::empty().artists().isEmpty());
}

void LibraryTest::artists_data()
{
    QTest::addColumn<QStringList>("albums");     // credits
    QTest::addColumn<QStringList>("saved");      // "id|credit"
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QStringList>("expected");   // "name:tracks:albums", in order

    const QStringList none;
    // Only the first credited artist gets an entry: Tom Vidal appears nowhere in the result.
    QTest::newRow("comma counts for the first artist") << QStringList{"Léa Morel, Tom Vidal"} << none << none << none
                                                       << QStringList{"Léa Morel:0:1"};
    QTest::newRow("spaced ampersand") << none << QStringList{"1|Simon & Garfunkel"} << none << none << QStringList{"Simon:1:0"};
    // The three spellings form one artist with 1 track and 2 albums. The name comes from the first
    // album, which also shows that albums are looked at before saved tracks.
    QTest::newRow("case merges, first form kept") << QStringList{"Daft Punk", "DAFT PUNK"} << QStringList{"1|daft punk"} << none << none
                                                   << QStringList{"Daft Punk:1:2"};
    QTest::newRow("blank and empty credits") << QStringList{"   ", ""} << QStringList{"1|", "2|\t "} << none << none << QStringList{};
    // Track 1 is both saved and recent but counts once, so with track 2 the total is 2 and not 3.
    QTest::newRow("saved and recent count once") << none << QStringList{"1|Nova"} << QStringList{"2|Nova"} << QStringList{"1|Nova"}
                                                  << QStringList{"Nova:2:0"};
    // The id decides, not the credit: the recent copy of track 1 is dropped, and Bob, left with
    // nothing, gets no entry at all.
    QTest::newRow("same id under two credits counts at its saved place")
        << none << QStringList{"1|Ana"} << none << QStringList{"1|Bob"} << QStringList{"Ana:1:0"};
    // The order follows tracks and albums added together: Anna has 3 + 1 = 4, Ben 1 + 2 = 3 and
    // Zoé 1 + 2 = 3. The tie between the last two is settled by name.
    QTest::newRow("more items first, then by name")
        << QStringList{"Zoé", "Ben", "Zoé", "Ben", "Anna"} << QStringList{"1|Anna", "2|Anna", "3|Anna", "4|Ben"} << none
        << QStringList{"5|Zoé"}
        << QStringList{"Anna:3:1", "Ben:1:2", "Zoé:1:2"};
    QTest::newRow("equal counts keep their names' order")
        << QStringList{"Charlie", "Alice", "Bruno"} << none << none << none << QStringList{"Alice:0:1", "Bruno:0:1", "Charlie:0:1"};
}

void LibraryTest::artists()
{
    QFETCH(QStringList, albums);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, top);
    QFETCH(QStringList, recent);
    QFETCH(QStringList, expected);

    Library library;
    for (const QString &credit : albums)
        library.recentAlbums.append(album(credit));
    // Playlists never count, whatever their subtitle.
    library.playlists.append(album("Zoé"));
    // The source is what makes a card a playlist, so this turns the album into one. If it counted,
    // Zoé would show up in every row, and in the row that expects "Zoé:1:2" she would have 3
    // albums.
    library.playlists.last().source = "spotify:playlist:p";
    library.savedTracks = tracks(saved);
    library.topTracks = tracks(top);
    library.recentTracks = tracks(recent);
    QCOMPARE(summary(library.artists()), expected);
}

void LibraryTest::artistCreditRule_data()
{
    QTest::addColumn<QString>("credit");
    QTest::addColumn<std::optional<QString>>("name");
    using N = std::optional<QString>;
    QTest::newRow("single name") << "Léa Morel" << N("Léa Morel");
    // A comma cuts with or without spaces around it, and what is left is trimmed.
    QTest::newRow("comma without space") << "Léa,Tom" << N("Léa");
    QTest::newRow("comma then many spaces") << "Léa ,   Tom" << N("Léa");
    QTest::newRow("spaced ampersand") << "Léa  &  Tom" << N("Léa");
    // An ampersand separates only with space on both sides, so names written with a tight or
    // half-spaced one stay whole.
    QTest::newRow("ampersand without spaces stays") << "Léa&Tom" << N("Léa&Tom");
    QTest::newRow("ampersand spaced on one side stays") << "Léa &Tom" << N("Léa &Tom");
    // "feat" cuts in any capitals and with or without its dot, but it must stand as a word with
    // space after it. That is why "Featherstone" and "feat.Tom" below stay whole, and "ft." is not
    // a separator.
    QTest::newRow("feat.") << "Léa feat. Tom" << N("Léa");
    QTest::newRow("feat without dot") << "Léa feat Tom" << N("Léa");
    QTest::newRow("FEAT.") << "Léa FEAT. Tom" << N("Léa");
    QTest::newRow("FeAt") << "Léa FeAt Tom" << N("Léa");
    QTest::newRow("ft. stays whole") << "Léa ft. Tom" << N("Léa ft. Tom");
    QTest::newRow("feat inside a word stays") << "Léa Featherstone" << N("Léa Featherstone");
    QTest::newRow("feat. glued to the next name stays") << "Léa feat.Tom" << N("Léa feat.Tom");
    // The cut is at whichever separator comes first in the text: trying the comma before "feat."
    // would leave "A feat. B".
    QTest::newRow("the earliest separator cuts") << "A feat. B, C" << N("A");
    QTest::newRow("no-break spaces trimmed") << QString::fromUtf8("\u00a0Léa\u202f") << N("Léa");
    QTest::newRow("tab trimmed") << "\tLéa " << N("Léa");
    // The trimming takes spaces, no-break spaces and tabs but not line breaks, so
    // QString::trimmed() would not do in its place.
    QTest::newRow("line break kept") << "Léa\n" << N("Léa\n");
    QTest::newRow("spaces only") << "    " << N();
    QTest::newRow("empty") << "" << N();
    // Nothing stands before the comma, so there is no artist: the rule does not move on to the
    // next name, and it gives nullopt instead of an empty text.
    QTest::newRow("leading comma") << ", Tom" << N();
}

void LibraryTest::artistCreditRule()
{
    QFETCH(QString, credit);
    QFETCH(std::optional<QString>, name);
    QCOMPARE(firstCreditedArtist(credit), name);
}

void LibraryTest::artistPicture()
{
    Library library;
    // Nova's first album has no artwork and the second an unusable one, so the third gives the
    // picture and the fourth is ignored. Her track also has a cover, but albums come before
    // tracks.
    library.recentAlbums = {album("Nova"), album("Nova", "not a url"), album("Nova", "https://img.example/first.jpg"),
                            album("Nova", "https://img.example/second.jpg")};
    library.savedTracks = {track("1", "Nova", "https://img.example/track.jpg"), track("2", "Ana", "https://img.example/ana.jpg"),
                           track("3", "Ana", "https://img.example/ana2.jpg")};
    // Ana's album has no artwork, so her picture falls back to the cover of her first track. Nova
    // has 5 items and Ana 3, which fixes their places in the list.
    library.recentAlbums.append(album("Ana"));
    const QList<LibraryArtist> artists = library.artists();
    QCOMPARE(artists.size(), 2);
    QCOMPARE(artists.at(0).name, "Nova");
    QCOMPARE(artists.at(0).artworkURL, std::optional<QUrl>(QUrl("https://img.example/first.jpg")));
    QCOMPARE(artists.at(1).name, "Ana");
    QCOMPARE(artists.at(1).artworkURL, std::optional<QUrl>(QUrl("https://img.example/ana.jpg")));

    Library bare;
    // An empty artwork text must read as no picture, not as an empty QUrl inside the optional.
    bare.recentAlbums = {album("Nova", "")};
    QCOMPARE(bare.artists().first().artworkURL, std::nullopt);
}

void LibraryTest::artistKeepsItsItemsInOrder()
{
    Library library;
    // Three spellings and one shared credit, all of which reduce to the same artist.
    library.recentAlbums = {album("Nova"), album("nova, Ana"), album("NOVA")};
    library.savedTracks = {track("s", "Nova feat. Ana")};
    library.topTracks = {track("t", "nova")};
    library.recentTracks = {track("r", "Nova & Ana")};
    const QList<LibraryArtist> artists = library.artists();
    QCOMPARE(artists.size(), 1);
    const LibraryArtist &nova = artists.first();
    // The id is the name in lower case, so it does not depend on which spelling was seen first.
    QCOMPARE(nova.id(), "nova");
    QCOMPARE(nova.albums, (QList<LibraryCard>{library.recentAlbums.at(0), library.recentAlbums.at(1), library.recentAlbums.at(2)}));
    // Tracks are gathered from the saved, then the top, then the recent list, and each keeps its
    // full credit: grouping does not rewrite the items.
    QCOMPARE(nova.tracks, (QList<Track>{library.savedTracks.first(), library.topTracks.first(), library.recentTracks.first()}));
    QCOMPARE(library.artists(), artists);
    // Equal artists must have equal hashes under the same seed, or a QSet or QHash would fail to
    // find them.
    QCOMPARE(qHash(library.artists().first(), 5), qHash(nova, 5));
}

QTEST_GUILESS_MAIN(LibraryTest)
#include "tst_Library.moc"
