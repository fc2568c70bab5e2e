// The real application against orbel-standin: the main window it reaches, driven and read through
// the app's automation channel, and the accessibility tree a screen reader gets from it.
#include "common/AppFixture.h"
#include "AtspiTree.h"

#include "common/Screenshots.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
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
    void screenshots_data();
    void screenshots();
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

    QStringList missing;
    QList<AtspiNode> tree;
    QString error;
    // The tree fills as the views come on screen.
    for (int attempt = 0; attempt < 20; ++attempt) {
        error.clear();
        tree = atspiTree(address, QStringLiteral("Orbel"), &error);
        missing.clear();
        for (const QString &name : names) {
            if (std::none_of(tree.cbegin(), tree.cend(), [&](const AtspiNode &node) { return node.name == name; }))
                missing.append(name);
        }
        if (missing.isEmpty())
            break;
        QTest::qWait(500);
    }
    QStringList shown;
    for (const AtspiNode &node : tree)
        shown.append(node.role + ':' + node.name);
    QVERIFY2(missing.isEmpty(), qPrintable(error + " missing: " + missing.join(" | ") + "\ntree: " + shown.join(" | ")));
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

QTEST_GUILESS_MAIN(MainWindowTest)
#include "tst_MainWindow.moc"
