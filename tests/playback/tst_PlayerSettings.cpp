// Shuffle, repeat and volume: read once at creation, written after each change.

#include "common/FakePlaybackEngine.h"

#include "playback/Player.h"

#include <QSignalSpy>
#include <QTest>

// Checks how shuffle, repeat and volume move between the stored defaults, the Player, its engines
// and the now-playing info. Creation takes the stored values and writes none back; a setter then
// stores its value and, for shuffle and repeat, publishes the new state. Tests that start from
// stored settings must therefore fill the defaults before create(). Toggling shuffle rebuilds the
// play order around the track at the cursor, without a new load.
class PlayerSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void creationReadsSettings_data();
    void creationReadsSettings();
    void settingSameShuffleStillStores();
    void toggleShuffleRebuildsOrder();
    void toggleShuffleKeepsQueuedTrack();
    void toggleShuffleWithEmptyQueue();
    void repeatIsStored();
    void muteRemembersVolume();
    void volumeGoesToEveryEngine();
    void followSystemVolume_data();
    void followSystemVolume();
};

void PlayerSettingsTest::creationReadsSettings_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<bool>("expectShuffle");
    QTest::addColumn<Player::Repeat>("expectRepeat");
    QTest::addColumn<double>("expectVolume");
    QTest::addColumn<double>("expectBeforeMute");

    QTest::newRow("nothing stored") << QJsonObject {} << false << Player::Repeat::Off << 0.7 << 0.7;
    QTest::newRow("all stored") << QJsonObject { { "shuffleMode", true }, { "repeatMode", "one" }, { "volume", 0.3 } }
                                << true << Player::Repeat::One << 0.3 << 0.3;
    // The level starts at the default 0.7, but unmuting still has the stored 0.3 to return to.
    QTest::newRow("volume not remembered") << QJsonObject { { "volume", 0.3 }, { "rememberVolume", false } }
                                           << false << Player::Repeat::Off << 0.7 << 0.3;
    // The level kept for unmuting is at least 0.05, so a stored 0.0 or 0.02 gives 0.05 and
    // unmuting does not end in silence.
    QTest::newRow("muted at quit") << QJsonObject { { "volume", 0.0 } } << false << Player::Repeat::Off << 0.0 << 0.05;
    QTest::newRow("very low volume") << QJsonObject { { "volume", 0.02 } } << false << Player::Repeat::Off << 0.02
                                     << 0.05;
    // The stored word is matched with its case, so "One" is not taken as "one" and repeat stays
    // off.
    QTest::newRow("repeat in other case") << QJsonObject { { "repeatMode", "One" } } << false << Player::Repeat::Off
                                          << 0.7 << 0.7;
    // A value of the wrong type counts as absent, so this row expects the same as an empty store.
    QTest::newRow("mistyped values") << QJsonObject { { "shuffleMode", "yes" }, { "volume", "loud" },
                                                      { "rememberVolume", "no" } }
                                     << false << Player::Repeat::Off << 0.7 << 0.7;
}

void PlayerSettingsTest::creationReadsSettings()
{
    QFETCH(QJsonObject, stored);
    QFETCH(bool, expectShuffle);
    QFETCH(Player::Repeat, expectRepeat);
    QFETCH(double, expectVolume);
    QFETCH(double, expectBeforeMute);

    PlayerHarness h;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        h.defaults->setValue(it.key(), it.value());
    // Taken after the row's settings are in, so the comparison below catches keys that creation
    // itself adds.
    const QStringList keysBefore = h.defaults->keys();
    Player &player = h.create();

    QCOMPARE(player.shuffle(), expectShuffle);
    QCOMPARE(player.repeatMode(), expectRepeat);
    QCOMPARE(player.volume(), expectVolume);
    QCOMPARE(player.volumeBeforeMute(), expectBeforeMute);
    QCOMPARE(h.defaults->keys(), keysBefore); // creation writes nothing
    QCOMPARE(h.nowPlaying.publishes, 0);
}

void PlayerSettingsTest::settingSameShuffleStillStores()
{
    PlayerHarness h;
    Player &player = h.create();
    QSignalSpy changed(&player, &Player::shuffleChanged);
    // Shuffle is already off, so no signal goes out, yet the value is stored and published.
    // Comparing with an optional false tells a stored false from a missing key.
    player.setShuffle(false);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(h.defaults->boolean(QStringLiteral("shuffleMode")), std::optional<bool>(false));
    QCOMPARE(h.nowPlaying.publishes, 1);
}

// Five tracks, the third playing: shuffle keeps it first; off returns to the list's order.
void PlayerSettingsTest::toggleShuffleRebuildsOrder()
{
    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(5), 2, false);
    h.spotify->calls.clear();

    // t2 is at index 2 of the queue, so the order becomes 2 followed by the other four in some
    // order, with the cursor on 0.
    player.toggleShuffle();
    QVERIFY(player.shuffle());
    QCOMPARE(player.cursor(), 0);
    QCOMPARE(player.order().first(), 2);
    QList<int> sorted = player.order();
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, (QList<int> { 0, 1, 2, 3, 4 }));
    QCOMPARE(player.current()->id, QStringLiteral("spotify:t2"));
    QVERIFY(h.spotify->callsStartingWith(QStringLiteral("play:")).isEmpty()); // nothing reloads

    player.toggleShuffle();
    QVERIFY(!player.shuffle());
    QCOMPARE(player.order(), (QList<int> { 0, 1, 2, 3, 4 }));
    // In list order the cursor equals the queue index again, so it moves from 0 to 2 to stay on
    // the same track.
    QCOMPARE(player.cursor(), 2);
    QCOMPARE(h.defaults->boolean(QStringLiteral("shuffleMode")), std::optional<bool>(false));
}

void PlayerSettingsTest::toggleShuffleKeepsQueuedTrack()
{
    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(5), 3, false);
    player.addToQueue(PlayerHarness::track(QStringLiteral("spotify:q1")));
    player.addToQueue(PlayerHarness::track(QStringLiteral("spotify:q2")));
    QVERIFY(QCoro::waitFor(player.next()));

    player.toggleShuffle();
    // The order is built around t3, where the cursor stood, not around q1, which has no index in
    // the list. Playback of q1 and the waiting q2 are untouched.
    QCOMPARE(player.order().first(), 3);
    QCOMPARE(player.current()->id, QStringLiteral("spotify:q1"));
    QCOMPARE(player.userQueue().size(), 1);
}

void PlayerSettingsTest::toggleShuffleWithEmptyQueue()
{
    PlayerHarness h;
    Player &player = h.create();
    player.toggleShuffle();
    // With no tracks there is no order to rebuild, but the setting still changes and is stored.
    QVERIFY(player.shuffle());
    QVERIFY(player.order().isEmpty());
    QCOMPARE(h.defaults->boolean(QStringLiteral("shuffleMode")), std::optional<bool>(true));
}

void PlayerSettingsTest::repeatIsStored()
{
    PlayerHarness h;
    Player &player = h.create();
    player.setRepeatMode(Player::Repeat::One);
    QCOMPARE(h.defaults->string(QStringLiteral("repeatMode")), std::optional<QString>(QStringLiteral("one")));
    player.setRepeatMode(Player::Repeat::Off);
    QCOMPARE(h.defaults->string(QStringLiteral("repeatMode")), std::optional<QString>(QStringLiteral("off")));
    QCOMPARE(h.nowPlaying.publishes, 2);
}

void PlayerSettingsTest::muteRemembersVolume()
{
    PlayerHarness h;
    Player &player = h.create();
    player.setVolume(0.6);
    // Muting is volume 0 and is stored as such; 0.6 is kept apart, and the second toggle returns
    // to it.
    player.toggleMute();
    QCOMPARE(player.volume(), 0.0);
    QCOMPARE(player.volumeBeforeMute(), 0.6);
    QCOMPARE(h.defaults->number(QStringLiteral("volume")), std::optional<double>(0.0));
    player.toggleMute();
    QCOMPARE(player.volume(), 0.6);
}

void PlayerSettingsTest::volumeGoesToEveryEngine()
{
    PlayerHarness h;
    Player &player = h.create();
    player.setVolume(0.35);
    // A direct change reaches the Apple engine too, whereas loading an Apple Music track sends it
    // no volume.
    QCOMPARE(h.engineLog, (QStringList { "apple:volume:0.35", "spotify:volume:0.35", "deezer:volume:0.35" }));
}

// The machine's output volume is followed only when it differs by more than 0.01.
void PlayerSettingsTest::followSystemVolume_data()
{
    QTest::addColumn<double>("system");
    QTest::addColumn<double>("expectVolume");
    // 0.505 is 0.005 away from 0.5, within the tolerance, so the level stays; 0.52 is 0.02 away
    // and is taken over.
    QTest::newRow("0.505: no change") << 0.505 << 0.5;
    QTest::newRow("0.52: followed") << 0.52 << 0.52;
}

void PlayerSettingsTest::followSystemVolume()
{
    QFETCH(double, system);
    QFETCH(double, expectVolume);

    PlayerHarness h;
    h.defaults->setValue(QStringLiteral("volume"), 0.5);
    Player &player = h.create();
    h.outputVolume.level = system;
    player.followSystemVolume();

    QCOMPARE(player.volume(), expectVolume);
    // The level for unmuting follows too, but the stored 0.5 stays and no engine is told.
    QCOMPARE(player.volumeBeforeMute(), expectVolume);
    QCOMPARE(h.defaults->number(QStringLiteral("volume")), std::optional<double>(0.5));
    QVERIFY(h.engineLog.isEmpty());
}

QTEST_GUILESS_MAIN(PlayerSettingsTest)
#include "tst_PlayerSettings.moc"
