// The preferences: every key with its default and reader rule, reads that never write, and
// notifications that follow any writer but stay quiet for a value already held.
#include "core/Defaults.h"
#include "core/LibraryCard.h"
#include "core/Settings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Each case gets its own store from init() and builds a local Settings on it by raw pointer, so
// the store has to outlive that Settings.
class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readerRules_data();
    void readerRules();
    void freshRunWritesNothing();
    void notifiesChangesFromAnyWriter();
    void writingTheHeldValueStillStores();
    void sidebarPlaylists_data();
    void sidebarPlaylists();

private:
    // Declared before m_store so that it is destroyed after it: the folder must still exist while
    // a store is open in it.
    QTemporaryDir m_dir;
    std::unique_ptr<Defaults> m_store;
};

void SettingsTest::init()
{
    // A store of its own for every case, so none starts with another's file.
    m_store = std::make_unique<Defaults>(m_dir.filePath(
        QStringLiteral("%1-%2.json").arg(QTest::currentTestFunction(), QTest::currentDataTag())));
}

void SettingsTest::cleanup()
{
    // Qt Test calls cleanup() after every case and data row, also after a failure. The Settings
    // objects are locals of the cases, so none still points to the store here.
    m_store.reset();
}

namespace {

// What every reader gets for the key, as one comparable text.
QString readAs(const Settings &settings, const QString &key)
{
    // Goes through the values that Settings hands out, not the raw store, so each row checks the
    // defaults and type rules applied on the way.
    const SettingValues v = settings.values();
    auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    if (key == QLatin1String("theme")) return v.theme();
    if (key == QLatin1String("language")) return v.language();
    if (key == QLatin1String("vinyl")) return v.vinyl();
    if (key == QLatin1String("reduceMotion")) return flag(v.reduceMotion());
    if (key == QLatin1String("endOfList")) return v.stopsAtEndOfList() ? QStringLiteral("stops") : QStringLiteral("loops");
    if (key == QLatin1String("rememberVolume")) return flag(v.rememberVolume());
    if (key == QLatin1String("autoSkip")) return flag(v.autoSkip());
    if (key == QLatin1String("shortcuts")) return flag(v.shortcuts());
    if (key == QLatin1String("autoSync")) return flag(v.autoSync());
    if (key == QLatin1String("sidebarPlaylists")) return v.sidebarPlaylists();
    // Matches no expected text, so a key added to the table but not to this function fails instead
    // of passing unnoticed.
    return QStringLiteral("?");
}

} // namespace

void SettingsTest::readerRules_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("stored");   // undefined: absent
    QTest::addColumn<QString>("read");

    // Undefined is not the same as a JSON null: it is also what the store returns for a key it
    // does not hold, so readerRules() can compare against it after reading.
    const QJsonValue absent = QJsonValue(QJsonValue::Undefined);
    QTest::newRow("theme absent") << "theme" << absent << "system";
    QTest::newRow("theme dark") << "theme" << QJsonValue("dark") << "dark";
    // A value of the wrong type reads as the default, here "system", and is never converted.
    QTest::newRow("theme not text") << "theme" << QJsonValue(true) << "system";
    QTest::newRow("language absent") << "language" << absent << "system";
    QTest::newRow("language en") << "language" << QJsonValue("en") << "en";
    QTest::newRow("vinyl absent") << "vinyl" << absent << "classic";
    QTest::newRow("vinyl gear kept for the catalogue") << "vinyl" << QJsonValue("gear") << "gear";
    // The reader passes on any text for this key, known or not, and does not replace it with
    // "classic".
    QTest::newRow("vinyl unknown id kept") << "vinyl" << QJsonValue("velvet") << "velvet";
    QTest::newRow("reduceMotion absent") << "reduceMotion" << absent << "false";
    QTest::newRow("reduceMotion on") << "reduceMotion" << QJsonValue(true) << "true";
    QTest::newRow("reduceMotion as text") << "reduceMotion" << QJsonValue("true") << "false";
    QTest::newRow("endOfList absent") << "endOfList" << absent << "loops";
    QTest::newRow("endOfList stop") << "endOfList" << QJsonValue("stop") << "stops";
    // Only the exact text "stop" stops playback at the end; other capitals, a trailing space or a
    // number all read as looping.
    QTest::newRow("endOfList Stop") << "endOfList" << QJsonValue("Stop") << "loops";
    QTest::newRow("endOfList stop with a space") << "endOfList" << QJsonValue("stop ") << "loops";
    QTest::newRow("endOfList not text") << "endOfList" << QJsonValue(1) << "loops";
    QTest::newRow("rememberVolume absent") << "rememberVolume" << absent << "true";
    QTest::newRow("rememberVolume off") << "rememberVolume" << QJsonValue(false) << "false";
    // Where the default is true, a value that is not a flag must read as true, not as false. The
    // same goes for autoSync below: a stored 0 does not switch it off.
    QTest::newRow("rememberVolume not a flag") << "rememberVolume" << QJsonValue("no") << "true";
    QTest::newRow("autoSkip absent") << "autoSkip" << absent << "false";
    QTest::newRow("autoSkip on") << "autoSkip" << QJsonValue(true) << "true";
    QTest::newRow("autoSkip not a flag") << "autoSkip" << QJsonValue(1) << "false";
    QTest::newRow("shortcuts absent") << "shortcuts" << absent << "true";
    QTest::newRow("shortcuts off") << "shortcuts" << QJsonValue(false) << "false";
    QTest::newRow("autoSync absent") << "autoSync" << absent << "true";
    QTest::newRow("autoSync off") << "autoSync" << QJsonValue(false) << "false";
    QTest::newRow("autoSync not a flag") << "autoSync" << QJsonValue(0) << "true";
    QTest::newRow("sidebarPlaylists absent") << "sidebarPlaylists" << absent << "all";
    QTest::newRow("sidebarPlaylists deezer") << "sidebarPlaylists" << QJsonValue("deezer") << "deezer";
}

void SettingsTest::readerRules()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, stored);
    QFETCH(QString, read);
    if (!stored.isUndefined())
        m_store->setValue(key, stored);
    const Settings settings(m_store.get());
    QCOMPARE(readAs(settings, key), read);
    QCOMPARE(m_store->value(key), stored);   // reading changed nothing
}

void SettingsTest::freshRunWritesNothing()
{
    Settings settings(m_store.get());
    // Walking the meta-object reads every declared property, so one added to Settings later is
    // covered without a change here.
    for (int i = 0; i < settings.metaObject()->propertyCount(); ++i)
        settings.metaObject()->property(i).read(&settings);
    // This is a method with arguments, which the property loop cannot reach, so it is called by
    // hand. Its result does not matter here, only that it stores nothing.
    settings.shownSidebarPlaylists(settings.sidebarPlaylists(), {});
    QVERIFY(m_store->keys().isEmpty());
    // Forces out any pending write, so the missing file proves that there was nothing to save and
    // not merely that saving was late.
    m_store->flush();
    QVERIFY(!QFile::exists(m_store->filePath()));
}

void SettingsTest::notifiesChangesFromAnyWriter()
{
    Settings settings(m_store.get());
    QSignalSpy vinyl(&settings, &Settings::vinylChanged);
    QSignalSpy motion(&settings, &Settings::reduceMotionChanged);

    // Three writers follow: the setter, a direct write to the store and a removal. Each changes
    // what a reader gets, so each adds one signal; the removal takes "tape" back to the default
    // "classic".
    settings.setVinyl(QStringLiteral("zebra"));   // a control
    QCOMPARE(vinyl.count(), 1);
    QCOMPARE(settings.vinyl(), QStringLiteral("zebra"));
    m_store->setValue(QStringLiteral("vinyl"), QStringLiteral("tape"));   // the onboarding, another view
    QCOMPARE(vinyl.count(), 2);
    m_store->remove(QStringLiteral("vinyl"));
    QCOMPARE(vinyl.count(), 3);
    QCOMPARE(settings.vinyl(), QStringLiteral("classic"));

    // Storing false where absent already read false changes nothing a reader sees.
    m_store->setValue(QStringLiteral("reduceMotion"), false);
    QCOMPARE(motion.count(), 0);
    // Now the value read goes from false to true, which is the first change a reader can see.
    m_store->setValue(QStringLiteral("reduceMotion"), true);
    QCOMPARE(motion.count(), 1);
    // Writes to another key must not set off this signal: the count is still the 3 from above.
    QCOMPARE(vinyl.count(), 3);
}

void SettingsTest::writingTheHeldValueStillStores()
{
    Settings settings(m_store.get());
    QSignalSpy skip(&settings, &Settings::autoSkipChanged);
    settings.setAutoSkip(false);   // the default, now written by the control
    // The value read was false before and after, so there is no signal. The store, though, went
    // from no entry to an explicit false, which would outlast a change of the default.
    QCOMPARE(skip.count(), 0);
    QCOMPARE(m_store->value(QStringLiteral("autoSkip")), QJsonValue(false));
}

void SettingsTest::sidebarPlaylists_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("playlistServices");
    QTest::addColumn<QString>("shown");

    QTest::newRow("all") << "all" << QStringList{"spotify", "deezer"} << "all";
    QTest::newRow("deezer with deezer playlists") << "deezer" << QStringList{"spotify", "deezer"} << "deezer";
    // A filter for a service without playlists would leave the sidebar empty, so everything is
    // shown instead. An empty library gives "all" for the same reason.
    QTest::newRow("deezer without deezer playlists shows all") << "deezer" << QStringList{"spotify"} << "all";
    QTest::newRow("empty library") << "spotify" << QStringList{} << "all";
    // Service ids are matched with their capitals, so "Spotify" is not recognised even though
    // Spotify playlists exist.
    QTest::newRow("not a wire value") << "Spotify" << QStringList{"spotify"} << "all";
    QTest::newRow("apple_music") << "apple_music" << QStringList{"apple_music"} << "apple_music";
}

void SettingsTest::sidebarPlaylists()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, playlistServices);
    QFETCH(QString, shown);
    QVariantList cards;
    for (const QString &service : playlistServices) {
        LibraryCard card;
        // The optional is dereferenced without a check, so the services listed in the table must
        // be valid provider ids.
        card.provider = *providerFromId(service);
        // The source has to name a playlist, since that is what marks the card as one.
        card.source = LibraryCard::makeSource(card.provider, QStringLiteral("playlist"), QStringLiteral("1"));
        cards.append(QVariant::fromValue(card));
    }
    m_store->setValue(QStringLiteral("sidebarPlaylists"), stored);
    const Settings settings(m_store.get());
    // The fallback exists only in the result: with "deezer" stored and only Spotify playlists,
    // "all" is shown, and the choice applies again once Deezer playlists return.
    QCOMPARE(settings.shownSidebarPlaylists(settings.sidebarPlaylists(), cards), shown);
    QCOMPARE(settings.sidebarPlaylists(), stored);   // never rewritten
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_Settings.moc"
