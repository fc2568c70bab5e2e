// The texts around a list of tracks: total duration, a collection's meta line, the liked songs'
// meta line and the play button's label, in French and English.
#include "core/Defaults.h"
#include "core/LibraryCard.h"
#include "core/Track.h"
#include "pages/CollectionTexts.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Tracks whose durations add up to `seconds` (split in a few uneven parts).
QList<Track> lasting(double seconds, int count = 3)
{
    QList<Track> tracks;
    // What the tracks so far have not used. The last track takes all of it, so the sum comes out
    // right whatever the flooring dropped.
    double left = seconds;
    for (int i = 0; i < count; ++i) {
        Track track;
        track.id = QStringLiteral("spotify:%1").arg(i);
        track.title = QStringLiteral("T%1").arg(i);
        // Earlier tracks get whole seconds from a growing divisor: 5400 over 3 tracks gives 1800,
        // 1350 and the remaining 2250. With a count of 1 the single track takes everything, and a
        // NaN total makes every duration NaN.
        track.duration = i + 1 == count ? left : std::floor(seconds / (count + i));
        left -= track.duration;
        tracks.append(track);
    }
    return tracks;
}

// A playlist card with a fixed id and title, so that just the service and the count vary. A count
// of nullopt is a card that does not know how many tracks it has.
LibraryCard makeCard(MusicProvider provider, std::optional<qint64> count)
{
    LibraryCard card;
    card.provider = provider;
    card.itemId = QStringLiteral("x");
    card.source = LibraryCard::makeSource(provider, QStringLiteral("playlist"), card.itemId);
    card.title = QStringLiteral("Card");
    card.trackCount = count;
    return card;
}

} // namespace

// Each test sets the language before it asks for a text, because the setting lasts from one row to
// the next and some tests mix French and English rows. Expected texts are written out in full, so
// wording, separators and plurals are checked together.
class CollectionTextsTest : public QObject
{
    Q_OBJECT

private slots:
    // The language goes into the shared defaults, so it is removed once the last test has run.
    void cleanupTestCase() { Defaults::standard().remove(QStringLiteral("language")); }
    void totalDuration_data();
    void totalDuration();
    void collectionMeta_data();
    void collectionMeta();
    void likedMeta_data();
    void likedMeta();
    void playPauseLabel_data();
    void playPauseLabel();
};

void CollectionTextsTest::totalDuration_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");   // empty: no text
    QTest::newRow("an hour and a half") << 5400.0 << "fr" << "1 h 30 min";
    // Minutes are cut, not rounded: 3599 s is 59.98 minutes and still reads 59 min.
    QTest::newRow("59 min 59 s") << 3599.0 << "fr" << "59 min";
    // From an hour up the minutes are written even when they are 0.
    QTest::newRow("exactly two hours") << 7200.0 << "fr" << "2 h 0 min";
    QTest::newRow("under a minute") << 59.0 << "fr" << "";
    QTest::newRow("exactly a minute") << 60.0 << "en" << "1 min";
    QTest::newRow("no tracks") << 0.0 << "fr" << "";
    QTest::newRow("a corrupt duration") << std::numeric_limits<double>::quiet_NaN() << "fr" << "";
}

void CollectionTextsTest::totalDuration()
{
    QFETCH(double, seconds);
    QFETCH(QString, language);
    QFETCH(QString, text);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    // No tracks means an empty list here, not three tracks of 0 s. NaN does not equal 0, so the
    // corrupt row does go through lasting.
    const auto got = CollectionTexts::totalDuration(seconds == 0 ? QList<Track>{} : lasting(seconds));
    QCOMPARE(got.value_or(QString()), text);
    // The comparison above cannot tell an absent text from an empty one; this one requires nullopt
    // when there is nothing to show.
    QCOMPARE(got.has_value(), !text.isEmpty());
}

void CollectionTextsTest::collectionMeta_data()
{
    QTest::addColumn<LibraryCard>("card");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QList<Track>>("tracks");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("meta");

    QTest::newRow("no count, not loaded") << makeCard(MusicProvider::deezer, std::nullopt) << false
                                          << QList<Track>{} << "fr" << "Deezer";
    QTest::newRow("card's count while loading") << makeCard(MusicProvider::spotify, 24) << false << QList<Track>{}
                                                << "fr" << "Spotify · 24 titres";
    // The card says 3 but 12 tracks are loaded: the loaded list wins. The 2840 s are cut to 47
    // min.
    QTest::newRow("loaded: count and duration") << makeCard(MusicProvider::appleMusic, 3) << true
                                                << lasting(47 * 60 + 20, 12) << "fr" << "Apple Music · 12 titres · 47 min";
    QTest::newRow("one short track, no duration") << makeCard(MusicProvider::spotify, 9) << true << lasting(40, 1)
                                                  << "fr" << "Spotify · 1 titre";
    QTest::newRow("card of one, not loaded") << makeCard(MusicProvider::spotify, 1) << false << QList<Track>{} << "fr"
                                             << "Spotify · 1 titre";
    // An empty list that was loaded still replaces the card's count, so the line says 0 and not 5.
    QTest::newRow("loaded and empty: zero tracks") << makeCard(MusicProvider::spotify, 5) << true << QList<Track>{}
                                                   << "fr" << "Spotify · 0 titres";
    QTest::newRow("English, over an hour") << makeCard(MusicProvider::deezer, std::nullopt) << true
                                           << lasting(5400, 20) << "en" << "Deezer · 20 tracks · 1 h 30 min";
}

void CollectionTextsTest::collectionMeta()
{
    QFETCH(LibraryCard, card);
    QFETCH(bool, loaded);
    QFETCH(QList<Track>, tracks);
    QFETCH(QString, language);
    QFETCH(QString, meta);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    QCOMPARE(CollectionTexts::collectionMeta(card, loaded ? std::optional(tracks) : std::nullopt), meta);

    // The same through the QML entry, where "not loaded" is undefined.
    QVariantList list;
    for (const Track &track : tracks)
        list.append(QVariant::fromValue(track));
    CollectionTexts texts;
    // An empty list still makes a valid QVariant, unlike QVariant(), so the loaded and empty row
    // stays distinct from the rows that are not loaded.
    QCOMPARE(texts.meta(card, loaded ? QVariant(list) : QVariant()), meta);
}

void CollectionTextsTest::likedMeta_data()
{
    QTest::addColumn<QList<Track>>("tracks");
    QTest::addColumn<QString>("meta");
    QTest::newRow("59 min 59 s") << lasting(3599, 14) << "14 titres · 59 min";
    // Split as 25 s and 25 s. Below a minute in all, the duration and its separator are both left
    // out.
    QTest::newRow("under a minute in all") << lasting(50, 2) << "2 titres";
    QTest::newRow("one track over a minute") << lasting(200, 1) << "1 titre · 3 min";
    QTest::newRow("none") << QList<Track>{} << "0 titres";
}

void CollectionTextsTest::likedMeta()
{
    QFETCH(QList<Track>, tracks);
    QFETCH(QString, meta);
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    QCOMPARE(CollectionTexts::likedMeta(tracks), meta);
}

void CollectionTextsTest::playPauseLabel_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QString>("playText");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("symbol");
    // The play text is passed in French whatever the language, and the label comes back in the
    // language set: Écouter gives Listen in English. While playing, the passed text has no effect
    // on the label.
    QTest::newRow("header, idle") << false << "Lecture" << "fr" << "Lecture" << "play.fill";
    QTest::newRow("header, idle, English") << false << "Lecture" << "en" << "Play" << "play.fill";
    QTest::newRow("carousel, idle, English") << false << "Écouter" << "en" << "Listen" << "play.fill";
    QTest::newRow("playing") << true << "Écouter" << "fr" << "Pause" << "pause.fill";
}

void CollectionTextsTest::playPauseLabel()
{
    QFETCH(bool, playing);
    QFETCH(QString, playText);
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, symbol);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    const QVariantMap label = CollectionTexts().playPauseLabel(playing, playText);
    QCOMPARE(label.value("text").toString(), text);
    QCOMPARE(label.value("symbol").toString(), symbol);
}

// These texts need no window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(CollectionTextsTest)
#include "tst_CollectionTexts.moc"
