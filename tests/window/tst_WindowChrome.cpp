// The window's own chrome in the real application: the title strip along its top (the window
// buttons, the menus' titles, the head bar's controls under it) and the menus, driven through the
// window as a pointer does and through the desktop's accessibility bus as a screen reader does.
#include "common/AppFixture.h"
#include "common/ScreenReader.h"
#include "common/Screenshots.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRectF>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// Where a visible item of that name lies in the window; a null rectangle when none shows.
QRectF itemRect(AppRun &app, const QByteArray &objectName)
{
    app.send("rect " + objectName);
    const QList<QByteArray> words = app.waitFor("rect", 5000).split(' ');
    if (words.size() != 5 || words.first() != "rect")
        return {};
    return QRectF(words[1].toDouble(), words[2].toDouble(), words[3].toDouble(), words[4].toDouble());
}

// Clicks the item at the fractions `fx`, `fy` of its size, through the window.
bool clickAt(AppRun &app, const QByteArray &objectName, double fx, double fy)
{
    app.send("click " + objectName + ' ' + QByteArray::number(fx) + ' ' + QByteArray::number(fy));
    return app.waitFor("click", 15000) == "clicked";
}

QByteArray valueOf(AppRun &app, const QByteArray &objectName, const QByteArray &property)
{
    app.send("value " + objectName + ' ' + property);
    return app.waitFor("value", 5000);
}

bool routeBecomes(AppRun &app, const QByteArray &prefix)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (app.route().startsWith(prefix))
            return true;
        QTest::qWait(100);
    }
    qWarning("route: %s", app.route().constData());
    return false;
}

// WCAG's contrast ratio of two colours: 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The highest contrast between a pixel of `text` (a text's box in the picture) and the panel's
// colour beside it, just left of the box: its ink against its background.
double inkContrast(const QImage &image, const QRectF &text)
{
    const QColor panel = image.pixelColor(int(text.left()) - 3, int(text.center().y()));
    double best = 1;
    for (int y = int(text.top()); y < int(text.bottom()); ++y) {
        for (int x = int(text.left()); x < int(text.right()); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), panel));
    }
    return best;
}

// Presses a key (Qt's portable text: "F10", "Ctrl+K") in the window, as the keyboard does.
bool pressKey(AppRun &app, const QByteArray &sequence)
{
    app.send("key " + sequence);
    return app.waitFor("key", 10000) == "keyed";
}

// The accessibility bus address of a run started with `addressFile` in its environment.
QString busAddressOf(const QString &addressFile)
{
    QFile file(addressFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The stand-in's settings for a new device's user with Spotify linked and synced: a library to
// show.
QJsonObject withSpotify()
{
    return QJsonObject{{"newDeviceProviders", QJsonArray{"spotify"}}};
}

} // namespace

class WindowChromeTest : public AppFixture
{
    Q_OBJECT

private slots:
    void controlsUnderTheTitleStripTakeTheirClicks_data();
    void controlsUnderTheTitleStripTakeTheirClicks();
    void emptyStretchesOfTheStripMoveTheWindow_data();
    void emptyStretchesOfTheStripMoveTheWindow();
    void barAndToastsKeepTheirPressesFromTheList_data();
    void barAndToastsKeepTheirPressesFromTheList();
    void stripMovesTheWindowUnderThePlaybackAlert();
    void menuTitleIsPlainOnceItsMenuCloses();
    void stripHidesOverFullScreenViews();
    void windowButtonsAreButtonsForScreenReaders_data();
    void windowButtonsAreButtonsForScreenReaders();
    void menuTitleOpensItsMenuOnAScreenReadersPress();
    void menusWorkFromTheKeyboard();
    void closingAMenuGivesTheKeyboardBack_data();
    void closingAMenuGivesTheKeyboardBack();
    void choosingAPlaybackModeClosesTheMenu_data();
    void choosingAPlaybackModeClosesTheMenu();
    void playbackKeysAreNamedInTheAppsLanguage_data();
    void playbackKeysAreNamedInTheAppsLanguage();
    void screenshots_data();
    void screenshots();
};

void WindowChromeTest::controlsUnderTheTitleStripTakeTheirClicks_data()
{
    QTest::addColumn<QByteArray>("objectName");
    QTest::addColumn<double>("fy");
    QTest::addColumn<bool>("inStrip");
    // The pill is 36 points high, 10 points below the window's top: a fifth of the way down is
    // 17 points from the top, in the window's title strip (its top 28 points).
    QTest::newRow("profile pill, upper part") << QByteArray("profileButton") << 0.2 << true;
    QTest::newRow("profile pill, lower part") << QByteArray("profileButton") << 0.8 << false;
}

// A press on the part of a head bar control that lies in the window's title strip acts as one
// on its lower part: the pill opens the linked accounts.
void WindowChromeTest::controlsUnderTheTitleStripTakeTheirClicks()
{
    QFETCH(QByteArray, objectName);
    QFETCH(double, fy);
    QFETCH(bool, inStrip);
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.waitShown(objectName));
    QTest::qWait(300);
    const QRectF rect = itemRect(app, objectName);
    QVERIFY(!rect.isNull());
    QCOMPARE(rect.top() + rect.height() * fy < 28, inStrip);
    QVERIFY(clickAt(app, objectName, 0.5, fy));
    QVERIFY(routeBecomes(app, "route Profile"));
}

void WindowChromeTest::emptyStretchesOfTheStripMoveTheWindow_data()
{
    QTest::addColumn<QByteArray>("from");     // the item the drag starts on
    QTest::addColumn<double>("fx");
    QTest::addColumn<QByteArray>("area");     // the drag area that moves the window, or none
    QTest::newRow("head bar, between crumbs and pill") << QByteArray("headbar") << 0.5 << QByteArray("headbarDragArea");
    QTest::newRow("sidebar's top") << QByteArray("sidebarColumn") << 0.9 << QByteArray("windowDragArea");
    QTest::newRow("panel's top") << QByteArray("panelColumn") << 0.3 << QByteArray("windowDragArea");
    QTest::newRow("profile pill") << QByteArray("profileButton") << 0.5 << QByteArray();
}

// A drag that starts 14 points below the window's top on an empty stretch asks the window manager
// to move the window; one that starts on a control does not.
void WindowChromeTest::emptyStretchesOfTheStripMoveTheWindow()
{
    QFETCH(QByteArray, from);
    QFETCH(double, fx);
    QFETCH(QByteArray, area);
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.waitShown(from));
    QTest::qWait(300);
    const QRectF rect = itemRect(app, from);
    QVERIFY(!rect.isNull());
    const QPointF start(rect.left() + rect.width() * fx, 14);
    QVERIFY(rect.contains(start));
    app.send("drag " + QByteArray::number(start.x()) + ' ' + QByteArray::number(start.y()) + " 60 30");
    QCOMPARE(app.waitFor("dragged", 5000), QByteArray("dragged"));
    for (const QByteArray &name : {QByteArray("headbarDragArea"), QByteArray("windowDragArea")})
        QCOMPARE(valueOf(app, name, "movesAsked"), QByteArray(name == area ? "value 1" : "value 0"));
    QVERIFY(app.route().startsWith("route Listen"));
}

void WindowChromeTest::barAndToastsKeepTheirPressesFromTheList_data()
{
    QTest::addColumn<QByteArray>("objectName");   // where the press goes, as fractions of its size
    QTest::addColumn<double>("fx");
    QTest::addColumn<double>("fy");
    QTest::newRow("head bar, lower half, between crumbs and pill") << QByteArray("headbar") << 0.5 << 0.8;
    QTest::newRow("first toast, beside its icon") << QByteArray("toastCard") << 0.03 << 0.5;
    QTest::newRow("first toast, on its message") << QByteArray("toastMessage") << 0.5 << 0.5;
    QTest::newRow("second toast, below the first") << QByteArray("toastCard") << 0.5 << 1.5;
}

// The liked songs scrolled under the head bar, two toasts over them: a press on the bar or on a
// card lands there and plays nothing beneath.
void WindowChromeTest::barAndToastsKeepTheirPressesFromTheList()
{
    QFETCH(QByteArray, objectName);
    QFETCH(double, fx);
    QFETCH(double, fy);
    standin().setSettings(withSpotify());
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("navLibrary4"));
    QVERIFY(app.waitShown("trackMenuButton"));
    QTest::qWait(500);
    // Scrolled by the wheel: rows now lie under the bar and the toasts.
    const QRectF column = itemRect(app, "pageColumn");
    QVERIFY(!column.isNull());
    app.send("wheel " + QByteArray::number(column.center().x()) + ' ' + QByteArray::number(column.center().y())
             + " -480");
    QCOMPARE(app.waitFor("wheeled", 5000), QByteArray("wheeled"));
    QVERIFY(app.waitValue("pageColumn", "scrolled", "true"));
    QTest::qWait(1000);   // the scroll's end
    for (const char *message : {"toast 600 Première", "toast 600 Seconde"}) {
        app.send(message);
        QCOMPARE(app.waitFor("toast", 5000), QByteArray("toasted"));
    }
    QVERIFY(app.waitShown("toastMessage"));
    QTest::qWait(500);

    const auto playing = [&app] {
        app.send("position");
        return app.waitFor("position ", 5000).endsWith(" 1");
    };
    QVERIFY(!playing());
    QVERIFY(clickAt(app, objectName, fx, fy));
    // A row that took the press starts its track within a few seconds.
    for (int wait = 0; wait < 30; ++wait) {
        QVERIFY2(!playing(), "the press reached a row beneath");
        QTest::qWait(100);
    }
    QVERIFY(app.route().startsWith("route Songs"));
}

// While "Lecture impossible" shows, a drag on the window's title strip still moves the window,
// and nothing beneath the alert takes it.
void WindowChromeTest::stripMovesTheWindowUnderThePlaybackAlert()
{
    // The playlist's tracks cannot be fetched, by its page nor by the player.
    standin().setSettings(withSpotify());
    standin().fault(QStringLiteral("backend"), "GET", "/api/mobile/tracks", 500);
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("playlistRow"));
    QVERIFY(app.waitShown("collectionNotice"));
    QVERIFY(app.clickWhenShown("playButton"));
    QVERIFY(app.waitShown("alertBox"));
    QTest::qWait(300);
    const QRectF bar = itemRect(app, "headbar");
    QVERIFY(!bar.isNull());
    app.send("drag " + QByteArray::number(bar.center().x()) + " 14 60 30");
    QCOMPARE(app.waitFor("dragged", 5000), QByteArray("dragged"));
    QCOMPARE(valueOf(app, "alertDragArea", "movesAsked"), QByteArray("value 1"));
    for (const QByteArray &name : {QByteArray("headbarDragArea"), QByteArray("windowDragArea")})
        QCOMPARE(valueOf(app, name, "movesAsked"), QByteArray("value 0"));
    QVERIFY(app.shows("alertBox"));
}

// Choosing an entry closes the menu and leaves its title plain, through the page change it makes
// and the next; the other title then opens its menu with one click.
void WindowChromeTest::menuTitleIsPlainOnceItsMenuCloses()
{
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.clickWhenShown("menuTitleApp"));
    QVERIFY(app.waitValue("menuTitleApp", "open", "true"));
    QVERIFY(app.waitShown("menuTitleHighlight"));
    QVERIFY(app.clickWhenShown("commandSettings"));
    QVERIFY(routeBecomes(app, "route Settings"));
    QVERIFY(app.waitValue("menuTitleApp", "open", "false"));
    QVERIFY(!app.shows("menuTitleHighlight"));

    QVERIFY(app.clickWhenShown("navListen"));
    QVERIFY(routeBecomes(app, "route Listen"));
    QVERIFY(!app.shows("menuTitleHighlight"));

    QVERIFY(app.clickWhenShown("menuTitlePlayback"));
    QVERIFY(app.waitValue("menuTitlePlayback", "open", "true"));
    QCOMPARE(valueOf(app, "menuTitleApp", "open"), QByteArray("value false"));
    // A second click on its title closes it.
    QVERIFY(app.clickWhenShown("menuTitlePlayback"));
    QVERIFY(app.waitValue("menuTitlePlayback", "open", "false"));
    QVERIFY(!app.shows("menuTitleHighlight"));
}

// Over the full-screen lyrics, where the window buttons hide, the menus' titles hide too; they
// come back with the window buttons.
void WindowChromeTest::stripHidesOverFullScreenViews()
{
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.waitShown("menuTitleApp"));
    QVERIFY(app.shows("windowButtons"));
    app.send("lyrics");
    QCOMPARE(app.waitFor("lyrics", 5000), QByteArray("lyrics"));
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("windowButtons"), 10000);
    QVERIFY(!app.shows("menuTitleApp"));
    QVERIFY(!app.shows("appMenuBar"));
    // The close button of the lyrics leaves the full screen it entered.
    QVERIFY(app.clickWhenShown("lyricsClose"));
    QTRY_VERIFY_WITH_TIMEOUT(app.shows("windowButtons"), 10000);
    QVERIFY(app.shows("menuTitleApp"));
}

void WindowChromeTest::windowButtonsAreButtonsForScreenReaders_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("fr") << "fr" << QStringList{"Fermer", "Réduire", "Agrandir"};
    QTest::newRow("en") << "en" << QStringList{"Close", "Minimize", "Zoom"};
}

// The three window buttons are buttons named in the app's language, and a screen reader's press
// on the minimise button minimises the window.
void WindowChromeTest::windowButtonsAreButtonsForScreenReaders()
{
    QFETCH(QString, language);
    QFETCH(QStringList, names);
    QTemporaryDir scratch;
    const QString addressFile = scratch.filePath(QStringLiteral("bus-address"));
    AppRun app(standin(), mainWindowSettings(language),
               {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"), QStringLiteral("ORBEL_BUS_ADDRESS_FILE=") + addressFile,
                QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.waitShown("windowButtons"));
    const QString address = busAddressOf(addressFile);
    QVERIFY(!address.isEmpty());

    const ScreenReader reader(address);
    const QStringList missing = reader.missing(names, QStringLiteral("push button"));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));

    QCOMPARE(valueOf(app, "windowButtons", "win.visibility"), QByteArray("value Windowed"));
    QVERIFY(reader.act(names.at(1), QStringLiteral("push button")));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(app, "windowButtons", "win.visibility"), QByteArray("value Minimized"), 10000);
}

// A screen reader's press on a menu's title opens the menu; a press on one of its entries runs it.
// (Qt gives the titles of a menu bar the role of the bar itself.)
void WindowChromeTest::menuTitleOpensItsMenuOnAScreenReadersPress()
{
    QTemporaryDir scratch;
    const QString addressFile = scratch.filePath(QStringLiteral("bus-address"));
    AppRun app(standin(), mainWindowSettings(),
               {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"), QStringLiteral("ORBEL_BUS_ADDRESS_FILE=") + addressFile,
                QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.waitShown("menuTitleApp"));
    const QString address = busAddressOf(addressFile);
    QVERIFY(!address.isEmpty());

    const ScreenReader reader(address);
    QVERIFY(reader.act(QStringLiteral("Lecture"), QStringLiteral("menu bar")));
    QVERIFY(app.waitValue("menuTitlePlayback", "open", "true"));
    QVERIFY(reader.act(QStringLiteral("Orbel"), QStringLiteral("menu bar")));
    QVERIFY(app.waitValue("menuTitleApp", "open", "true"));
    QVERIFY(reader.act(QStringLiteral("Comptes liés"), QStringLiteral("menu item")));
    QVERIFY(routeBecomes(app, "route Profile"));
    QVERIFY(app.waitValue("menuTitleApp", "open", "false"));
}

// F10 opens the strip's first menu; Left and Right move along the strip, round from either end;
// Down and Return choose an entry: "Rechercher des mises à jour…" opens the update window.
void WindowChromeTest::menusWorkFromTheKeyboard()
{
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.waitShown("menuTitleApp"));
    QVERIFY(pressKey(app, "F10"));
    QVERIFY(app.waitValue("menuTitleApp", "open", "true"));

    const struct {
        QByteArray key, opens, closes;
    } steps[] = {
        {"Right", "menuTitlePlayback", "menuTitleApp"},
        {"Right", "menuTitleApp", "menuTitlePlayback"},
        {"Left", "menuTitlePlayback", "menuTitleApp"},
        {"Left", "menuTitleApp", "menuTitlePlayback"},
    };
    for (const auto &step : steps) {
        QVERIFY(pressKey(app, step.key));
        QVERIFY2(app.waitValue(step.opens, "open", "true"), step.key.constData());
        QCOMPARE(valueOf(app, step.closes, "open"), QByteArray("value false"));
    }

    QVERIFY(pressKey(app, "Down"));
    QVERIFY(app.waitValue("commandUpdates", "highlighted", "true"));
    QVERIFY(pressKey(app, "Return"));
    QVERIFY(app.waitShown("updatePromptTitle"));
    QVERIFY(app.waitValue("menuTitleApp", "open", "false"));
}

void WindowChromeTest::closingAMenuGivesTheKeyboardBack_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("opened with F10") << true;
    QTest::newRow("opened with a click") << false;
}

// Escape closes a menu of the strip and gives the keyboard back to the search field that held it.
void WindowChromeTest::closingAMenuGivesTheKeyboardBack()
{
    QFETCH(bool, byKeyboard);
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.waitShown("menuTitlePlayback"));
    QVERIFY(pressKey(app, "Ctrl+K"));
    QVERIFY(app.waitValue("sidebarSearchField", "activeFocus", "true"));

    if (byKeyboard)
        QVERIFY(pressKey(app, "F10"));
    else
        QVERIFY(app.clickWhenShown("menuTitlePlayback"));
    const QByteArray title = byKeyboard ? "menuTitleApp" : "menuTitlePlayback";
    QVERIFY(app.waitValue(title, "open", "true"));
    QCOMPARE(valueOf(app, "sidebarSearchField", "activeFocus"), QByteArray("value false"));
    QVERIFY(pressKey(app, "Escape"));
    QVERIFY(app.waitValue(title, "open", "false"));
    QVERIFY(app.waitValue("sidebarSearchField", "activeFocus", "true"));
}

void WindowChromeTest::choosingAPlaybackModeClosesTheMenu_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("shuffle") << QByteArray("commandShuffle") << QByteArray("Lecture aléatoire")
                             << QByteArray("Désactiver l'aléatoire");
    QTest::newRow("repeat") << QByteArray("commandRepeat") << QByteArray("Répéter le titre")
                            << QByteArray("Ne plus répéter");
}

// Choosing an entry that changes its own title closes the menu like any other; opened again, the
// menu shows the new title.
void WindowChromeTest::choosingAPlaybackModeClosesTheMenu()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.clickWhenShown("menuTitlePlayback"));
    QVERIFY(app.waitValue("menuTitlePlayback", "open", "true"));
    QVERIFY(app.waitValue(entry, "text", before));
    QVERIFY(app.clickWhenShown(entry));
    QVERIFY(app.waitValue("menuTitlePlayback", "open", "false"));
    QVERIFY(!app.shows("menuTitleHighlight"));

    QVERIFY(app.clickWhenShown("menuTitlePlayback"));
    QVERIFY(app.waitValue("menuTitlePlayback", "open", "true"));
    QVERIFY(app.waitValue(entry, "text", after));
}

void WindowChromeTest::playbackKeysAreNamedInTheAppsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("space");
    QTest::newRow("fr") << "fr" << "Espace";
    QTest::newRow("en") << "en" << "Space";
}

// The playback menu names its keys as the settings page does: the arrows drawn as arrows, Space
// in the app's language.
void WindowChromeTest::playbackKeysAreNamedInTheAppsLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, space);
    AppRun app(standin(), mainWindowSettings(language), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.clickWhenShown("menuTitlePlayback"));
    QVERIFY(app.waitShown("commandNextKey"));
    QCOMPARE(app.text("commandToggleKey"), space);
    QCOMPARE(app.text("commandNextKey"), QStringLiteral("Ctrl+→"));
    QCOMPARE(app.text("commandPreviousKey"), QStringLiteral("Ctrl+←"));
    QCOMPARE(app.text("commandShuffleKey"), QStringLiteral("Ctrl+S"));
}

void WindowChromeTest::screenshots_data()
{
    addSchemeAndLanguageRows();
}

// PNGs of the title strip for people to look at (build/artifacts/screenshots/): each menu open,
// the strip once an entry was chosen, and the full-screen lyrics without it. The menus are drawn
// in the app's palette whatever the platform's (the test display's is light): an entry's title
// stands out from its panel in both appearances.
void WindowChromeTest::screenshots()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    AppRun app(standin(), mainWindowSettings(language), screenshotEnvironment(scheme));
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    QTest::qWait(1000);

    QVERIFY(app.clickWhenShown("menuTitleApp"));
    QVERIFY(app.waitShown("menuCommandTitle"));
    QTest::qWait(400);
    const QRectF entry = itemRect(app, "menuCommandTitle");
    QVERIFY(!entry.isNull());
    QImage image = app.grab(screenshotFile(QStringLiteral("chrome-menu-app"), scheme, language));
    QVERIFY(!image.isNull());
    const double ink = inkContrast(image, entry);
    QVERIFY2(ink >= 7, qPrintable(QStringLiteral("the entry's title stands out %1:1 from its panel").arg(ink)));

    QVERIFY(app.clickWhenShown("menuTitlePlayback"));
    QVERIFY(app.waitValue("menuTitlePlayback", "open", "true"));
    QTest::qWait(400);
    QVERIFY(!app.grab(screenshotFile(QStringLiteral("chrome-menu-playback"), scheme, language)).isNull());

    QVERIFY(app.clickWhenShown("menuTitleApp"));
    QVERIFY(app.clickWhenShown("commandProfile"));
    QVERIFY(routeBecomes(app, "route Profile"));
    QTest::qWait(800);
    QVERIFY(!app.grab(screenshotFile(QStringLiteral("chrome-after-choice"), scheme, language)).isNull());

    app.send("lyrics");
    QCOMPARE(app.waitFor("lyrics", 5000), QByteArray("lyrics"));
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("windowButtons"), 10000);
    QTest::qWait(800);
    QVERIFY(!app.grab(screenshotFile(QStringLiteral("chrome-full-screen-lyrics"), scheme, language)).isNull());
}

QTEST_GUILESS_MAIN(WindowChromeTest)
#include "tst_WindowChrome.moc"
