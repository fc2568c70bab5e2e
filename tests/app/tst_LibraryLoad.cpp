// The account's library as the real application reads it at launch and after a link, against
// orbel-standin's hosted project with its faults: a read that fails is never shown as an account
// without services, and it is read again until it lands.
#include "common/AppFixture.h"

#include "common/Screenshots.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTest>

namespace {

const QByteArrayList tables{"profiles", "music_connections", "library_items", "pinned_playlists"};

// The saved tracks the app's session holds now (-1 when it does not answer).
int savedTracks(AppRun &app)
{
    app.send("library");
    const QList<QByteArray> words = app.waitFor("library ", 5000).split(' ');
    return words.size() == 3 ? words.at(2).toInt() : -1;
}

} // namespace

class LibraryLoadTest : public AppFixture
{
    Q_OBJECT
public:
    // Every new computer's account has Spotify linked and its library in the tables.
    LibraryLoadTest()
        : AppFixture(QJsonObject{{"newDeviceProviders", QJsonArray{"spotify"}}})
    {
    }

private slots:
    void failedReadAtLaunchIsReadAgain_data();
    void failedReadAtLaunchIsReadAgain();
    void failureShownWithRetry_data();
    void failureShownWithRetry();
    void linkFromAccountsBringsItsLibrary();

private:
    // The GET requests of the hosted tables, by table, and the bearer tokens they carried.
    QHash<QByteArray, int> tableReads(QSet<QByteArray> *tokens) const;
};

QHash<QByteArray, int> LibraryLoadTest::tableReads(QSet<QByteArray> *tokens) const
{
    QHash<QByteArray, int> reads;
    for (const RecordedRequest &request : standin().requests(QStringLiteral("hosted"))) {
        const QByteArray table = request.path().mid(QByteArray("/rest/v1/").size());
        if (request.method != "GET" || !request.path().startsWith("/rest/v1/") || !tables.contains(table))
            continue;
        ++reads[table];
        tokens->insert(request.header("Authorization"));
    }
    return reads;
}

void LibraryLoadTest::failedReadAtLaunchIsReadAgain_data()
{
    QTest::addColumn<QByteArray>("failing");   // the table whose first read fails ("": none)
    QTest::addColumn<int>("sessionDelayMs");   // how late the device sign-in answers
    QTest::newRow("library items fail once") << QByteArray("library_items") << 0;
    QTest::newRow("linked services fail once") << QByteArray("music_connections") << 0;
    QTest::newRow("device session late") << QByteArray() << 3000;
}

// The account's playlists show on the home page without anything pressed, and every table was read
// on the one session the device sign-in gave: once, or again after the failed read.
void LibraryLoadTest::failedReadAtLaunchIsReadAgain()
{
    QFETCH(QByteArray, failing);
    QFETCH(int, sessionDelayMs);
    if (!failing.isEmpty())
        standin().fault(QStringLiteral("hosted"), "GET", "/rest/v1/" + failing, 500, {}, 0, 1);
    if (sessionDelayMs > 0)
        standin().delay(QStringLiteral("backend"), "POST", "/api/device/session", sessionDelayMs, 1);
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.waitShown("playlistCard"));
    QVERIFY(!app.shows("linkedAccountsCard"));
    QVERIFY(!app.shows("libraryLoadNotice"));

    QSet<QByteArray> tokens;
    const QHash<QByteArray, int> reads = tableReads(&tokens);
    QCOMPARE(tokens.size(), 1);   // the live session's; never printed
    for (const QByteArray &table : tables)
        QVERIFY2(reads.value(table) == (failing.isEmpty() ? 1 : 2), table.constData());
}

void LibraryLoadTest::failureShownWithRetry_data()
{
    addSchemeAndLanguageRows();
}

// While the library cannot be read, the home page says so with a retry instead of inviting the
// user to link services, and "Comptes liés" offers neither "Lier" nor "Non lié".
void LibraryLoadTest::failureShownWithRetry()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    standin().fault(QStringLiteral("hosted"), "GET", "/rest/v1/library_items", 500);
    AppRun app(standin(), mainWindowSettings(language), screenshotEnvironment(scheme));
    QVERIFY(app.reaches("main"));
    QVERIFY(app.waitShown("libraryLoadNotice"));
    QCOMPARE(app.text("libraryFailedText"),
             language == QLatin1String("fr") ? QStringLiteral("Ta bibliothèque n'a pas pu être chargée.")
                                             : QStringLiteral("Your library couldn't be loaded."));
    QVERIFY(!app.shows("linkedAccountsCard"));
    QVERIFY(!app.grabSettled(screenshotFile(QStringLiteral("library-load-failed"), scheme, language)).isNull());

    QVERIFY(app.clickWhenShown("profileButton"));
    QVERIFY(app.waitShown("profilePage"));
    QVERIFY(app.waitShown("statusLine"));
    QCOMPARE(app.text("statusLine"), language == QLatin1String("fr") ? QStringLiteral("État inconnu pour l'instant")
                                                                     : QStringLiteral("Status unknown for now"));
    QVERIFY(!app.shows("linkButton"));
    QVERIFY(!app.shows("linkedBadge"));
    QVERIFY(!app.grabSettled(screenshotFile(QStringLiteral("library-load-failed-accounts"), scheme, language)).isNull());

    standin().clearFaults();
    QVERIFY(app.clickWhenShown("libraryRetryButton"));
    QVERIFY(app.waitShown("linkedBadge"));
    QVERIFY(!app.shows("libraryLoadNotice"));
}

// Apple Music linked from "Comptes liés" while the backend's first sync of it takes a few seconds:
// its library arrives once that sync ends, with nothing pressed.
void LibraryLoadTest::linkFromAccountsBringsItsLibrary()
{
    standin().setSettings(QJsonObject{{"musicKitAuthorization", "allow"}, {"syncDurationMs", 4000}});
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    const int before = savedTracks(app);
    QVERIFY(before > 0);
    QVERIFY(app.clickWhenShown("profileButton"));
    QVERIFY(app.waitShown("profilePage"));
    // Spotify is linked already: the one "Lier" is Apple Music's.
    QVERIFY(app.clickWhenShown("linkButton"));
    QDeadlineTimer deadline(60000);
    int after = before;
    while (after <= before && !deadline.hasExpired()) {
        QTest::qWait(500);
        after = savedTracks(app);
    }
    QVERIFY2(after > before, "Apple Music's saved tracks never arrived");
}

QTEST_GUILESS_MAIN(LibraryLoadTest)
#include "tst_LibraryLoad.moc"
