// The settings and profile pages in the main window, over the app's shared objects against the
// stand-in: what they write, what they follow, and what each action does to the session, the
// updater, the hosted tables and the files of this computer. Screenshots of both pages.
#include "PagesWindow.h"

#include "common/Screenshots.h"

#include "account/AppleMusicAccess.h"
#include "account/Session.h"
#include "navigation/Router.h"
#include "navigation/Toaster.h"
#include "navigation/Updater.h"
#include "updates/UpdateController.h"
#include "playlists/PlaylistStore.h"
#include "core/Defaults.h"
#include "core/SettingValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

class SettingsPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void showingThePageWritesNothing();
    // QtTest calls the function ending in _data first, then runs its namesake once for each row,
    // with cleanup() after every row.
    void controlsWriteTheirKeys_data();
    void controlsWriteTheirKeys();
    void changesMadeElsewhereShowAtOnce();
    void playbackNoteSaysWhatPlaysHere_data();
    void playbackNoteSaysWhatPlaysHere();
    void pickersOfferWhatTheLibraryHolds_data();
    void pickersOfferWhatTheLibraryHolds();
    void syncAllFollowsTheSession();
    void updateBannerUntilLater();
    void updateNowLeadsToTheDownload();
    void mirroringShowsWithTwoServices_data();
    void mirroringShowsWithTwoServices();
    void eraseFromTheRow_data();
    void eraseFromTheRow();

    void profileListsEveryService();
    void profileSavesTheName();
    void rowSyncTellsTheOutcome_data();
    void rowSyncTellsTheOutcome();
    void rowUnlinksAfterConfirmation();
    void linkOutcomeBannerUntilThePageLeaves();

    void screenshots_data();
    void screenshots();
    void checkAnswersInItsWindow_data();
    void checkAnswersInItsWindow();

private:
    static QVariantList labels(QQuickItem *segmented);

    // A preferences file of this test's own: the suite's other tests share the session's home.
    QTemporaryDir m_config;
};

// Runs once before the tests. The environment is set first, because both the preferences and the
// windows built later depend on it.
void SettingsPagesTest::initTestCase()
{
    // A failure here stops the run before any test can write to the user's real preferences.
    QVERIFY(m_config.isValid());
    // Named before the first use of Defaults in this file, so that the write just below already
    // lands in the temporary folder.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    // Tests that choose no language compare against French texts such as "Synchroniser", so the
    // language is fixed here instead of depending on the machine's locale.
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    // Set before any window exists. Some checks, such as the opacity of the shortcut list, read a
    // final value straight after the change and leave no time for a fade.
    qputenv("ORBEL_REDUCE_MOTION", "1");
}

// Runs after every test and every data row, failed ones included, so that one row's preferences
// can't decide the next one's result. Only the keys in SettingValues::keys() are cleared: a test
// that stores another key has to remove it itself.
void SettingsPagesTest::cleanup()
{
    for (const QString &key : SettingValues::keys()) {
        // The language is left out of the removal and written back below, since some tests remove
        // it or switch it to English.
        if (key != QLatin1String("language"))
            Defaults::standard().remove(key);
    }
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
}

// Reads the "choices" property, a list of maps, and keeps the "label" of each entry in display
// order. An entry with no label still adds an invalid value, so the result has as many elements as
// the picker has choices. The item must not be null.
QVariantList SettingsPagesTest::labels(QQuickItem *segmented)
{
    QVariantList list;
    for (const QVariant &choice : segmented->property("choices").toList())
        list.append(choice.toMap().value(QStringLiteral("label")));
    return list;
}

// Guards against controls that store their initial value as they load. That would turn a default
// into an explicit choice just because the page was looked at.
void SettingsPagesTest::showingThePageWritesNothing()
{
    // initTestCase() and cleanup() leave a stored language behind, which the loop below would
    // report as a write by the page.
    Defaults::standard().remove(QStringLiteral("language"));
    PagesWindow window({QStringLiteral("spotify")}, QStringLiteral("Léa"));
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Settings));
    // There is no event to wait for when nothing should happen, so a fixed pause gives a late
    // write the time to show up.
    QTest::qWait(300);
    for (const QString &key : SettingValues::keys())
        QVERIFY2(!Defaults::standard().contains(key), qPrintable(key));

    // The account header leads to the profile page, with the settings in the back history.
    QVERIFY(window.click(QStringLiteral("accountHeader")));
    QCOMPARE(window.app->router()->route().kind(), Route::Profile);
    QVERIFY(window.app->router()->canGoBack());
}

// One row per control: its object name, the zero-based segment to click, and the key and JSON
// value expected afterwards. A switch is clicked once, so its row expects the opposite of the
// starting state: "shortcuts" begins on and becomes false, "autoSkip" begins off and becomes true.
void SettingsPagesTest::controlsWriteTheirKeys_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("segment");   // -1: a switch
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("written");

    QTest::newRow("theme dark") << "themeChoice" << 2 << "theme" << QJsonValue("dark");
    QTest::newRow("language English") << "languageChoice" << 2 << "language" << QJsonValue("en");
    QTest::newRow("end of list stop") << "endOfListChoice" << 1 << "endOfList" << QJsonValue("stop");
    QTest::newRow("reduce motion on") << "reduceMotionSwitch" << -1 << "reduceMotion" << QJsonValue(true);
    QTest::newRow("volume not remembered") << "rememberVolumeSwitch" << -1 << "rememberVolume" << QJsonValue(false);
    QTest::newRow("skip unplayable") << "autoSkipSwitch" << -1 << "autoSkip" << QJsonValue(true);
    QTest::newRow("shortcuts off") << "shortcutsSwitch" << -1 << "shortcuts" << QJsonValue(false);
    QTest::newRow("no automatic sync") << "autoSyncSwitch" << -1 << "autoSync" << QJsonValue(false);
    // Segment 1 is Spotify because the test links only that service: the picker then holds
    // "Toutes" at 0 and "Spotify" at 1.
    QTest::newRow("sidebar Spotify only") << "sidebarPlaylistsPicker" << 1 << "sidebarPlaylists" << QJsonValue("spotify");
}

// Checks both ends of one click: what reaches the preferences, and what the control shows
// afterwards.
void SettingsPagesTest::controlsWriteTheirKeys()
{
    QFETCH(QString, control);
    QFETCH(int, segment);
    QFETCH(QString, key);
    QFETCH(QJsonValue, written);
    PagesWindow window({QStringLiteral("spotify")});
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Settings));
    // A negative segment means the control itself is the click target; otherwise the click goes to
    // one segment inside it.
    QVERIFY(window.click(segment < 0 ? window.item(control) : window.segment(control, segment)));
    // Read with no wait, so the control has to store its value while handling the click. The
    // comparison covers the JSON type too: the string "true" would not pass for the boolean.
    QCOMPARE(Defaults::standard().value(key), written);
    if (segment >= 0)
        QCOMPARE(window.item(control)->property("selectedIndex").toInt(), segment);
    else
        QCOMPARE(window.item(control)->property("isOn").toBool(), written.toBool());
}

// Checks that a switch keeps following its setting after it has been used. In QML, assigning a
// property from a click handler destroys its binding, so a switch that set its own isOn would pass
// the first check and then ignore writes from elsewhere.
void SettingsPagesTest::changesMadeElsewhereShowAtOnce()
{
    PagesWindow window({QStringLiteral("spotify")});
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Settings));
    QQuickItem *shortcuts = window.item(QStringLiteral("shortcutsSwitch"));
    // This click has to come before the outside writes: an untouched switch would still have its
    // binding and prove nothing.
    QVERIFY(window.click(shortcuts));
    QVERIFY(!shortcuts->property("isOn").toBool());
    // Another writer (the onboarding, a second window) after the switch's own click.
    Defaults::standard().setValue(QStringLiteral("shortcuts"), true);
    // No polling here: the change has to travel from the preferences to the item within the
    // setValue() call.
    QVERIFY(shortcuts->property("isOn").toBool());
    QCOMPARE(window.item(QStringLiteral("shortcutList"))->opacity(), 1.0);
    Defaults::standard().setValue(QStringLiteral("shortcuts"), false);
    // The whole list dims, the keys that stay active included.
    QCOMPARE(window.item(QStringLiteral("shortcutList"))->opacity(), 0.5);
    // Dimmed is not hidden: the list must remain readable while the shortcuts are off.
    QVERIFY(window.item(QStringLiteral("shortcutList"))->isVisible());
}

void SettingsPagesTest::playbackNoteSaysWhatPlaysHere_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("note");
    QTest::newRow("fr") << "fr"
                        << "Sur cet ordinateur, Apple Music lit l'extrait de chaque titre, pas le titre entier. "
                           "Les titres Spotify se lisent via Apple Music quand l'équivalent existe.";
    QTest::newRow("en") << "en"
                        << "On this computer, Apple Music plays each track's preview, not the whole track. "
                           "Spotify tracks play through Apple Music when a match exists.";
}

// Apple Music plays previews here: the note names no other system's music app or its settings.
void SettingsPagesTest::playbackNoteSaysWhatPlaysHere()
{
    QFETCH(QString, language);
    QFETCH(QString, note);
    // Stored before the window is built, so the page is created in the row's language. cleanup()
    // goes back to French afterwards.
    Defaults::standard().setValue(QStringLiteral("language"), language);
    PagesWindow window({QStringLiteral("spotify")});
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Settings));
    QVERIFY(window.itemWithText(note));
}

// Each row gives the linked services, the favourite to set, the stored sidebar value, then the
// labels and marked index expected in both pickers. An index of -1 means that no choice is marked.
void SettingsPagesTest::pickersOfferWhatTheLibraryHolds_data()
{
    QTest::addColumn<QStringList>("linked");
    QTest::addColumn<QString>("favourite");
    QTest::addColumn<QString>("sidebarSetting");
    QTest::addColumn<QVariantList>("favourites");
    QTest::addColumn<int>("favouriteMarked");
    QTest::addColumn<QVariantList>("sidebarChoices");
    QTest::addColumn<int>("sidebarMarked");

    QTest::newRow("nothing linked") << QStringList() << "" << "all" << QVariantList{"Aucune"} << 0
                                    << QVariantList{"Toutes"} << 0;
    // Deezer is the session's favourite here but is not among the choices, which are just
    // "Aucune", so nothing is marked (-1). The sidebar picker does offer it, as the second of two
    // choices, hence 1.
    QTest::newRow("Deezer alone is never a favourite")
        << QStringList{"deezer"} << "deezer" << "deezer" << QVariantList{"Aucune"} << -1
        << QVariantList{"Toutes", "Deezer"} << 1;
    // The stored "deezer" has no matching choice because only Spotify is linked, so the sidebar
    // picker falls back to "Toutes" at index 0.
    QTest::newRow("deezer stored without Deezer playlists shows all")
        << QStringList{"spotify"} << "spotify" << "deezer" << QVariantList{"Aucune", "Spotify"} << 1
        << QVariantList{"Toutes", "Spotify"} << 0;
}

void SettingsPagesTest::pickersOfferWhatTheLibraryHolds()
{
    QFETCH(QStringList, linked);
    QFETCH(QString, favourite);
    QFETCH(QString, sidebarSetting);
    QFETCH(QVariantList, favourites);
    QFETCH(int, favouriteMarked);
    QFETCH(QVariantList, sidebarChoices);
    QFETCH(int, sidebarMarked);
    // The sidebar value goes in before the window exists, so the picker meets it as a setting left
    // from an earlier run.
    Defaults::standard().setValue(QStringLiteral("sidebarPlaylists"), sidebarSetting);
    PagesWindow window(linked);
    QVERIFY(window.ready());
    // An empty favourite leaves the session's preference as it is. Otherwise waitFor() runs the
    // event loop until the coroutine ends, so the page opens with the preference already set.
    if (!favourite.isEmpty())
        QCoro::waitFor(window.app->session()->setPreferredProvider(providerFromId(favourite)));
    QVERIFY(window.open(Route::Settings));
    QQuickItem *favouritePicker = window.item(QStringLiteral("favouritePicker"));
    QCOMPARE(labels(favouritePicker), favourites);
    QCOMPARE(favouritePicker->property("selectedIndex").toInt(), favouriteMarked);
    QQuickItem *sidebarPicker = window.item(QStringLiteral("sidebarPlaylistsPicker"));
    QCOMPARE(labels(sidebarPicker), sidebarChoices);
    QCOMPARE(sidebarPicker->property("selectedIndex").toInt(), sidebarMarked);
    // Showing a fallback must not rewrite the setting: in the last row the picker marks "Toutes"
    // while "deezer" stays stored, ready for the day that service is linked again.
    QCOMPARE(Defaults::standard().value(QStringLiteral("sidebarPlaylists")), QJsonValue(sidebarSetting));
}

// Covers the button with nothing linked, then through one complete sync with two services linked.
void SettingsPagesTest::syncAllFollowsTheSession()
{
    {
        PagesWindow window;
        QVERIFY(window.ready());
        QVERIFY(window.open(Route::Settings));
        QVERIFY(window.itemWithText(QStringLiteral("Aucun service lié pour l'instant.")));
        QVERIFY(!window.item(QStringLiteral("syncAllButton"))->isEnabled());
    }
    PagesWindow window({QStringLiteral("spotify"), QStringLiteral("deezer")});
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Settings));
    QVERIFY(!window.itemWithText(QStringLiteral("Aucun service lié pour l'instant.")));
    // The reply is held back so that the "Synchronisation…" state lasts long enough for polling to
    // catch it.
    window.world.standin.delay(QStringLiteral("backend"), "POST", "/api/mobile/sync", 600, 1);
    // Empties the request log, so that the count at the end covers only what the click sends and
    // not a sync made while the window was starting.
    window.world.standin.clearRequests();
    QQuickItem *button = window.item(QStringLiteral("syncAllButton"));
    QVERIFY(window.click(button));
    QVERIFY(eventually([&] { return button->property("text").toString() == QStringLiteral("Synchronisation…"); }));
    // Disabled while the request is running, so a second click can't start another sync.
    QVERIFY(!button->isEnabled());
    QVERIFY(eventually([&] { return button->property("text").toString() == QStringLiteral("Synchroniser"); }));
    QVERIFY(button->isEnabled());
    // Exactly one request for two linked services: the button asks for a single sync, not one per
    // service.
    QCOMPARE(window.world.requests(QStringLiteral("backend"), "POST", "/api/mobile/sync").size(), 1);
}

// Follows the banner through one run of the app: absent, shown for 2.4.0, kept while the prompt
// opens and closes, renamed for 2.5.0, then dismissed for good although 2.6.0 turns up.
void SettingsPagesTest::updateBannerUntilLater()
{
    PagesWindow window({QStringLiteral("spotify")});
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Settings));
    QQuickItem *slot = window.item(QStringLiteral("updateBannerSlot"));
    // With no update known the slot takes no room, so the rest of the page is not pushed down by
    // an empty space.
    QCOMPARE(slot->height(), 0.0);

    // A check of its own (at launch) brings the banner; it opens no window.
    window.world.standin.setSettings(QJsonObject{{"appcastVersion", "2.4.0"}});
    window.app->updater()->controller()->checkInBackground();
    QVERIFY(eventually([&] { return window.item(QStringLiteral("updateBannerText")) != nullptr; }));
    QCOMPARE(window.item(QStringLiteral("updateBannerText"))->property("text").toString(),
             QStringLiteral("Orbel 2.4.0 est prête : « Mettre à jour » la télécharge dans ton dossier de téléchargements."));
    QVERIFY(!window.app->updater()->prompt()->shown());
    // Clicked once the banner has slid into place: a click meant for a button still moving may
    // land on its neighbour.
    QQuickItem *bannerLoader = slot->childItems().value(0);
    QVERIFY(bannerLoader);
    // Both conditions mark the end of the slide: full opacity, and a slot as high as the banner
    // plus 24. A banner 60 high, for example, has settled once the slot reaches 84.
    QVERIFY(eventually([&] {
        return bannerLoader->opacity() == 1.0 && slot->height() == 24 + bannerLoader->implicitHeight();
    }));

    // "Mettre à jour" opens the checker's window on the version found, and leaves the banner in
    // place; the window's "Plus tard" closes it.
    QVERIFY(window.click(QStringLiteral("updateNow")));
    // Opening the prompt does not count as dismissing the banner; only "Plus tard" in the banner
    // itself does, further down.
    QVERIFY(!window.app->updater()->dismissed());
    QVERIFY(eventually([&] { return window.app->updater()->prompt()->stage() == UpdatePrompt::Found; }));
    QVERIFY(eventually([&] { return window.item(QStringLiteral("updatePromptClose")) != nullptr; }));
    QVERIFY(window.click(QStringLiteral("updatePromptClose")));
    QVERIFY(!window.app->updater()->prompt()->shown());
    // Closing the prompt leaves both the known version and the banner in place, so the user can
    // come back to it.
    QVERIFY(window.app->updater()->hasAvailable() && slot->property("shown").toBool());

    // A newer release found while the banner shows: the banner names it.
    window.world.standin.setSettings(QJsonObject{{"appcastVersion", "2.5.0"}});
    // Every pass starts another check and then looks at the version known so far, so a pass that
    // comes before the answer is simply followed by another. available() can be dereferenced
    // because 2.4.0 has been found already.
    QVERIFY(eventually([&] {
        window.app->updater()->controller()->checkInBackground();
        return window.app->updater()->available()->version == QLatin1String("2.5.0");
    }));
    QCOMPARE(window.item(QStringLiteral("updateBannerText"))->property("text").toString(),
             QStringLiteral("Orbel 2.5.0 est prête : « Mettre à jour » la télécharge dans ton dossier de téléchargements."));

    QVERIFY(window.click(QStringLiteral("updateLater")));
    QVERIFY(window.app->updater()->dismissed());
    // The slot folds back to zero height, giving the page its room back.
    QVERIFY(eventually([&] { return slot->height() == 0; }));
    // A newer release found later in the run brings no banner back.
    window.world.standin.setSettings(QJsonObject{{"appcastVersion", "2.6.0"}});
    // The updater does learn of 2.6.0, which shows that the dismissal hides the banner and does
    // not stop the checks. Waiting for the new version also keeps the next check from passing
    // merely because nothing had arrived yet.
    QVERIFY(eventually([&] {
        window.app->updater()->controller()->checkInBackground();
        return window.app->updater()->available()->version == QLatin1String("2.6.0");
    }));
    QVERIFY(!slot->property("shown").toBool());
}

// Takes the update from the banner to a finished file on disk, checking the prompt's texts and
// buttons at each stage.
void SettingsPagesTest::updateNowLeadsToTheDownload()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The download goes to the Downloads folder under HOME, so HOME is replaced for this test to
    // keep the file out of the user's own folder.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    // QVERIFY returns from the function when it fails, so the guard restores HOME on every way
    // out. It is declared after the temporary folder and before the window: the window is
    // destroyed first, then HOME comes back, then the folder is deleted.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });

    PagesWindow window({QStringLiteral("spotify")});
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Settings));
    window.world.standin.setSettings(QJsonObject{{"appcastVersion", "2.4.0"}, {"appcastNotes", "Nouveau : les paroles.\n<b>Corrections</b>."}});
    window.app->updater()->controller()->checkInBackground();
    QVERIFY(eventually([&] { return window.item(QStringLiteral("updateNow")) != nullptr; }));
    QTest::qWait(400);   // the banner sliding in

    QVERIFY(window.click(QStringLiteral("updateNow")));
    // The title is looked up again on each pass and tested for null first, because the prompt's
    // items may not exist yet when polling starts.
    QVERIFY(eventually([&] {
        QQuickItem *title = window.item(QStringLiteral("updatePromptTitle"));
        return title && title->isVisible() && title->property("text").toString() == QLatin1String("Orbel 2.4.0 est disponible");
    }));
    // The notes as the feed gives them, tags and all: plain text.
    QQuickItem *notes = window.item(QStringLiteral("updatePromptNotes"));
    QCOMPARE(notes->property("text").toString(), QStringLiteral("Nouveau : les paroles.\n<b>Corrections</b>."));
    // With another text format the "<b>" in the feed's notes could be rendered as markup instead
    // of being shown as written.
    QCOMPARE(notes->property("textFormat").toInt(), int(Qt::PlainText));
    QQuickItem *main = window.item(QStringLiteral("updatePromptMain"));
    QCOMPARE(main->property("text").toString(), QStringLiteral("Télécharger"));

    QVERIFY(window.click(main));
    QVERIFY(eventually([&] { return window.app->updater()->prompt()->stage() == UpdatePrompt::Downloaded; }));
    // The expected name carries the version found, so 2.4.0 ends up as Orbel-2.4.0.tar.xz.
    const QString file = QDir(home.filePath(QStringLiteral("Downloads"))).filePath(QStringLiteral("Orbel-2.4.0.tar.xz"));
    // 1048576 bytes is 1024 × 1024. QFileInfo gives a size of 0 for a missing file, so this also
    // proves that the file is there.
    QCOMPARE(QFileInfo(file).size(), 1048576);
    // The stage may change before the window's text does, so the path is polled instead of read
    // once.
    QVERIFY(eventually([&] {
        return window.item(QStringLiteral("updatePromptFile"))->property("text").toString() == file;
    }));
    QCOMPARE(window.item(QStringLiteral("updatePromptTitle"))->property("text").toString(),
             QStringLiteral("Orbel 2.4.0 est téléchargée"));
    // One way out: "OK" (beside "Ouvrir le dossier"), no "Fermer" doing the same.
    QVERIFY(!window.item(QStringLiteral("updatePromptClose"))->isVisible());
    QVERIFY(window.item(QStringLiteral("updatePromptShowFolder"))->isVisible());
    QCOMPARE(window.item(QStringLiteral("updatePromptMain"))->property("text").toString(), QStringLiteral("OK"));
    QVERIFY(window.click(QStringLiteral("updatePromptMain")));   // "OK"
    QVERIFY(!window.app->updater()->prompt()->shown());
}

void SettingsPagesTest::mirroringShowsWithTwoServices_data()
{
    QTest::addColumn<QStringList>("linked");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("one service") << QStringList{"spotify"} << QStringList();
    // The services are linked in the reverse of the expected order, so the test can tell the
    // providers' order from the order of linking.
    QTest::newRow("Spotify and Deezer") << QStringList{"deezer", "spotify"} << QStringList{"Spotify", "Deezer"};
}

// The section appears only when there are two services to keep in step; with one it stays hidden.
// With two, turning off a row has to reach the hosted table.
void SettingsPagesTest::mirroringShowsWithTwoServices()
{
    QFETCH(QStringList, linked);
    QFETCH(QStringList, rows);
    PagesWindow window(linked);
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Settings));
    QQuickItem *section = window.item(QStringLiteral("autoUpdateSection"));
    QObject *mirroring = section->property("mirroring").value<QObject *>();
    // Waits for the load to end before judging visibility. A section still loading could be hidden
    // for that reason alone, and the one-service row would pass without testing anything.
    QVERIFY(eventually([&] { return mirroring->property("loaded").toBool(); }));
    QCOMPARE(section->isVisible(), !rows.isEmpty());
    for (const QString &row : rows) {
        // The label is lower-cased to get the provider's id, so "Deezer" becomes "mirror_deezer".
        // The optional is dereferenced without a test, so a label must lower-case to a known id:
        // "Apple Music" would not, its id being "apple_music".
        QQuickItem *toggle = window.item(QStringLiteral("mirror_") + providerId(*providerFromId(row.toLower())));
        QVERIFY2(toggle && toggle->isVisible() && toggle->property("isOn").toBool(), qPrintable(row));
    }
    // With one service the hidden section was the whole check, and there is no pair of rows to
    // compare or click.
    if (rows.isEmpty())
        return;
    // Two services listed in the providers' order.
    QQuickItem *spotify = window.item(QStringLiteral("mirror_spotify"));
    QQuickItem *deezer = window.item(QStringLiteral("mirror_deezer"));
    // (once the column has placed the rows it just made)
    QVERIFY(eventually([&] { return spotify->mapToScene({0, 0}).y() < deezer->mapToScene({0, 0}).y(); }));
    QVERIFY(window.click(deezer));
    QVERIFY(eventually([&] { return !window.world.requests(QStringLiteral("hosted"), "PATCH", "/rest/v1/music_connections").isEmpty(); }));
    // Checked once the PATCH has gone out, so the switch must hold its new state and not fall back
    // after the request.
    QVERIFY(!deezer->property("isOn").toBool());
}

// The status is the server's answer to the erase request: 204 when the data is gone, 500 when it
// refuses.
void SettingsPagesTest::eraseFromTheRow_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("erased") << 204;
    QTest::newRow("refused") << 500;
}

// Goes through the confirmation twice, once cancelled and once accepted, then checks that this
// computer's files and session follow the server's answer.
void SettingsPagesTest::eraseFromTheRow()
{
    QFETCH(int, status);
    QTemporaryDir home;
    // Set before the window is built, so the folders the erase deletes lie in the temporary folder
    // and not among the user's own data.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    // Gives the erase something to clear: its removal on success and its survival on refusal can
    // both be observed.
    Defaults::standard().setValue(QStringLiteral("onboardingFinished"), true);
    PagesWindow window({QStringLiteral("spotify")});
    QVERIFY(window.ready());
    const QString playerFolder = home.filePath(QStringLiteral("data/Pova"));
    const QString trackCache = window.app->playlistStore()->cacheFolder();
    // Both folders are created by hand, so that finding them gone later can only be the work of
    // the erase.
    QVERIFY(QDir().mkpath(playerFolder) && QDir().mkpath(trackCache));
    QVERIFY(window.open(Route::Settings));
    if (status != 204)
        window.world.standin.fault(QStringLiteral("backend"), "DELETE", "/api/device/data", status);

    QVERIFY(window.click(QStringLiteral("eraseButton")));
    QVERIFY(eventually([&] { return window.item(QStringLiteral("confirmButton")) && window.item(QStringLiteral("confirmButton"))->isVisible(); }));
    // "Annuler" first: nothing happens.
    QVERIFY(window.click(QStringLiteral("cancelButton")));
    QVERIFY(eventually([&] { return !window.item(QStringLiteral("eraseDataRow"))->property("confirming").toBool(); }));
    // The request log is the proof that cancelling sent nothing, whatever the row displays.
    QVERIFY(window.world.requests(QStringLiteral("backend"), "DELETE", "/api/device/data").isEmpty());

    QVERIFY(window.click(QStringLiteral("eraseButton")));
    QVERIFY(eventually([&] { return window.item(QStringLiteral("confirmButton"))->isVisible(); }));
    QVERIFY(window.click(QStringLiteral("confirmButton")));
    if (status == 204) {
        // Being signed out is awaited first and the folders are then checked at once, so they have
        // to be deleted by the time the session reports signedOut.
        QVERIFY(eventually([&] { return window.app->session()->state() == Session::State::signedOut; }));
        QVERIFY(!QFileInfo::exists(playerFolder));
        QVERIFY(!QFileInfo::exists(trackCache));
        // The welcome screen comes back once this computer signs in again.
        QVERIFY(eventually([] { return !Defaults::standard().contains(QStringLiteral("onboardingFinished")); }));
    } else {
        QVERIFY(eventually([&] { return window.itemWithText(QStringLiteral("La suppression a échoué : vérifie ta connexion et réessaie.")) != nullptr; }));
        // After a refusal nothing local may be lost: the session, both folders and the onboarding
        // flag are as before. Deleting them ahead of the server's answer would break this.
        QCOMPARE(window.app->session()->state(), Session::State::signedIn);
        QVERIFY(QFileInfo::exists(playerFolder) && QFileInfo::exists(trackCache));
        QVERIFY(Defaults::standard().value(QStringLiteral("onboardingFinished")).toBool());
        // The failure line stays through a cancelled confirmation.
        QVERIFY(window.click(QStringLiteral("eraseButton")));
        QVERIFY(eventually([&] { return window.item(QStringLiteral("cancelButton"))->isVisible(); }));
        QVERIFY(window.click(QStringLiteral("cancelButton")));
        // A fixed pause, because the check is that the message does not go away once the
        // confirmation closes.
        QTest::qWait(200);
        QVERIFY(window.itemWithText(QStringLiteral("La suppression a échoué : vérifie ta connexion et réessaie.")));
    }
    // The refused row ends with this key still stored, and it would otherwise carry over into the
    // tests that follow.
    Defaults::standard().remove(QStringLiteral("onboardingFinished"));
}

// One service is linked, so the page shows three kinds of row: linked, ready to link, and closed
// to new links.
void SettingsPagesTest::profileListsEveryService()
{
    PagesWindow window({QStringLiteral("spotify")}, QStringLiteral("Léa"));
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Profile));
    const QStringList order{"spotify", "apple_music", "deezer"};
    for (const QString &provider : order)
        QVERIFY2(window.item(QStringLiteral("serviceRow_") + provider), qPrintable(provider));
    // (once the column has placed the rows it just made)
    QVERIFY(eventually([&] {
        qreal above = -1;
        for (const QString &provider : order) {
            const qreal y = window.item(QStringLiteral("serviceRow_") + provider)->mapToScene({0, 0}).y();
            if (y <= above)
                return false;
            above = y;
        }
        return true;
    }));
    QQuickItem *deezer = window.item(QStringLiteral("serviceRow_deezer"));
    // The rows reuse the same object names for their buttons, so a search of the whole window
    // could return another service's. This one stays inside the given row and gives its first
    // match, or null.
    const auto inRow = [&](QQuickItem *row, const QString &name) {
        for (QQuickItem *child : row->findChildren<QQuickItem *>(name))
            return child;
        return static_cast<QQuickItem *>(nullptr);
    };
    // The buttons exist in every case and are only hidden, so the check is on visibility, not on
    // presence.
    QVERIFY(!inRow(deezer, QStringLiteral("linkButton"))->isVisible());
    QVERIFY(!inRow(deezer, QStringLiteral("syncButton"))->isVisible());
    QCOMPARE(inRow(deezer, QStringLiteral("statusLine"))->property("text").toString(),
             QStringLiteral("Deezer n'accepte pas de nouvelles connexions d'apps pour le moment."));
    QQuickItem *spotify = window.item(QStringLiteral("serviceRow_spotify"));
    QVERIFY(inRow(spotify, QStringLiteral("linkedBadge"))->isVisible());
    QVERIFY(inRow(spotify, QStringLiteral("unlinkButton"))->isVisible());
    QVERIFY(inRow(window.item(QStringLiteral("serviceRow_apple_music")), QStringLiteral("linkButton"))->isVisible());
}

// Save is offered only while the field differs from the stored name: disabled at first, enabled by
// the typing, disabled again after saving.
void SettingsPagesTest::profileSavesTheName()
{
    PagesWindow window({}, QStringLiteral("Léa"));
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Profile));
    QQuickItem *field = window.item(QStringLiteral("firstNameField"));
    QQuickItem *save = window.item(QStringLiteral("saveNameButton"));
    QCOMPARE(field->property("text").toString(), QStringLiteral("Léa"));
    QVERIFY(!save->isEnabled());
    QVERIFY(window.click(field));
    // Ctrl+A selects "Léa" so that the typed text replaces it instead of being inserted. The click
    // just before gives the field the keyboard focus this needs.
    QTest::keyClick(window.view.get(), Qt::Key_A, Qt::ControlModifier);
    // The spaces are deliberate: "  Zoé " has to come out as "Zoé", both in the field and in the
    // stored profile.
    window.typeText(QStringLiteral("  Zoé "));
    QVERIFY(save->isEnabled());
    QVERIFY(window.click(save));
    QVERIFY(eventually([&] { return window.item(QStringLiteral("savedTick")) != nullptr; }));
    QVERIFY(!save->isEnabled());
    QCOMPARE(field->property("text").toString(), QStringLiteral("Zoé"));
    QCOMPARE(window.world.standin.rows(QStringLiteral("profiles"), window.user.id).first()[QStringLiteral("display_name")].toString(),
             QStringLiteral("Zoé"));
}

// A status of 0 means that no fault is set and the request gets its normal answer; any other value
// is what the sync endpoint returns.
void SettingsPagesTest::rowSyncTellsTheOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("accepted") << 0 << "Spotify est synchronisé" << "checkmark.circle.fill";
    QTest::newRow("refused") << 500 << "La synchronisation a échoué, réessaie." << "exclamationmark.triangle.fill";
}

// The outcome is told in a toast, whose text and symbol both differ between success and failure,
// so a failed sync can't look like a finished one.
void SettingsPagesTest::rowSyncTellsTheOutcome()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, symbol);
    PagesWindow window({QStringLiteral("spotify")});
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Profile));
    if (status)
        window.world.standin.fault(QStringLiteral("backend"), "POST", "/api/mobile/sync", status);
    QQuickItem *row = window.item(QStringLiteral("serviceRow_spotify"));
    // Searched within the Spotify row, since other rows have a "syncButton" too.
    QQuickItem *sync = row->findChild<QQuickItem *>(QStringLiteral("syncButton"));
    QVERIFY(window.click(sync));
    Toaster *toaster = window.app->toaster();
    QVERIFY(eventually([&] { return toaster->count() > 0; }));
    QCOMPARE(toaster->toasts().first().message, message);
    QCOMPARE(toaster->toasts().first().symbol, symbol);
}

// Cancels once, then confirms, checking after each what reached the hosted table.
void SettingsPagesTest::rowUnlinksAfterConfirmation()
{
    PagesWindow window({QStringLiteral("spotify")});
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Profile));
    QQuickItem *row = window.item(QStringLiteral("serviceRow_spotify"));
    QQuickItem *unlink = row->findChild<QQuickItem *>(QStringLiteral("unlinkButton"));
    QVERIFY(window.click(unlink));
    QVERIFY(eventually([&] { return window.itemWithText(QStringLiteral("Délier Spotify ?")) != nullptr; }));
    QVERIFY(window.click(QStringLiteral("cancelButton")));
    // The pause gives an unwanted DELETE time to arrive before the log is found empty.
    QTest::qWait(200);
    QVERIFY(window.world.requests(QStringLiteral("hosted"), "DELETE", "/rest/v1/music_connections").isEmpty());
    QVERIFY(window.click(unlink));
    QVERIFY(eventually([&] { return window.item(QStringLiteral("confirmButton"))->isVisible(); }));
    QVERIFY(window.click(QStringLiteral("confirmButton")));
    // The row pointer taken before the unlinking is still in use here, so the page has to update
    // the row in place and not rebuild it.
    QVERIFY(eventually([&] { return row->findChild<QQuickItem *>(QStringLiteral("linkButton"))->isVisible(); }));
    QCOMPARE(row->findChild<QQuickItem *>(QStringLiteral("statusLine"))->property("text").toString(), QStringLiteral("Non lié"));
    QVERIFY(window.world.standin.rows(QStringLiteral("music_connections"), window.user.id).isEmpty());
}

// The banner mirrors the session's linkOutcome(): it appears when an outcome is set, and leaving
// the page clears that outcome so the banner doesn't come back on return.
void SettingsPagesTest::linkOutcomeBannerUntilThePageLeaves()
{
    PagesWindow window({QStringLiteral("spotify")});
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Profile));
    QQuickItem *banner = window.item(QStringLiteral("linkOutcomeBanner"));
    QCOMPARE(banner->opacity(), 0.0);
    // The outcome of a link attempt shows in the banner: green when linked, else grey.
    window.app->session()->handle(QUrl(QStringLiteral("pova://linked?nonce=n&service=spotify&status=connected")));
    QCOMPARE(window.app->session()->linkOutcome(), std::nullopt);   // no attempt pending: ignored
    // Apple Music linked by a user who allowed it (the web sign-in has tests of its own).
    struct Allowing : AppleMusicAccess {
        // Both steps answer at once, authorisation then token, so the linking runs to its end with
        // no dialog and no Apple service.
        QCoro::Task<Authorization> requestAuthorization() override { co_return Authorization::authorized; }
        QCoro::Task<QString> userToken(QString) override { co_return QStringLiteral("music-user-token"); }
    };
    window.app->session()->setAppleMusicAccess(std::make_shared<Allowing>());
    // Runs the event loop until the linking has finished, which is why the outcome can be read on
    // the next line without polling.
    QCoro::waitFor(window.app->session()->linkAppleMusic());
    QVERIFY(window.app->session()->linkOutcome().has_value());
    QCOMPARE(window.app->session()->linkOutcome()->outcome, QStringLiteral("connected"));
    QVERIFY(eventually([&] { return banner->opacity() == 1.0; }));
    // The expected text comes from the same function the app offers, so this checks which message
    // was chosen for the outcome and service, not its wording.
    QCOMPARE(window.item(QStringLiteral("linkOutcomeText"))->property("text").toString(),
             linkOutcomeMessage(QStringLiteral("connected"), MusicProvider::appleMusic));
    QCOMPARE(banner->property("color").value<QColor>(), QColor(QStringLiteral("#DCFCE7")));

    QVERIFY(window.open(Route::Settings));
    // The outcome is cleared in the session itself, not just hidden by the page, and it is gone as
    // soon as the other page is open.
    QCOMPARE(window.app->session()->linkOutcome(), std::nullopt);
    QVERIFY(window.open(Route::Profile));
    // Looked up again instead of reusing the earlier pointer, because the page that held that item
    // has been left.
    QCOMPARE(window.item(QStringLiteral("linkOutcomeBanner"))->opacity(), 0.0);
}

// The scheme and language columns come from the shared helper, which checkAnswersInItsWindow()
// uses as well, so both sets of images cover the same combinations.
void SettingsPagesTest::screenshots_data()
{
    addSchemeAndLanguageRows();
}

// PNGs of both pages for people to look at (build/artifacts/screenshots/).
void SettingsPagesTest::screenshots()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    // Theme and language are stored before the window is built, so the pages are created in the
    // look they are pictured in.
    Defaults::standard().setValue(QStringLiteral("theme"), scheme);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    PagesWindow window({QStringLiteral("spotify"), QStringLiteral("deezer")}, QStringLiteral("Léa"));
    QVERIFY(window.ready());
    window.world.standin.setSettings(QJsonObject{{"appcastVersion", "2.4.0"}});
    window.app->updater()->controller()->checkInBackground();
    // Both pages are pictured only once the update is known, so that the settings image includes
    // the banner.
    QVERIFY(eventually([&] { return window.app->updater()->hasAvailable(); }));

    for (const Route::Kind kind : {Route::Settings, Route::Profile}) {
        QVERIFY(window.open(kind));
        QTest::qWait(1200);   // the mirroring load, the banner, the avatars
        const QString name = kind == Route::Settings ? QStringLiteral("settings") : QStringLiteral("profile");
        // Builds names such as settings-dark-fr.png, one per page and combination, so that no row
        // overwrites another's image.
        const QString file = screenshotFolder() + QStringLiteral("/%1-%2-%3.png").arg(name, scheme, language);
        QVERIFY(window.grab(file));
        // Read back from the disk, which proves that a complete image was written, not just that
        // grab() reported success.
        const QImage image(file);
        QVERIFY(!image.isNull());
        // Samples a point 4 pixels in from the bottom left corner, where the page's background
        // should show. An empty answer is a pass; otherwise the text returned becomes the failure
        // message.
        const QString corner = notCanvas(image, QPoint(4, image.height() - 4), scheme);
        QVERIFY2(corner.isEmpty(), qPrintable(corner));
    }
}

void SettingsPagesTest::checkAnswersInItsWindow_data()
{
    addSchemeAndLanguageRows();
}

// "Vérifier" always ends in the checker's window: the version found, up to date, or the failure
// with its cause. PNGs of the three for people to look at.
void SettingsPagesTest::checkAnswersInItsWindow()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    Defaults::standard().setValue(QStringLiteral("theme"), scheme);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    const bool english = language == QLatin1String("en");
    PagesWindow window({QStringLiteral("spotify")}, QStringLiteral("Léa"));
    QVERIFY(window.ready());
    QVERIFY(window.open(Route::Settings));
    QTest::qWait(600);   // the page settling

    // One round of the check: what the feed serves, and the title, message and main button
    // expected in return. A feedStatus of 0 leaves the feed working; any other value is the error
    // it answers with.
    struct Answer
    {
        QString name;
        QString appcastVersion;
        int feedStatus;
        QString title;
        QString message;
        QString mainButton;
        int appcastLength = 1048576;   // 0: the feed gives none
    };
    // Asked of the app instead of written out, so the "up to date" round offers exactly the
    // running version and stays valid when that number changes.
    const QString current = window.app->updater()->currentVersion();
    const QList<Answer> answers = {
        {QStringLiteral("update-found"), QStringLiteral("2.4.0"), 0,
         english ? QStringLiteral("Orbel 2.4.0 is available") : QStringLiteral("Orbel 2.4.0 est disponible"),
         english ? QStringLiteral("You have version %1. Download the new one, then install it as usual.").arg(current)
                 : QStringLiteral("Tu as la version %1. Télécharge la nouvelle, puis installe-la comme d'habitude.").arg(current),
         english ? QStringLiteral("Download") : QStringLiteral("Télécharger")},
        {QStringLiteral("update-none"), current, 0,
         english ? QStringLiteral("Orbel is up to date") : QStringLiteral("Orbel est à jour"),
         english ? QStringLiteral("You have the latest version, %1.").arg(current)
                 : QStringLiteral("Tu as la dernière version, %1.").arg(current),
         QStringLiteral("OK")},
        {QStringLiteral("update-failed"), QStringLiteral("2.4.0"), 503,
         english ? QStringLiteral("The update check failed") : QStringLiteral("La recherche de mises à jour a échoué"),
         english ? QStringLiteral("The list of versions can't be read right now. Try again later.")
                 : QStringLiteral("La liste des versions est illisible pour le moment. Réessaie plus tard."),
         english ? QStringLiteral("Try again") : QStringLiteral("Réessayer")},
        // Not offered: the window says why and leads to the release's page.
        {QStringLiteral("update-found-no-length"), QStringLiteral("2.4.0"), 0,
         english ? QStringLiteral("Orbel 2.4.0 is available") : QStringLiteral("Orbel 2.4.0 est disponible"),
         english ? QStringLiteral("This version does not state its file's size: Orbel could not check that it arrives whole, so it does not download it.")
                 : QStringLiteral("Cette version n'annonce pas la taille de son fichier : Orbel ne pourrait pas vérifier qu'il arrive entier, il ne le télécharge donc pas."),
         english ? QStringLiteral("See the release page") : QStringLiteral("Voir la page de la version"), 0},
    };
    for (const Answer &answer : answers) {
        // Without this the 503 of the third round would still be in force in the fourth, which
        // expects the feed to answer.
        window.world.standin.clearFaults();
        window.world.standin.setSettings(QJsonObject{{"appcastVersion", answer.appcastVersion},
                                                     {"appcastLength", answer.appcastLength}});
        if (answer.feedStatus)
            window.world.standin.fault(QStringLiteral("backend"), "GET", "/appcast.xml", answer.feedStatus, "busy");
        QVERIFY(window.click(QStringLiteral("checkUpdatesButton")));
        // Declared outside the lambda so that the failure message can use it too: the title
        // actually shown if there is one, else the name of the round.
        QQuickItem *title = nullptr;
        QVERIFY2(eventually([&] {
            title = window.item(QStringLiteral("updatePromptTitle"));
            return title && title->isVisible() && title->property("text").toString() == answer.title;
        }), qPrintable(title ? title->property("text").toString() : answer.name));
        QCOMPARE(window.item(QStringLiteral("updatePromptMessage"))->property("text").toString(), answer.message);
        QQuickItem *main = window.item(QStringLiteral("updatePromptMain"));
        QCOMPARE(main->property("text").toString(), answer.mainButton);
        QVERIFY(main->isVisible());
        QTest::qWait(300);   // the dimming fading in

        // The window and what is around it.
        QQuickItem *box = window.item(QStringLiteral("updatePromptBox"));
        QVERIFY(box);
        // Widens the box by 120 on the left and right and by 90 above and below, so the image also
        // shows the dimmed page. A box of 400 by 200 gives an image area of 640 by 380.
        const QRectF shown = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).adjusted(-120, -90, 120, 90);
        const QImage image = window.view->grabWindow().copy(shown.toRect());
        QVERIFY(!image.isNull());
        QVERIFY(image.save(screenshotFile(answer.name, scheme, language)));

        // The main button closes the prompt only when it reads "OK". In the other rounds it would
        // download, check again or lead to the release page, so those are closed with the separate
        // close button.
        QVERIFY(window.click(answer.mainButton == QLatin1String("OK") ? QStringLiteral("updatePromptMain")
                                                                       : QStringLiteral("updatePromptClose")));
        // The prompt must be gone before the next round, or the next title check could be reading
        // the window left from this one.
        QVERIFY(eventually([&] { return !window.app->updater()->prompt()->shown(); }));
    }
}

// Supplies main() with the application object the windows need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SettingsPagesTest)
#include "tst_SettingsPages.moc"
