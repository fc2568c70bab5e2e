/*
 * Checks the text and ordering helpers of Format with Qt Test's data-driven slots. A slot ending
 * in _data fills a table of named columns, and the slot with the same base name then runs once per
 * row, fetches the columns by name and compares one result. Most rows need nothing but their own
 * values. The card rows also depend on the stored language, so the settings folder is redirected
 * before the first of them runs, and the language key is written before the card text is asked
 * for.
 */
#include "core/Defaults.h"
#include "core/LibraryCard.h"
#include "core/Track.h"
#include "design/Format.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

class FormatTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void duration_data();
    void duration();
    void artistNames_data();
    void artistNames();
    void trackProvider_data();
    void trackProvider();
    void cardDetail_data();
    void cardDetail();
    void sortedPositions_data();
    void sortedPositions();

private:
    QTemporaryDir m_config;
    // The title also makes up the id, so two tracks with equal titles are equal in every field set
    // here and only their position in the list tells them apart.
    static Track track(const QString &title, const QString &artist = QStringLiteral("A"))
    {
        Track t;
        t.id = QStringLiteral("spotify:") + title;
        t.title = title;
        t.artist = artist;
        return t;
    }
};

void FormatTest::initTestCase()
{
    // Settings of this run stay in a folder of its own.
    QVERIFY(m_config.isValid());
    // Qt Test runs initTestCase before the other slots, so the variable is in place when
    // cardDetail first writes a setting.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
}

void FormatTest::duration_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << "0:00";
    QTest::newRow("fraction is dropped, not rounded") << 59.9 << "0:59";
    QTest::newRow("seconds are padded") << 61.0 << "1:01";
    QTest::newRow("ten minutes") << 600.0 << "10:00";
    // 5400 / 60 is 90 with no remainder: minutes run on past 59 instead of carrying into hours.
    QTest::newRow("no hour field") << 5400.0 << "90:00";
    QTest::newRow("negative reads zero") << -5.0 << "0:00";
    // Cutting off the fraction gives zero, and the text must not keep a minus sign from the input.
    QTest::newRow("small negative fraction") << -0.4 << "0:00";
    // NaN compares false with every number, so a test for negative values does not catch it, and
    // converting it to an integer is undefined in C++.
    QTest::newRow("NaN reads zero") << std::nan("") << "0:00";
    QTest::newRow("negative infinity reads zero") << -std::numeric_limits<double>::infinity() << "0:00";
}

void FormatTest::duration()
{
    QFETCH(double, seconds);
    QFETCH(QString, expected);
    QCOMPARE(Format::duration(seconds), expected);
}

// The separator is a comma with a space. A later piece stays with the name before it when it
// starts with "the " or is a suffix such as "Jr."; otherwise it begins a new name.
void FormatTest::artistNames_data()
{
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty credit") << "" << QStringList{};
    QTest::newRow("two names") << "Alpha, Beta" << QStringList{"Alpha", "Beta"};
    QTest::newRow("comma without space does not cut") << "Alpha,Beta" << QStringList{"Alpha,Beta"};
    QTest::newRow("the-piece joins") << "Alpha, The Band" << QStringList{"Alpha, The Band"};
    // The piece is tested as "the beta", but the result keeps the capitals of the credit.
    QTest::newRow("test is on the lower-cased piece") << "Alpha, THE Beta" << QStringList{"Alpha, THE Beta"};
    QTest::newRow("'the' needs its space") << "Alpha, Theory" << QStringList{"Alpha", "Theory"};
    QTest::newRow("suffix with dot") << "Alpha, Jr." << QStringList{"Alpha, Jr."};
    QTest::newRow("inc without dot") << "Acme, Inc" << QStringList{"Acme, Inc"};
    QTest::newRow("inc with dot") << "Acme, Inc." << QStringList{"Acme, Inc."};
    // A suffix has to match the whole piece, so starting with "inc" is not enough.
    QTest::newRow("longer word is a name") << "Acme, Incorporated" << QStringList{"Acme", "Incorporated"};
    QTest::newRow("first piece always starts a name") << "The Band, Alpha" << QStringList{"The Band", "Alpha"};
    QTest::newRow("empty piece is dropped") << "Alpha, , Beta" << QStringList{"Alpha", "Beta"};
    // The pieces are "Alpha", "Sr", "The Trio" and "Beta". The second and third each join what has
    // been gathered so far, and "Beta" starts the next name.
    QTest::newRow("several joins in a row") << "Alpha, Sr, The Trio, Beta" << QStringList{"Alpha, Sr, The Trio", "Beta"};
}

void FormatTest::artistNames()
{
    QFETCH(QString, credit);
    QFETCH(QStringList, names);
    QCOMPARE(Format::splitArtists(credit), names);
}

void FormatTest::trackProvider_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("provider");
    QTest::newRow("spotify") << "spotify:abc" << "spotify";
    // The prefix ends at the first colon; later colons belong to the rest of the id.
    QTest::newRow("apple music") << "apple_music:1:2" << "apple_music";
    QTest::newRow("no colon") << "deezer" << "";
    QTest::newRow("unknown prefix") << "tidal:1" << "";
    QTest::newRow("prefix is case-sensitive") << "Deezer:1" << "";
}

void FormatTest::trackProvider()
{
    QFETCH(QString, id);
    QFETCH(QString, provider);
    QCOMPARE(Format::trackProvider(id), provider);
}

void FormatTest::cardDetail_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<qint64>("count");   // -1: none
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one track with subtitle") << "spotify:playlist:1" << "Favoris" << qint64(1) << "fr" << "1 titre · Favoris";
    QTest::newRow("one track in English") << "spotify:playlist:1" << "Favoris" << qint64(1) << "en" << "1 track · Favoris";
    QTest::newRow("plural without subtitle") << "spotify:playlist:1" << "" << qint64(12) << "fr" << "12 titres";
    QTest::newRow("zero takes the plural") << "spotify:playlist:1" << "" << qint64(0) << "fr" << "0 titres";
    // A count of -1 leaves the card's trackCount unset, and the separator goes away together with
    // the count.
    QTest::newRow("playlist without count shows subtitle") << "deezer:playlist:9" << "Mix" << qint64(-1) << "fr" << "Mix";
    // The count of 3 is ignored because the source is not a playlist, and the empty subtitle gives
    // way to the service's display name.
    QTest::newRow("album with empty subtitle names the service") << "apple_music:album:4" << "" << qint64(3) << "fr" << "Apple Music";
    QTest::newRow("source ending in :playlist is no playlist") << "spotify:playlist" << "S" << qint64(3) << "fr" << "S";
}

void FormatTest::cardDetail()
{
    QFETCH(QString, source);
    QFETCH(QString, subtitle);
    QFETCH(qint64, count);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    // Written anew for each row, so the expected wording does not depend on the language of the
    // row before.
    Defaults::standard().setValue(QStringLiteral("language"), language);
    LibraryCard card;
    card.source = source;
    // The first field of the source names the provider: "apple_music:album:4" gives "apple_music".
    card.provider = providerFromId(source.section(QLatin1Char(':'), 0, 0)).value_or(MusicProvider::spotify);
    card.subtitle = subtitle;
    if (count >= 0)
        card.trackCount = count;
    QCOMPARE(Format::cardDetail(card), expected);
    Defaults::standard().remove(QStringLiteral("language"));
}

// Expected values are positions in the given list, in the order they should be shown: {2, 1, 0}
// puts titles[2] first.
void FormatTest::sortedPositions_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("added keeps the given order") << QStringList{"b", "a", "c"} << int(Format::Added) << QList<int>{0, 1, 2};
    QTest::newRow("digits compare by value") << QStringList{"Song 10", "Song 2", "Song 1"} << int(Format::Title) << QList<int>{2, 1, 0};
    QTest::newRow("case does not decide") << QStringList{"beta", "Alpha", "alpha2"} << int(Format::Title) << QList<int>{1, 2, 0};
    // Compared by character code, "Mika" and "Zed" would come before "abba", giving 2, 0, 1.
    // Ignoring case gives 1, 2, 0.
    QTest::newRow("by artist") << QStringList{"Zed", "abba", "Mika"} << int(Format::Artist) << QList<int>{1, 2, 0};
    // "Other" moves to the front, and the three equal titles at 0, 2 and 3 stay in that order,
    // which needs a stable sort.
    QTest::newRow("equal titles keep their order") << QStringList{"Same", "Other", "Same", "Same"} << int(Format::Title) << QList<int>{1, 0, 2, 3};
}

void FormatTest::sortedPositions()
{
    QFETCH(QStringList, titles);
    QFETCH(int, order);
    QFETCH(QList<int>, expected);
    QList<Track> tracks;
    // For the artist order the row's text serves as the artist too; for the other orders the
    // artists are all "A" and cannot influence the result.
    for (const QString &title : titles)
        tracks.append(track(title, order == Format::Artist ? title : QStringLiteral("A")));
    QCOMPARE(Format::sortedPositions(tracks, Format::TrackOrder(order)), expected);
}

QTEST_GUILESS_MAIN(FormatTest)
#include "tst_Format.moc"
