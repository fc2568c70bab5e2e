// The real application against orbel-standin: the main window it reaches, driven and read through
// the app's automation channel, and the accessibility tree a screen reader gets from it.
#include "common/AppFixture.h"
#include "common/ScreenReader.h"

#include "common/BuildPaths.h"
#include "common/Screenshots.h"
#include "design/Format.h"
#include "playback/NowPlaying.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The title of the first playlist of the signed-in user's library, as the sidebar lists it.
QString firstPlaylistTitle(const Standin &standin)
{
    QJsonArray rows = standin.rows(QStringLiteral("library_items"));
    QList<QJsonObject> playlists;
    for (const QJsonValue &row : rows) {
        if (row.toObject().value("kind").toString() == QLatin1String("playlist"))
            playlists.append(row.toObject());
    }
    std::sort(playlists.begin(), playlists.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("position").toInt() < b.value("position").toInt();
    });
    return playlists.isEmpty() ? QString() : playlists.first().value("title").toString();
}

// The desktop widget's host program beside a running app: on the app's session bus, reading the
// snapshot the app stores in its configuration folder, on a French desktop (the host follows the
// desktop's language, the app here its setting), ended with the test.
std::unique_ptr<QProcess, void (*)(QProcess *)> startWidgetHost(AppRun &app, const QString &busAddress)
{
    std::unique_ptr<QProcess, void (*)(QProcess *)> host(new QProcess, [](QProcess *process) {
        process->kill();
        process->waitForFinished(5000);
        delete process;
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), app.configFolder());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), app.dataFolder() + QStringLiteral("/widget-cache"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr_FR"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
    host->setProcessEnvironment(environment);
    host->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host->start(BuildPaths::buildDir() + QStringLiteral("/bin/orbel-widget-host"),
                {QStringLiteral("--placement"), QStringLiteral("desk"), QStringLiteral("--size"), QStringLiteral("large")});
    return host;
}

// The title of the snapshot the app last stored for the widget; empty when there is none.
QString storedWidgetTitle(const AppRun &app)
{
    QFile file(app.configFolder() + QLatin1Char('/') + QLatin1String(NowPlaying::suite) + QStringLiteral("/defaults.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject store = QJsonDocument::fromJson(file.readAll()).object();
    const std::optional<NowPlaying> snapshot = NowPlaying::decodeText(store.value(QLatin1String(NowPlaying::key)).toString());
    return snapshot ? snapshot->title : QString();
}

// Whether the app's route comes to read `route` within a few seconds.
bool routeBecomes(AppRun &app, const QByteArray &route)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (app.route() == route)
            return true;
        QTest::qWait(100);
    }
    qWarning("route: %s", app.route().constData());
    return false;
}

// Whether the app's route still reads `route` a moment later: a press that was turned down
// changes nothing, so give a wrong one the time to act.
bool routeStays(AppRun &app, const QByteArray &route)
{
    QTest::qWait(700);
    const QByteArray now = app.route();
    if (now != route)
        qWarning("route: %s", now.constData());
    return now == route;
}

} // namespace

class MainWindowTest : public AppFixture
{
    Q_OBJECT

public:
    // A new device's user has Spotify linked and synced, so the sidebar lists its playlists.
    MainWindowTest()
        : AppFixture(QJsonObject{{"newDeviceProviders", QJsonArray{"spotify"}}})
    {
    }

private slots:
    void sidebarPlaylistOpensItsPageAndHistoryKeyGoesBack();
    void screenReadersReachEveryView_data();
    void screenReadersReachEveryView();
    void screenReaderPressActsAsAClick();
    void screenReaderReachesPointerOnlyControls();
    void screenReaderPressStopsWhereAClickDoes();
    void keyboardGoesBackWhereItWas();
    void tabLandsOnlyOnWhatShows_data();
    void tabLandsOnlyOnWhatShows();
    void toolTipsLeaveTheMenusTheirButtonsOpen();
    void screenshots_data();
    void screenshots();
    void smallestWindowScreenshots_data();
    void smallestWindowScreenshots();
};

void MainWindowTest::sidebarPlaylistOpensItsPageAndHistoryKeyGoesBack()
{
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));
    QVERIFY(!app.waitFor("main-frame", 30000).isEmpty());
    QCOMPARE(app.route(), QByteArray("route Listen|Écouter"));

    QVERIFY(app.clickWhenShown("playlistRow"));
    const QString title = firstPlaylistTitle(standin());
    QVERIFY(!title.isEmpty());
    QCOMPARE(QString::fromUtf8(app.route()), QStringLiteral("route Collection|Playlists|") + title);

    app.send("key Ctrl+[");
    QCOMPARE(app.waitFor("key", 5000), QByteArray("keyed"));
    QCOMPARE(app.route(), QByteArray("route Listen|Écouter"));
    app.send("key Ctrl+]");
    QCOMPARE(app.waitFor("key", 5000), QByteArray("keyed"));
    QVERIFY(app.route().startsWith("route Collection|"));
}

void MainWindowTest::screenReadersReachEveryView_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("offline")
        << "offline"
        << QStringList{"Orbel n'arrive pas à joindre ses serveurs.", "Vérifie ta connexion à Internet.", "Réessayer"};
    QTest::newRow("main") << "main"
                          << QStringList{"Orbel", "Rechercher", "Écouter", "Explorer", "Bibliothèque",
                                         "Ajouts récents", "Artistes", "Albums", "Morceaux", "Playlists",
                                         "Réglages", "Comptes liés"};
}

// Each row, button and meaningful text is in the desktop's accessibility tree with its text.
void MainWindowTest::screenReadersReachEveryView()
{
    QFETCH(QString, view);
    QFETCH(QStringList, names);
    if (view == QLatin1String("offline"))
        standin().fault("backend", "POST", "/api/device/session", 500);
    QTemporaryDir scratch;
    const QString addressFile = scratch.filePath(QStringLiteral("bus-address"));
    AppRun app(standin(), mainWindowSettings(),
               {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"), QStringLiteral("ORBEL_BUS_ADDRESS_FILE=") + addressFile});
    QVERIFY(app.reaches(view.toUtf8()));
    if (view == QLatin1String("main")) {
        // The playlists too, once the library is in.
        QVERIFY(app.libraryLoaded());
        names.append(firstPlaylistTitle(standin()));
    }
    QFile file(addressFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString address = QString::fromUtf8(file.readAll());

    const QStringList missing = ScreenReader(address).missing(names);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
}

// What a screen reader's activate key does (AT-SPI's "Press", or "Toggle" for a switch) acts on
// each kind of control exactly as a click: a sidebar row, a track menu button and its entry, a
// chip, the panel's play button and its lyrics button, a switch of the settings.
void MainWindowTest::screenReaderPressActsAsAClick()
{
    QTemporaryDir scratch;
    const QString addressFile = scratch.filePath(QStringLiteral("bus-address"));
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}, {"language", "fr"}},
               {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"), QStringLiteral("ORBEL_BUS_ADDRESS_FILE=") + addressFile,
                QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    QFile file(addressFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString address = QString::fromUtf8(file.readAll());

    const ScreenReader reader(address);
    const auto routeBecomes = [&](const std::function<bool(const QString &)> &wanted) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (wanted(QString::fromUtf8(app.route())))
                return true;
            QTest::qWait(100);
        }
        qWarning("route: %s", app.route().constData());
        return false;
    };

    // A sidebar row: the library's first playlist opens its page.
    const QString playlist = firstPlaylistTitle(standin());
    QVERIFY(reader.act(playlist, QStringLiteral("push button")));
    const QString playlistRoute = QStringLiteral("route Collection|Playlists|") + playlist;
    QVERIFY(routeBecomes([&](const QString &route) { return route == playlistRoute; }));

    // A track row's menu button, then an entry of its menu: the album's page opens.
    const QString menuButton = reader.firstNamed([](const AtspiNode &node) {
        return node.role == QLatin1String("push button") && node.name.startsWith(QLatin1String("Actions pour "));
    });
    QVERIFY(!menuButton.isEmpty());
    QVERIFY(reader.act(menuButton, QStringLiteral("push button")));
    QVERIFY(reader.act(QStringLiteral("Voir l'album"), QString()));
    QVERIFY(routeBecomes([&](const QString &route) {
        return route.startsWith(QLatin1String("route Collection|")) && route != playlistRoute;
    }));

    // Something plays (started with a click), then the sidebar's "Explorer" row: on that page the
    // panel's play button is the only "Pause".
    QVERIFY(app.clickWhenShown("number"));
    QVERIFY(app.waitShown("sourceBadge"));
    QVERIFY(reader.act(QStringLiteral("Explorer"), QStringLiteral("push button")));
    QVERIFY(routeBecomes([](const QString &route) { return route.startsWith(QLatin1String("route Explore")); }));

    // A chip: the first genre after "Tout" asks for that genre's charts (once the page has its
    // genres from the backend).
    const auto askedForExplore = [&] {
        const QList<RecordedRequest> requests = standin().requests(QStringLiteral("backend"));
        return std::any_of(requests.cbegin(), requests.cend(),
                           [](const RecordedRequest &request) { return request.path() == "/api/mobile/explore"; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(askedForExplore(), 10000);
    QTest::qWait(1500);
    bool afterAll = false;
    const QString genre = reader.firstNamed([&](const AtspiNode &node) {
        if (node.role != QLatin1String("push button"))
            return false;
        if (node.name == QLatin1String("Tout")) {
            afterAll = true;
            return false;
        }
        return afterAll;
    });
    QVERIFY(!genre.isEmpty());
    standin().clearRequests(QStringLiteral("backend"));
    QVERIFY(reader.act(genre, QStringLiteral("push button")));
    const auto askedForGenre = [&] {
        const QList<RecordedRequest> requests = standin().requests(QStringLiteral("backend"));
        return std::any_of(requests.cbegin(), requests.cend(), [](const RecordedRequest &request) {
            return request.path() == "/api/mobile/explore"
                && !request.queryItems().queryItemValue(QStringLiteral("genre")).isEmpty();
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(askedForGenre(), 10000);

    // The panel's "Pause" pauses: the button is "Lecture" again. "Paroles" opens the lyrics.
    const auto playButton = [](const AtspiNode &node) {
        return node.role == QLatin1String("push button") && node.name == QLatin1String("Lecture");
    };
    QString error;
    const QList<AtspiNode> playing = atspiTree(address, QStringLiteral("Orbel"), &error);
    QVERIFY2(std::none_of(playing.cbegin(), playing.cend(), playButton), qPrintable(error));
    QVERIFY(reader.act(QStringLiteral("Pause"), QStringLiteral("push button")));
    QVERIFY(!reader.firstNamed(playButton).isEmpty());
    QVERIFY(reader.act(QStringLiteral("Paroles"), QStringLiteral("push button")));
    bool lyrics = false;
    for (int attempt = 0; attempt < 50 && !lyrics; ++attempt) {
        for (const char *name : {"lyricsLines", "lyricsPlain", "lyricsSpinner", "lyricsUnavailable", "lyricsError"})
            lyrics = lyrics || app.shows(name);
        if (!lyrics)
            QTest::qWait(100);
    }
    QVERIFY2(lyrics, "the lyrics did not open");

    // A switch of the settings page flips, and the setting is written.
    app.send("key Ctrl+,");
    QCOMPARE(app.waitFor("key", 5000), QByteArray("keyed"));
    QVERIFY(routeBecomes([](const QString &route) { return route.startsWith(QLatin1String("route Settings")); }));
    // (One at the top of the page: a screen reader acts on what shows.)
    QVERIFY(!app.storedSettings().contains(QStringLiteral("reduceMotion")));
    QVERIFY(reader.act(QStringLiteral("Réduire les animations"), QString(), QStringLiteral("Toggle")));
    QTRY_COMPARE_WITH_TIMEOUT(app.storedSettings().value(QStringLiteral("reduceMotion")), QJsonValue(true), 10000);
}

// A screen reader through AT-SPI, in the real app and the real widget host beside it: a card's play
// button (hidden until the pointer comes) named after what it plays, the volume and position bars
// as sliders with their values and steps, the widget's play/pause, next and shuffle acting on the
// app, the menu bar's title opening its menu, a switch's state and the record style in use read as
// checked, a line of the full-screen lyrics that seeks, the full-screen scrubber's step, and the
// window's minimise button.
void MainWindowTest::screenReaderReachesPointerOnlyControls()
{
    // Reduced motion on from the start: a switch that starts on.
    QJsonObject settings = mainWindowSettings();
    settings.insert(QStringLiteral("reduceMotion"), true);
    AppRun app(standin(), settings,
               {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"), QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    const ScreenReader reader(app.busAddress(10000));

    // A card's play button, with no pointer over its card: it plays the card's list, and the
    // listen page stays (the card's page does not open).
    const QString play = reader.firstNamed([](const AtspiNode &node) {
        return node.role == QLatin1String("push button") && node.name.startsWith(QLatin1String("Lire "));
    });
    QVERIFY2(!play.isEmpty(), "no card play button named after what it plays");
    const QString title = play.mid(5);
    QVERIFY(reader.act(play, QStringLiteral("push button")));
    QVERIFY(app.waitShown("sourceBadge"));
    QVERIFY(!reader.firstNamed([&](const AtspiNode &node) { return node.name == QStringLiteral("Mettre en pause ") + title; })
                 .isEmpty());
    QCOMPARE(app.route(), QByteArray("route Listen|Écouter"));

    // The volume bar: a slider in per cent, which an increase moves 5 up.
    std::optional<AtspiDetails> volume = reader.read(QStringLiteral("Volume"), QStringLiteral("slider"));
    QVERIFY(volume);
    QVERIFY(volume->hasValue);
    QCOMPARE(volume->value, 70.0);
    QCOMPARE(volume->minimum, 0.0);
    QCOMPARE(volume->maximum, 100.0);
    QCOMPARE(volume->description, QStringLiteral("70 %"));
    QVERIFY2(volume->actions.contains(QStringLiteral("Increase")) && volume->actions.contains(QStringLiteral("Decrease")),
             qPrintable(volume->actions.join(' ')));
    QVERIFY(reader.act(QStringLiteral("Volume"), QStringLiteral("slider"), QStringLiteral("Increase")));
    volume = reader.read(QStringLiteral("Volume"), QStringLiteral("slider"));
    QVERIFY(volume);
    QCOMPARE(volume->value, 75.0);
    QCOMPARE(volume->description, QStringLiteral("75 %"));

    // The desktop widget, pressed as a screen reader does, pauses the app.
    const QString bus = app.busAddress(10000);
    const auto host = startWidgetHost(app, bus);
    QVERIFY(host->waitForStarted(10000));
    const ScreenReader widget(bus, QStringLiteral("orbel-widget-host"));
    const auto playing = [&app] {
        app.send("position");
        return app.waitFor("position ", 5000).endsWith(" 1");
    };
    QVERIFY(playing());
    QVERIFY(widget.act(QStringLiteral("Lecture / pause"), QStringLiteral("push button")));
    QTRY_VERIFY_WITH_TIMEOUT(!playing(), 10000);
    QVERIFY(!reader.firstNamed([](const AtspiNode &node) {
                      return node.name == QLatin1String("Lecture") && node.role == QLatin1String("push button");
                  }).isEmpty());

    // The position bar, paused so that it keeps still: seconds up to the track's length, as
    // text too, and an increase seeks 5 s on.
    std::optional<AtspiDetails> position = reader.read(QStringLiteral("Position"), QStringLiteral("slider"));
    QVERIFY(position);
    QVERIFY(position->hasValue);
    QVERIFY2(position->maximum > 10, qPrintable(QString::number(position->maximum)));
    QCOMPARE(position->minimum, 0.0);
    QCOMPARE(position->description, QStringLiteral("%1 sur %2").arg(Format::duration(position->value),
                                                                     Format::duration(position->maximum)));
    const double before = position->value;
    QVERIFY(reader.act(QStringLiteral("Position"), QStringLiteral("slider"), QStringLiteral("Increase")));
    position = reader.read(QStringLiteral("Position"), QStringLiteral("slider"));
    QVERIFY(position);
    QVERIFY2(qAbs(position->value - (before + 5)) < 0.01, qPrintable(QString::number(position->value)));

    // The settings, from the menu bar: its title opens its menu, whose entry opens the page. A
    // switch reads as checked while on, from the start.
    QVERIFY(reader.act(QStringLiteral("Orbel"), QStringLiteral("menu bar")));
    QVERIFY(app.waitValue("menuTitleApp", "open", "true"));
    QVERIFY(reader.act(QStringLiteral("Réglages…"), QStringLiteral("menu item")));
    QVERIFY(routeBecomes(app, "route Settings|Réglages"));
    const QString reduceMotion = QStringLiteral("Réduire les animations");
    std::optional<AtspiDetails> reduced = reader.read(reduceMotion, QStringLiteral("push button"));
    QVERIFY(reduced);
    QVERIFY(reduced->checked);
    QVERIFY(reader.act(reduceMotion, QStringLiteral("push button"), QStringLiteral("Toggle")));
    QTRY_COMPARE_WITH_TIMEOUT(app.storedSettings().value(QStringLiteral("reduceMotion")), QJsonValue(false), 10000);
    reduced = reader.read(reduceMotion, QStringLiteral("push button"));
    QVERIFY(reduced);
    QVERIFY(!reduced->checked);

    // The record styles: the one in use reads as checked, and a press moves the check to the
    // style pressed.
    std::optional<AtspiDetails> classic = reader.read(QStringLiteral("Classique"), QStringLiteral("radio button"));
    std::optional<AtspiDetails> zebra = reader.read(QStringLiteral("Zèbre"), QStringLiteral("radio button"));
    QVERIFY(classic && zebra);
    QVERIFY(classic->checked);
    QVERIFY(!zebra->checked);
    QVERIFY(reader.act(QStringLiteral("Zèbre"), QStringLiteral("radio button")));
    QTRY_COMPARE_WITH_TIMEOUT(app.storedSettings().value(QStringLiteral("vinyl")), QJsonValue("zebra"), 10000);
    classic = reader.read(QStringLiteral("Classique"), QStringLiteral("radio button"));
    zebra = reader.read(QStringLiteral("Zèbre"), QStringLiteral("radio button"));
    QVERIFY(classic && zebra);
    QVERIFY(!classic->checked);
    QVERIFY(zebra->checked);

    // Full-screen lyrics: a timed line seeks to its start, as a tap does.
    app.send("lyrics");
    QVERIFY(app.waitShown("lyricsRow3"));
    const QString line = app.text("lyricsRow3");
    QVERIFY(!line.isEmpty());
    QVERIFY(reader.act(line, QStringLiteral("push button")));
    // The line pressed is the first of that text the tree holds: its start is one of theirs.
    QTest::qWait(300);
    position = reader.read(QStringLiteral("Position"), QStringLiteral("slider"));
    QVERIFY(position);
    bool atALine = false;
    for (int row = 0; row < 40 && !atALine; ++row) {
        const QByteArray name = "lyricsRow" + QByteArray::number(row);
        if (app.text(name) != line)
            continue;
        app.send("value " + name + " modelData.start");
        const QByteArray start = app.waitFor("value", 5000).mid(6);
        atALine = qAbs(start.toDouble() - position->value) < 0.01;
    }
    QVERIFY2(atALine, qPrintable(QString::number(position->value)));

    // Once the pointer has rested and the controls have faded, the full-screen scrubber still
    // steps 5 s on, and the play button still plays: a screen reader moves no pointer.
    QVERIFY(app.waitValue("lyricsControls", "opacity", "0"));
    const double atLine = position->value;
    QVERIFY(reader.act(QStringLiteral("Position"), QStringLiteral("slider"), QStringLiteral("Increase")));
    position = reader.read(QStringLiteral("Position"), QStringLiteral("slider"));
    QVERIFY(position);
    QVERIFY2(qAbs(position->value - (atLine + 5)) < 0.01, qPrintable(QString::number(position->value)));
    QVERIFY(reader.act(QStringLiteral("Lecture"), QStringLiteral("push button")));
    QTRY_VERIFY_WITH_TIMEOUT(playing(), 10000);
    QVERIFY(reader.act(QStringLiteral("Pause"), QStringLiteral("push button")));
    QTRY_VERIFY_WITH_TIMEOUT(!playing(), 10000);

    // The widget's next and shuffle reach the app; its shuffle box reads the app's state.
    app.send("key Escape");
    QCOMPARE(app.waitFor("key", 5000), QByteArray("keyed"));
    const QString playedTitle = storedWidgetTitle(app);
    QVERIFY(!playedTitle.isEmpty());
    QVERIFY(widget.act(QStringLiteral("Titre suivant"), QStringLiteral("push button")));
    QTRY_VERIFY_WITH_TIMEOUT(!storedWidgetTitle(app).isEmpty() && storedWidgetTitle(app) != playedTitle, 10000);
    std::optional<AtspiDetails> shuffle = widget.read(QStringLiteral("Lecture aléatoire"), QStringLiteral("check box"));
    QVERIFY(shuffle);
    QVERIFY(!shuffle->checked);
    QVERIFY(widget.act(QStringLiteral("Lecture aléatoire"), QStringLiteral("check box"), QStringLiteral("Toggle")));
    QVERIFY(!reader.firstNamed([](const AtspiNode &node) { return node.name == QStringLiteral("Désactiver l'aléatoire"); })
                 .isEmpty());
    bool checked = false;
    for (int attempt = 0; attempt < 20 && !checked; ++attempt) {
        shuffle = widget.read(QStringLiteral("Lecture aléatoire"), QStringLiteral("check box"));
        checked = shuffle && shuffle->checked;
        if (!checked)
            QTest::qWait(250);
    }
    QVERIFY(checked);

    // The window's minimise button.
    QVERIFY(reader.act(QStringLiteral("Réduire"), QStringLiteral("push button")));
    QTRY_VERIFY_WITH_TIMEOUT((app.send("window"), app.waitFor("window", 5000).contains("minimized=1")), 10000);
}

// A screen reader's press acts only where a click would: not on what the sidebar's open menu,
// the add-track sheet or the playback failure alert covers, while the controls over them act,
// and where a click would, it does what the click does.
void MainWindowTest::screenReaderPressStopsWhereAClickDoes()
{
    // A window as tall as the screen, so that a playlist's last line ("Ajouter un titre") shows:
    // a screen reader acts on what shows.
    QJsonObject settings = mainWindowSettings();
    settings.insert(QStringLiteral("OrbelMainWindow"), QJsonObject{{"x", 0}, {"y", 0}, {"width", 1440}, {"height", 1200}});
    AppRun app(standin(), settings,
               {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"), QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    const ScreenReader reader(app.busAddress(10000));
    const QByteArray listen("route Listen|Écouter");
    QCOMPARE(app.route(), listen);
    const QString explore = QStringLiteral("Explorer");
    const QString button = QStringLiteral("push button");

    // The sidebar's menu is open: its rows are under the area that closes it.
    app.send("click sidebarMenuButton");
    QCOMPARE(app.waitFor("click", 5000), QByteArray("clicked"));
    QVERIFY(app.waitShown("sidebarMenuPanel"));
    QVERIFY(reader.act(explore, button));
    QVERIFY(routeStays(app, listen));
    QVERIFY(app.clickWhenShown("menuDismissArea"));
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("sidebarMenuPanel"), 5000);

    // The menu's own "Réglages" button, pressed while the menu is open, closes it as a click
    // there does, and opens it again.
    app.send("click sidebarMenuButton");
    QCOMPARE(app.waitFor("click", 5000), QByteArray("clicked"));
    QVERIFY(app.waitShown("sidebarMenuPanel"));
    QVERIFY(reader.act(QStringLiteral("Réglages"), button));
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("sidebarMenuPanel"), 5000);
    QCOMPARE(app.route(), listen);
    QVERIFY(reader.act(QStringLiteral("Réglages"), button));
    QVERIFY(app.waitShown("sidebarMenuPanel"));
    QVERIFY(app.clickWhenShown("menuDismissArea"));
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("sidebarMenuPanel"), 5000);

    // The add-track sheet of the library's first playlist (one of the user's own) is open.
    const QString playlist = firstPlaylistTitle(standin());
    QVERIFY(reader.act(playlist, button));
    const QByteArray playlistRoute = "route Collection|Playlists|" + playlist.toUtf8();
    QVERIFY(routeBecomes(app, playlistRoute));
    QVERIFY(reader.act(QStringLiteral("Ajouter un titre"), button));
    QVERIFY(app.waitShown("addTrackField"));
    QVERIFY(reader.act(explore, button));
    QVERIFY(routeStays(app, playlistRoute));
    QVERIFY(reader.act(QStringLiteral("Terminé"), button));
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("addTrackField"), 5000);
    QVERIFY(reader.act(QStringLiteral("Écouter"), button));
    QVERIFY(routeBecomes(app, listen));

    // A card's list cannot be fetched: the playback failure alert is up.
    standin().fault(QStringLiteral("backend"), "GET", "/api/mobile/tracks", 500);
    const QString play = reader.firstNamed([](const AtspiNode &node) {
        return node.role == QLatin1String("push button") && node.name.startsWith(QLatin1String("Lire "));
    });
    QVERIFY(!play.isEmpty());
    QVERIFY(reader.act(play, button));
    QVERIFY(app.waitShown("alertBox"));
    QVERIFY(reader.act(explore, button));
    QVERIFY(routeStays(app, listen));
    QVERIFY(reader.act(QStringLiteral("OK"), button));
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("alertBox"), 5000);
    QVERIFY(reader.act(explore, button));
    QVERIFY(routeBecomes(app, "route Explore|Explorer"));
}

// The sidebar's menu and the queue take the keyboard while they show, so that Escape closes them,
// and give it back when they close: a page's field keeps its caret. The queue holds back no
// window shortcut: Ctrl+K reaches the search field, and the queue closes.
void MainWindowTest::keyboardGoesBackWhereItWas()
{
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    const auto key = [&](const QByteArray &sequence) {
        app.send("key " + sequence);
        return app.waitFor("key", 5000) == "keyed";
    };

    // The profile page's first-name field holds the keyboard; the menu opened with the pointer
    // takes it, and gives it back when Escape or a click beside it closes the menu.
    QVERIFY(app.clickWhenShown("sidebarMenuButton"));
    QVERIFY(app.clickWhenShown("menuProfile"));
    QVERIFY(app.clickWhenShown("firstNameField"));
    QVERIFY(app.waitValue("firstNameField", "activeFocus", "true"));
    QVERIFY(app.clickWhenShown("sidebarMenuButton"));
    QVERIFY(app.waitShown("sidebarMenuPanel"));
    QVERIFY(app.waitValue("firstNameField", "activeFocus", "false"));
    QVERIFY(key("Escape"));
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("sidebarMenuPanel"), 5000);
    QVERIFY(app.waitValue("firstNameField", "activeFocus", "true"));
    QVERIFY(app.clickWhenShown("sidebarMenuButton"));
    QVERIFY(app.waitShown("sidebarMenuPanel"));
    QVERIFY(app.clickWhenShown("menuDismissArea"));
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("sidebarMenuPanel"), 5000);
    QVERIFY(app.waitValue("firstNameField", "activeFocus", "true"));

    // The queue: Escape closes it and the keyboard goes back to what held it (the button, which
    // takes it with the click, as the panel's buttons do).
    QVERIFY(app.clickWhenShown("queueButton"));
    QVERIFY(app.waitValue("queueContent", "activeFocus", "true"));
    QVERIFY(key("Escape"));
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("queueContent"), 5000);
    QVERIFY(app.waitValue("queueButton", "activeFocus", "true"));

    // Ctrl+K with the queue open: the search field takes the keyboard, and the queue closes.
    QVERIFY(app.clickWhenShown("queueButton"));
    QVERIFY(app.waitValue("queueContent", "activeFocus", "true"));
    QVERIFY(key("Ctrl+K"));
    QVERIFY(app.waitValue("sidebarSearchField", "activeFocus", "true"));
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("queueContent"), 5000);
    QCOMPARE(app.route(), QByteArray("route Profile|Comptes liés"));
    app.send("quit");
}

void MainWindowTest::tabLandsOnlyOnWhatShows_data()
{
    QTest::addColumn<QByteArray>("navRow");
    QTest::newRow("listen") << QByteArray("navListen");
    QTest::newRow("explore") << QByteArray("navExplore");
    QTest::newRow("recent") << QByteArray("navLibrary6");
}

// Tab through a page of cards: every stop the keyboard makes is seen by the person pressing it,
// the cards' play buttons (hidden until the pointer comes) included, and Space on one plays what
// it shows.
void MainWindowTest::tabLandsOnlyOnWhatShows()
{
    QFETCH(QByteArray, navRow);
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown(navRow));
    QVERIFY(app.waitShown("playButton"));
    const auto key = [&](const QByteArray &sequence) {
        app.send("key " + sequence);
        return app.waitFor("key", 5000) == "keyed";
    };
    // The item holding the keyboard, once it shows (a play button fades in as it takes it).
    const auto focus = [&] {
        QByteArray line;
        for (int attempt = 0; attempt < 20; ++attempt) {
            app.send("focus");
            line = app.waitFor("focus", 5000);
            if (line.endsWith("seen=1"))
                break;
            QTest::qWait(100);
        }
        return line;
    };

    int playButtons = 0;
    for (int stop = 1; stop <= 60 && playButtons < 2; ++stop) {
        QVERIFY(key("Tab"));
        const QByteArray line = focus();
        QVERIFY2(line.endsWith("seen=1"), qPrintable(QStringLiteral("Tab %1: %2").arg(stop).arg(QString::fromUtf8(line))));
        if (line.startsWith("focus playButton "))
            ++playButtons;
    }
    QVERIFY2(playButtons == 2, "Tab reached no card's play button");

    // Space on the play button that shows plays its card's list.
    QVERIFY(!app.shows("sourceBadge"));
    QVERIFY(key("Space"));
    QVERIFY(app.waitShown("sourceBadge"));
}

// A button's tip goes when the menu it opens shows, and does not come back while the menu shows,
// though the pointer stays on the button: a track row's menu button, a playlist page's "more"
// button and the queue's button.
void MainWindowTest::toolTipsLeaveTheMenusTheirButtonsOpen()
{
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("playlistRow"));
    QVERIFY(app.waitShown("trackMenuButton"));
    QTest::qWait(1000);   // the page settles

    const struct {
        QByteArray button;
        QByteArray menu;
    } buttons[] = {
        {"trackMenuButton", "trackMenuCard"},
        {"playlistMenuButton", "playlistMenuCard"},
        {"queueButton", "queueContent"},
    };
    for (const auto &button : buttons) {
        app.send("hover " + button.button);
        QCOMPARE(app.waitFor("hover", 5000), QByteArray("hovered"));
        QVERIFY2(app.waitShown("toolTipText"), button.button.constData());
        QVERIFY(app.clickWhenShown(button.button));
        QVERIFY2(app.waitShown(button.menu), button.menu.constData());
        for (int look = 0; look < 8; ++look) {
            QVERIFY2(!app.shows("toolTipText"), button.button.constData());
            QTest::qWait(200);
        }
        app.send("key Escape");
        QCOMPARE(app.waitFor("key", 5000), QByteArray("keyed"));
        QTRY_VERIFY_WITH_TIMEOUT(!app.shows(button.menu), 5000);
        // The pointer leaves for the next.
        app.send("hover sidebar");
        QCOMPARE(app.waitFor("hover", 5000), QByteArray("hovered"));
        QTRY_VERIFY_WITH_TIMEOUT(!app.shows("toolTipText"), 5000);
    }
    app.send("quit");
}

void MainWindowTest::screenshots_data()
{
    addSchemeAndLanguageRows();
}

// PNGs of the main window for people to look at (build/artifacts/screenshots/): the listen page,
// a playlist's page, and the same with the settings menu open over the sidebar.
void MainWindowTest::screenshots()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    AppRun app(standin(), mainWindowSettings(language), screenshotEnvironment(scheme));
    QVERIFY(app.reaches("main"));
    QVERIFY(app.clickWhenShown("navListen"));
    QVERIFY(app.libraryLoaded());

    const auto grab = [&](const QString &name) {
        const QString file = screenshotFile(name, scheme, language);
        const QImage image = app.grab(file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        // The sidebar's canvas of the appearance asked for, at its bottom left corner.
        const QString corner = notCanvas(image, QPoint(4, image.height() - 4), scheme);
        QVERIFY2(corner.isEmpty(), qPrintable(corner));
    };
    QTest::qWait(1500);   // covers fading in
    grab(QStringLiteral("main-listen"));
    QVERIFY(app.clickWhenShown("playlistRow"));
    QTest::qWait(1500);
    grab(QStringLiteral("main-playlist"));
    app.send("click sidebarMenuButton");
    QCOMPARE(app.waitFor("click", 5000), QByteArray("clicked"));
    QTest::qWait(600);
    grab(QStringLiteral("main-menu"));
}

void MainWindowTest::smallestWindowScreenshots_data()
{
    addSchemeAndLanguageRows();
}

// PNGs of the window at its smallest (1100 × 680) for people to look at: the listen page's
// greeting beside the cover, the liked songs' credits in their narrow column, a track menu and
// the queue opened from under the pointer (no tip over them), a switch of the settings turned
// on, and the add-track sheet of an empty playlist over the page it dims.
void MainWindowTest::smallestWindowScreenshots()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    // Every track list answers empty: the user's own first playlist shows only its add row.
    standin().fault(QStringLiteral("backend"), "GET", "/api/mobile/tracks", 200, R"({"tracks":[]})");
    QJsonObject settings = mainWindowSettings(language);
    settings.insert(QStringLiteral("OrbelMainWindow"),
                    QJsonObject{{"x", 0}, {"y", 0}, {"width", 1100}, {"height", 680}});
    AppRun app(standin(), settings, screenshotEnvironment(scheme));
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    const auto grab = [&](const QString &name) {
        const QString file = screenshotFile(name, scheme, language);
        const QImage image = app.grab(file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        QCOMPARE(image.size() / image.devicePixelRatio(), QSize(1100, 680));
    };
    // Away from the page, so that nothing there is hovered.
    const auto pointerAway = [&] {
        app.send("hover sidebar");
        QCOMPARE(app.waitFor("hover", 5000), QByteArray("hovered"));
    };

    QTest::qWait(1500);   // covers fading in
    grab(QStringLiteral("smallest-listen"));

    QVERIFY(app.clickWhenShown("navLibrary4"));   // the liked songs
    QTest::qWait(1500);
    pointerAway();
    grab(QStringLiteral("smallest-songs"));

    // Each menu opened from under the pointer after its tip has shown.
    const struct {
        QByteArray button;
        QByteArray menu;
        QString name;
    } menus[] = {
        {"trackMenuButton", "trackMenuCard", QStringLiteral("smallest-track-menu")},
        {"queueButton", "queueContent", QStringLiteral("smallest-queue")},
    };
    for (const auto &menu : menus) {
        app.send("hover " + menu.button);
        QCOMPARE(app.waitFor("hover", 5000), QByteArray("hovered"));
        QTest::qWait(1200);
        QVERIFY(app.clickWhenShown(menu.button));
        QVERIFY(app.waitShown(menu.menu));
        QTest::qWait(1200);
        grab(menu.name);
        app.send("key Escape");
        QCOMPARE(app.waitFor("key", 5000), QByteArray("keyed"));
        QTRY_VERIFY_WITH_TIMEOUT(!app.shows(menu.menu), 5000);
    }

    // The settings, with a switch on (motion is reduced for the run anyway).
    app.send("key Ctrl+,");
    QCOMPARE(app.waitFor("key", 5000), QByteArray("keyed"));
    QVERIFY(app.waitShown("settingsPage"));
    QVERIFY(app.clickWhenShown("reduceMotionSwitch"));
    pointerAway();
    QTest::qWait(800);
    grab(QStringLiteral("smallest-settings"));

    QVERIFY(app.clickWhenShown("playlistRow"));
    QVERIFY(app.clickWhenShown("addRow"));
    QVERIFY(app.waitShown("addTrackField"));
    QTest::qWait(1500);   // the genre tiles
    const QString file = screenshotFile(QStringLiteral("smallest-add-track"), scheme, language);
    const QImage sheet = app.grab(file);
    QVERIFY2(!sheet.isNull(), qPrintable(file));
    // What lies behind is dimmed: the sidebar's canvas is darker than it is.
    const QColor behind = sheet.pixelColor(4, sheet.height() - 4);
    const QColor canvas(scheme == QLatin1String("dark") ? "#141416" : "#f6f6f7");
    QVERIFY2(behind.lightness() <= canvas.lightness() - 8, qPrintable(behind.name()));
    // The sheet (520 points wide, centred) has an edge of its own: a line unlike both the dimmed
    // page outside it and its own surface inside.
    const int left = (1100 - 520) / 2;
    const auto apart = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) >= 24;
    };
    const QColor outside = sheet.pixelColor(left - 6, 340), edge = sheet.pixelColor(left, 340),
                 inside = sheet.pixelColor(left + 3, 340);
    QVERIFY2(apart(edge, outside) && apart(edge, inside),
             qPrintable(outside.name() + " | " + edge.name() + " | " + inside.name()));
    app.send("quit");
}

QTEST_GUILESS_MAIN(MainWindowTest)
#include "tst_MainWindow.moc"
