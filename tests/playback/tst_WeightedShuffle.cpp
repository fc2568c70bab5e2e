// The weighted play order: weights, ties, and recently played tracks held back.

#include "common/FakePlaybackEngine.h"

#include "core/Defaults.h"
#include "playback/PlayMemory.h"
#include "playback/WeightedShuffle.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

class WeightedShuffleTest : public QObject {
    Q_OBJECT

private slots:
    void weights_data();
    void weights();
    void playlistSources_data();
    void playlistSources();
    void smallLists();
    void zeroKeysComeLastInGivenOrder();
    void recentlyPlayedComeLate();
    void playerWeightsFollowMemory();
};

// The expected values follow base times factor. The base runs evenly from 2 to 1 over an album and
// from 1 to 2 over a playlist. The factor is ((age + 1) / count)^4, never under 1e-9, and is 1 for
// a track never played.
void WeightedShuffleTest::weights_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("playlist");
    QTest::addColumn<int>("age"); // -1: never played
    QTest::addColumn<double>("expect");

    QTest::newRow("album first") << 0 << 3 << false << -1 << 2.0;
    QTest::newRow("album middle") << 1 << 3 << false << -1 << 1.5;
    QTest::newRow("album last") << 2 << 3 << false << -1 << 1.0;
    QTest::newRow("playlist first") << 0 << 3 << true << -1 << 1.0;
    QTest::newRow("playlist last") << 2 << 3 << true << -1 << 2.0;
    QTest::newRow("one track") << 0 << 1 << false << -1 << 2.0;
    // With one track, age 0 gives (1/1)^4 = 1, so having just been played costs it nothing.
    QTest::newRow("one track played last") << 0 << 1 << false << 0 << 2.0;
    QTest::newRow("age n-1 counts as not recent") << 0 << 10 << false << 9 << 2.0;
    QTest::newRow("age 0 of 10: factor 1e-4") << 0 << 10 << false << 0 << 2e-4;
    // (5/10)^4 = 0.0625, times the base of 2 for the first album track, gives 0.125.
    QTest::newRow("age 4 of 10: factor 0.0625") << 0 << 10 << false << 4 << 0.125;
    QTest::newRow("age 0 of 100: factor 1e-8") << 99 << 100 << false << 0 << 1e-8;
    // (1/200)^4 would be 6.25e-10, below the floor. The last album track has base 1, so the result
    // is the floor itself.
    QTest::newRow("age 0 of 200: factor floors at 1e-9") << 199 << 200 << false << 0 << 1e-9;
}

void WeightedShuffleTest::weights()
{
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(bool, playlist);
    QFETCH(int, age);
    QFETCH(double, expect);

    const double weight = WeightedShuffle::weight(index, count, playlist,
                                                  age < 0 ? std::nullopt : std::optional<qint64>(age));
    // The tolerance is relative because the expected values run from 2 down to 1e-9: an absolute
    // one loose enough for the large values could hide an error in the small ones.
    QVERIFY2(std::abs(weight - expect) <= expect * 1e-9, qPrintable(QString::number(weight)));
}

void WeightedShuffleTest::playlistSources_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("expect");
    QTest::newRow("spotify playlist") << "spotify:playlist:1" << true;
    QTest::newRow("album") << "deezer:album:3" << false;
    QTest::newRow("station") << "station:spotify:abc" << false;
    QTest::newRow("none") << "" << false;
}

void WeightedShuffleTest::playlistSources()
{
    QFETCH(QString, source);
    QFETCH(bool, expect);
    // The empty row becomes an absent source, so what is tested is std::nullopt and not an empty
    // string.
    const std::optional<QString> optional = source.isEmpty() ? std::nullopt : std::optional<QString>(source);
    QCOMPARE(WeightedShuffle::isPlaylistSource(optional), expect);
}

void WeightedShuffleTest::smallLists()
{
    QRandomGenerator random(1);
    auto weight = [](int) { return 1.0; };
    QCOMPARE(WeightedShuffle::order({}, weight, random), QList<int> {});
    // The value 7 comes back rather than 0: order() returns the given indices, not positions in
    // the list.
    QCOMPARE(WeightedShuffle::order({ 7 }, weight, random), QList<int> { 7 });
}

void WeightedShuffleTest::zeroKeysComeLastInGivenOrder()
{
    QRandomGenerator random(3);
    // Weights so small that every key underflows to 0 for these indices.
    auto weight = [](int index) { return index >= 10 ? 1e-300 : 1.0; };
    const QList<int> given { 12, 0, 11, 1, 10, 2 };
    const QList<int> order = WeightedShuffle::order(given, weight, random);
    // The first three places hold 0, 1 and 2 in an order left to chance, so only the tail is
    // compared. Its tracks tie at key 0 and must keep their given order, 12, 11, 10, which is
    // neither ascending nor the order of some other sort by chance.
    QCOMPARE(order.mid(3), (QList<int> { 12, 11, 10 }));
}

// Tracks played in the last few plays land near the end of a new order.
void WeightedShuffleTest::recentlyPlayedComeLate()
{
    QTemporaryDir dir;
    Defaults defaults(dir.path() + QStringLiteral("/settings.json"));
    FakePlayerClock clock;
    PlayMemory memory(defaults, clock);
    const int count = 20;
    auto id = [](int i) { return QStringLiteral("spotify:t") + QString::number(i); };
    // Tracks 10..14 were the last five played (14 most recently).
    for (int i = 10; i < 15; ++i)
        memory.record(id(i));

    QRandomGenerator random(987654321u);
    // Ages run from 0 for track 14 to 4 for track 10, so with 20 tracks their factors go from
    // (1/20)^4 = 6.25e-6 up to (5/20)^4, about 0.0039.
    auto weight = [&](int i) { return WeightedShuffle::weight(i, count, false, memory.age(id(i))); };
    QList<int> all;
    for (int i = 0; i < count; ++i)
        all.append(i);

    const int draws = 2000;
    double recentRank = 0, otherRank = 0;
    int recentInLastFive = 0;
    for (int d = 0; d < draws; ++d) {
        // One generator runs through all the draws: each order differs, yet the fixed seed makes
        // the totals the same on each run.
        const QList<int> order = WeightedShuffle::order(all, weight, random);
        for (int rank = 0; rank < count; ++rank) {
            const int index = order.at(rank);
            if (index >= 10 && index < 15) {
                recentRank += rank;
                if (rank >= count - 5)
                    ++recentInLastFive;
            } else {
                otherRank += rank;
            }
        }
    }
    // Each draw adds five recent ranks and fifteen others, hence the divisors. If the recent
    // tracks always took ranks 15 to 19, the means would be exactly 17 and 7, so the limits of
    // 16.5 and 7.5 leave little slack.
    recentRank /= draws * 5.0;
    otherRank /= draws * 15.0;
    // Uniform shuffling would put both means at 9.5.
    QVERIFY2(recentRank > 16.5, qPrintable(QString::number(recentRank)));
    QVERIFY2(otherRank < 7.5, qPrintable(QString::number(otherRank)));
    // At least 90% of the 10,000 recent placements must fall within the last five ranks.
    QVERIFY2(recentInLastFive > draws * 5 * 0.9, qPrintable(QString::number(recentInLastFive)));
}

// The player's own weights read its list, its source and the play memory.
void WeightedShuffleTest::playerWeightsFollowMemory()
{
    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("spotify:playlist:1"), PlayerHarness::tracks(3), 0, false);
    // Loading t0 recorded it: it is the most recent play.
    QCOMPARE(player.shuffleWeight(0), 1.0 * std::pow(1.0 / 3.0, 4));
    // The last track of a playlist has base 2 and was never played, so no factor applies.
    QCOMPARE(player.shuffleWeight(2), 2.0);
}

QTEST_GUILESS_MAIN(WeightedShuffleTest)
#include "tst_WeightedShuffle.moc"
