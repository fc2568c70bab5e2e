// Public web links of tracks and cards.
#include "core/ShareLinks.h"

#include <QtTest>

// Each data function fills a table that its test runs row by row. Both ShareLinks functions return
// an optional URL, and an absent one is compared as an empty string, so a row with an empty link
// expects no link at all.
class ShareLinksTest : public QObject
{
    Q_OBJECT

private slots:
    void trackLinks_data();
    void trackLinks();
    void cardLinks_data();
    void cardLinks();
};

// A track id is a service prefix, a colon and the service's own id. Only the first colon
// separates: "spotify:a:b" has the prefix "spotify" and the id "a:b". Prefixes match exactly, so
// capitals or an unknown service give no link.
void ShareLinksTest::trackLinks_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("link");   // empty: no link
    QTest::newRow("spotify") << "spotify:4uLU6hMCjMI75M1A2tKUQC" << "https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC";
    QTest::newRow("apple music is a song") << "apple_music:1440857781" << "https://music.apple.com/song/1440857781";
    QTest::newRow("deezer") << "deezer:3135556" << "https://www.deezer.com/track/3135556";
    // A slash in a track id stays a path separator here, whereas a card's item id has it encoded
    // as %2F.
    QTest::newRow("slash kept") << "deezer:a/b" << "https://www.deezer.com/track/a/b";
    QTest::newRow("space encoded") << "spotify:a b" << "https://open.spotify.com/track/a%20b";
    QTest::newRow("further colons kept") << "spotify:a:b" << "https://open.spotify.com/track/a:b";
    QTest::newRow("path marks kept") << "spotify:!$&'()*+,;=@-._~" << "https://open.spotify.com/track/!$&'()*+,;=@-._~";
    // Left bare, the question mark or hash would end the path and the percent sign would start an
    // escape, so the three become %3F, %23 and %25.
    QTest::newRow("query and fragment marks encoded") << "spotify:a?b#c%d" << "https://open.spotify.com/track/a%3Fb%23c%25d";
    QTest::newRow("non-ASCII as UTF-8") << "deezer:é" << "https://www.deezer.com/track/%C3%A9";
    // A known prefix is enough for a link even with nothing after the colon; a card with an empty
    // id gets none.
    QTest::newRow("empty service id") << "spotify:" << "https://open.spotify.com/track/";
    QTest::newRow("no colon") << "spotify" << "";
    QTest::newRow("unknown prefix") << "tidal:123" << "";
    QTest::newRow("prefix in capitals") << "Spotify:123" << "";
}

void ShareLinksTest::trackLinks()
{
    QFETCH(QString, id);
    QFETCH(QString, link);
    Track track;
    track.id = id;
    const auto url = ShareLinks::shareURL(track);
    // The encoded form is compared because toString() would show %20 as a space again and hide an
    // encoding mistake.
    QCOMPARE(url ? QString::fromUtf8(url->toEncoded()) : QString(), link);
}

void ShareLinksTest::cardLinks_data()
{
    QTest::addColumn<int>("provider");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("link");   // empty: no link

    // The enum values travel through the table as int, and cardLinks() casts them back.
    const int spotify = int(MusicProvider::spotify), apple = int(MusicProvider::appleMusic), deezer = int(MusicProvider::deezer);
    QTest::newRow("spotify playlist") << spotify << "playlist" << "37i9dQ" << "fr_FR" << "https://open.spotify.com/playlist/37i9dQ";
    QTest::newRow("spotify album") << spotify << "album" << "4m2880" << "fr_FR" << "https://open.spotify.com/album/4m2880";
    QTest::newRow("deezer playlist") << deezer << "playlist" << "908622995" << "fr_FR" << "https://www.deezer.com/playlist/908622995";
    QTest::newRow("deezer other kind is an album") << deezer << "single" << "302127" << "fr_FR" << "https://www.deezer.com/album/302127";
    QTest::newRow("slash encoded") << deezer << "album" << "a/b" << "fr_FR" << "https://www.deezer.com/album/a%2Fb";
    QTest::newRow("space encoded") << spotify << "album" << "a b" << "fr_FR" << "https://open.spotify.com/album/a%20b";
    QTest::newRow("empty id") << spotify << "album" << "" << "fr_FR" << "";
    QTest::newRow("apple library playlist") << apple << "playlist" << "p.AbC" << "fr_FR" << "https://music.apple.com/library/playlist/p.AbC";
    // The "p." prefix decides over the card's kind: the link goes to a library playlist although
    // the card says album.
    QTest::newRow("apple p. id on an album card") << apple << "album" << "p.AbC" << "fr_FR" << "https://music.apple.com/library/playlist/p.AbC";
    QTest::newRow("apple library album") << apple << "album" << "l.XyZ" << "fr_FR" << "https://music.apple.com/library/albums/l.XyZ";
    QTest::newRow("apple prefix is case-sensitive") << apple << "album" << "L.XyZ" << "fr_FR" << "https://music.apple.com/fr/album/L.XyZ";
    QTest::newRow("apple catalogue album in France") << apple << "album" << "1440857781" << "fr_FR" << "https://music.apple.com/fr/album/1440857781";
    // "pl." is not the library prefix "p.", so this is a catalogue id. The region comes from the
    // locale in lower case: en_CA gives "ca".
    QTest::newRow("apple catalogue playlist in Canada") << apple << "playlist" << "pl.u-123" << "en_CA" << "https://music.apple.com/ca/playlist/pl.u-123";
    // The C locale names no region, and the store falls back to "us".
    QTest::newRow("apple catalogue without region") << apple << "album" << "1440857781" << "C" << "https://music.apple.com/us/album/1440857781";
}

void ShareLinksTest::cardLinks()
{
    QFETCH(int, provider);
    QFETCH(QString, kind);
    QFETCH(QString, itemId);
    QFETCH(QString, locale);
    QFETCH(QString, link);
    LibraryCard card;
    card.provider = MusicProvider(provider);
    card.itemId = itemId;
    // The kind reaches the card only through its source, so this line is what makes the kind
    // column count.
    card.source = LibraryCard::makeSource(card.provider, kind, itemId);
    card.title = "Titre";
    // The locale is passed in rather than taken from the machine, which keeps the Apple store
    // region in the expected links the same everywhere.
    const auto url = ShareLinks::webURL(card, QLocale(locale));
    QCOMPARE(url ? QString::fromUtf8(url->toEncoded()) : QString(), link);
}

QTEST_GUILESS_MAIN(ShareLinksTest)
#include "tst_ShareLinks.moc"
