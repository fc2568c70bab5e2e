// The update checker: reading the feed, what the app publishes after each check, the window a
// check started by the user opens (against the stand-in's feed: found, up to date, unreadable,
// no connection) and the download of the release found into the user's downloads folder.
#include "common/PeakMemory.h"
#include "common/Standin.h"

#include "core/Config.h"
#include "navigation/Updater.h"
#include "updates/Appcast.h"
#include "updates/ReleaseDownload.h"
#include "updates/UpdateController.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Builds a feed in memory, one item for each pair of version and notes. The version goes both to
// sparkle:version and to the short version string, so tests can check either field with the same
// value. Null notes (`{}` in the tests) leave the description out altogether, which is how a
// release without notes is made. Texts are inserted without XML escaping, so they must not contain
// & or <. The announced length is 1 in each item.
QByteArray feed(const QList<std::pair<QString, QString>> &items, const QByteArray &enclosure = "https://example.org/x")
{
    QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><title>Orbel</title>)";
    for (const auto &[version, notes] : items) {
        xml += "<item><title>Orbel " + version.toUtf8() + "</title><sparkle:version>" + version.toUtf8()
            + "</sparkle:version><sparkle:shortVersionString>" + version.toUtf8()
            + "</sparkle:shortVersionString>";
        if (!notes.isNull())
            xml += "<description>" + notes.toUtf8() + "</description>";
        xml += "<enclosure url=\"" + enclosure + "\" length=\"1\" type=\"application/octet-stream\"/></item>";
    }
    return xml + "</channel></rss>";
}
} // namespace

class UpdaterTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void compareVersions_data();
    void compareVersions();
    void newestRelease();
    void enclosureAttributes();
    void malformedFeedIsAFailure();
    void foundThenNothingClearsAvailable();
    void sameReleaseTwiceNotifiesOnce();
    void dismissedSurvivesANewerRelease();
    void automaticChecksOffMeansNoCheckAtStart();
    void failedCheckChangesNothing();
    void downloadableAddresses_data();
    void downloadableAddresses();
    void safeFileNames_data();
    void safeFileNames();

    void userCheckAlwaysAnswers_data();
    void userCheckAlwaysAnswers();
    void backgroundCheckOpensNothing();
    void releaseWithoutWebAddressIsNotFetched();
    void releaseWithoutLengthIsNotOffered();
    void downloadEndsWithTheWholeFile_data();
    void downloadEndsWithTheWholeFile();
    void closingStopsTheDownload();

private:
    // The running app's updater against the stand-in's feed (or `feed` when given), checks off
    // at start; downloads go to `m_home`'s downloads folder.
    std::unique_ptr<Updater> standinUpdater(const Standin &standin, const QUrl &feed = {});
    QString downloads() const { return m_home.filePath(QStringLiteral("Downloads")); }
    QTemporaryDir m_home;

    // A feed held in memory. The controller's fetch function keeps a pointer to the fixture, so
    // the fixture must outlive its controllers: the tests declare it before the `Updater`.
    // Changing `body` or `fail` takes effect at the next fetch.
    struct Fixture
    {
        QTemporaryDir dir;
        QByteArray body;
        bool fail = false;
        int fetches = 0;
        // Controllers made by one fixture share `updates.ini` in its folder, so a setting saved by
        // the first is seen by the next. The address is only a placeholder, since the fetch
        // function ignores its argument.
        UpdateController *controller(const QString &current = QStringLiteral("1.0.0"))
        {
            return new UpdateController(QUrl(QStringLiteral("http://127.0.0.1/appcast.xml")), current,
                                        [this](QUrl) -> QCoro::Task<QByteArray> {
                                            // Counted before the outcome is chosen, so failed
                                            // fetches count too.
                                            ++fetches;
                                            if (fail)
                                                throw std::runtime_error("no answer");
                                            co_return body;
                                        },
                                        dir.filePath(QStringLiteral("updates.ini")));
        }
    };
};

// Runs once before the other tests, and Qt Test runs none of them if it fails. The variables must
// be set before any updater is built, as both the downloads folder and the settings path depend on
// them. The last comparison proves that downloads really land in the temporary home, where later
// tests delete and list files.
void UpdaterTest::initTestCase()
{
    // The downloads folder and the checker's settings of this test alone.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    QCOMPARE(UpdatePrompt::userDownloadFolder(), downloads());
}

void UpdaterTest::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    // Compared as text, "1.10" would come before "1.9", because '1' sorts before '9'; as numbers,
    // 10 is above 9.
    QTest::newRow("numeric, not text") << "1.10" << "1.9" << 1;
    QTest::newRow("missing parts are zero") << "1.2" << "1.2.0" << 0;
    QTest::newRow("older") << "0.9.0" << "1.0.0" << -1;
    // The third parts are 3 and "beta": a numeric part ranks above a textual one, so a plain
    // number beats a named pre-release.
    QTest::newRow("numbers before text") << "1.2.3" << "1.2.beta" << 1;
}

// Each row is also tried with its sides swapped, which must give the opposite sign. The comparison
// is on exact values, so the function has to return -1, 0 or 1 and not just any negative or
// positive number.
void UpdaterTest::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(Appcast::compareVersions(a, b), expected);
    QCOMPARE(Appcast::compareVersions(b, a), -expected);
}

void UpdaterTest::newestRelease()
{
    // The newest item is not necessarily the first one.
    const auto releases = Appcast::parse(feed({{"0.9.0", "old"}, {"2.1.0", "Corrections."}, {"2.0.0", {}}}));
    QVERIFY(releases);
    QCOMPARE(releases->size(), 3);
    // 2.1.0 stands between a lower and a higher-than-current release, so taking the first or the
    // last item would give 0.9.0 or 2.0.0.
    const auto newest = Appcast::newestAbove(*releases, QStringLiteral("1.0.0"));
    QVERIFY(newest);
    QCOMPARE(newest->displayVersion, QStringLiteral("2.1.0"));
    QCOMPARE(newest->notes, std::optional<QString>(QStringLiteral("Corrections.")));
    // The limit is strict: a release equal to the current version is not an update.
    QVERIFY(!Appcast::newestAbove(*releases, QStringLiteral("2.1.0")));
}

// Some feeds put the versions on the enclosure as attributes instead of in elements of the item.
// The two values differ here (42 and 3.0) so that mixing up the compared version and the displayed
// one would show.
void UpdaterTest::enclosureAttributes()
{
    const QByteArray xml = R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
<item><enclosure url="u" sparkle:version="42" sparkle:shortVersionString="3.0"/></item></channel></rss>)";
    const auto releases = Appcast::parse(xml);
    QVERIFY(releases);
    QCOMPARE(releases->size(), 1);
    QCOMPARE(releases->first().version, QStringLiteral("42"));
    QCOMPARE(releases->first().displayVersion, QStringLiteral("3.0"));
    // A missing description leaves the notes unset, as distinct from empty notes.
    QVERIFY(!releases->first().notes);
}

// A feed that breaks off with elements still open must give no result at all. An empty list would
// read as "nothing newer" and hide the failure.
void UpdaterTest::malformedFeedIsAFailure()
{
    QVERIFY(!Appcast::parse("<rss><channel><item>"));
}

void UpdaterTest::foundThenNothingClearsAvailable()
{
    Fixture f;
    f.body = feed({{"2.0.0", "Nouveautés"}});
    // Building the updater starts a check by itself when automatic checks are on, which is the
    // case with a fresh settings file. That is why the release appears without any call to
    // `checkForUpdates`.
    Updater updater(f.controller());
    QTRY_VERIFY(updater.hasAvailable());
    QCOMPARE(updater.available()->version, QStringLiteral("2.0.0"));
    QCOMPARE(updater.available()->notes, std::optional<QString>(QStringLiteral("Nouveautés")));

    f.body = feed({{"0.9.0", {}}});
    // Created after the first release was found, so the single signal counted below is the one
    // that withdraws it.
    QSignalSpy spy(&updater, &Updater::availableChanged);
    updater.checkForUpdates();
    QTRY_COMPARE(spy.count(), 1);
    QVERIFY(!updater.hasAvailable());
}

void UpdaterTest::sameReleaseTwiceNotifiesOnce()
{
    Fixture f;
    f.body = feed({{"2.0.0", "n"}});
    Updater updater(f.controller());
    // The spy is attached after the constructor has returned and still sees the first signal, so
    // the check at start must deliver its result later, from the event loop.
    QSignalSpy spy(&updater, &Updater::availableChanged);
    QTRY_COMPARE(spy.count(), 1);
    updater.checkForUpdates();
    QTRY_COMPARE(f.fetches, 2);
    // `fetches` goes up before the answer is handled. The short wait leaves time for a wrong
    // second signal to arrive; without it the count below could pass too early.
    QTest::qWait(50);
    QCOMPARE(spy.count(), 1);
}

// The dismissal belongs to the notice as a whole and not to one version: after 2.0.0 is dismissed,
// finding 2.1.0 replaces the release but must not bring the notice back.
void UpdaterTest::dismissedSurvivesANewerRelease()
{
    Fixture f;
    f.body = feed({{"2.0.0", {}}});
    Updater updater(f.controller());
    QTRY_VERIFY(updater.hasAvailable());
    updater.setDismissed(true);
    f.body = feed({{"2.1.0", {}}});
    updater.checkForUpdates();
    // Reading `available()` while waiting is possible because 2.0.0 stays available until 2.1.0
    // takes its place.
    QTRY_COMPARE(updater.available()->version, QStringLiteral("2.1.0"));
    QVERIFY(updater.dismissed());
}

void UpdaterTest::automaticChecksOffMeansNoCheckAtStart()
{
    Fixture f;
    f.body = feed({{"2.0.0", {}}});
    {
        // The setting reaches the updater only through the settings file. This first controller
        // writes it and is destroyed before the second one, built on the same file, reads it.
        UpdateController *setup = f.controller();
        setup->setAutomaticallyChecks(false);
        delete setup;
    }
    Updater updater(f.controller());
    QVERIFY(!updater.automaticallyChecks());
    // Proving that nothing happens needs time to pass: a check at start would have raised
    // `fetches` by then.
    QTest::qWait(50);
    QCOMPARE(f.fetches, 0);
    // The setting only governs checks that start by themselves; an explicit request still goes
    // through.
    updater.checkForUpdates();
    QTRY_VERIFY(updater.hasAvailable());
}

// A failed check says nothing about releases, so the one found earlier has to stay. Waiting for
// `checkFailed` ensures the failure was handled before the last line looks at the state.
void UpdaterTest::failedCheckChangesNothing()
{
    Fixture f;
    f.body = feed({{"2.0.0", {}}});
    Updater updater(f.controller());
    QTRY_VERIFY(updater.hasAvailable());
    f.fail = true;
    QSignalSpy failed(updater.controller(), &UpdateController::checkFailed);
    updater.checkForUpdates();
    QTRY_COMPARE(failed.count(), 1);
    QVERIFY(updater.hasAvailable());
}

// Only http and https addresses with a host may be downloaded. The feed decides the address, so a
// local file or another scheme must be turned down before any transfer starts.
void UpdaterTest::downloadableAddresses_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("downloadable");
    QTest::newRow("https") << QByteArray("https://example.org/Orbel-2.0.0.tar.xz") << true;
    QTest::newRow("http") << QByteArray("http://127.0.0.1:4000/Orbel.tar.xz") << true;
    QTest::newRow("a local file") << QByteArray("file:///etc/passwd") << false;
    QTest::newRow("another scheme") << QByteArray("ftp://example.org/Orbel.tar.xz") << false;
    // Three slashes leave the host empty: the scheme is right, yet there is no server to ask.
    QTest::newRow("no host") << QByteArray("https:///Orbel.tar.xz") << false;
    QTest::newRow("relative") << QByteArray("Orbel.tar.xz") << false;
    QTest::newRow("none") << QByteArray() << false;
}

void UpdaterTest::downloadableAddresses()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, downloadable);
    const auto releases = Appcast::parse(feed({{"2.0.0", {}}}, address));
    // An unusable address does not make the feed unreadable: the item is still listed, and only
    // `downloadable` turns it down. That way the user can be told about a release that can't be
    // fetched.
    QVERIFY(releases && releases->size() == 1);
    QCOMPARE(Appcast::downloadable(releases->first()), downloadable);
    QCOMPARE(releases->first().length, 1);
}

// The file name is built from the displayed version, and the address gives at most a known package
// suffix. No folder named in either one may reach the name.
void UpdaterTest::safeFileNames_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::newRow("a package") << "2.4.0" << "https://example.org/r/Orbel-2.4.0.tar.xz" << "Orbel-2.4.0.tar.xz";
    // The suffix is recognised whatever its case and without the query, then written in lower
    // case: "build.TAR.GZ?token=1" gives ".tar.gz", and "build" is dropped.
    QTest::newRow("suffix in capitals, query") << "3.0" << "https://example.org/dl/build.TAR.GZ?token=1"
                                               << "Orbel-3.0.tar.gz";
    QTest::newRow("an AppImage") << "3.0" << "https://example.org/Orbel.AppImage" << "Orbel-3.0.AppImage";
    QTest::newRow("not a package: no suffix") << "3.0" << "https://example.org/install.sh" << "Orbel-3.0";
    // The slashes are removed and the dots stay: "..", "..", ".config", "autostart" and "x" run
    // together into ".....configautostartx", a single name that can't climb out of the folder.
    QTest::newRow("a path in the version") << "../../.config/autostart/x" << "https://example.org/a.deb"
                                           << "Orbel-.....configautostartx.deb";
    QTest::newRow("a path in the address") << "1.1" << "https://example.org/..%2F..%2F.bashrc" << "Orbel-1.1";
    // The slash, space and backslash are all dropped. With nothing left of the version, the hyphen
    // goes too.
    QTest::newRow("no usable version") << "/ \\" << "https://example.org/a.zip" << "Orbel.zip";
}

void UpdaterTest::safeFileNames()
{
    QFETCH(QString, version);
    QFETCH(QString, address);
    QFETCH(QString, name);
    Appcast::Release release;
    release.displayVersion = version;
    release.download = QUrl(address);
    QCOMPARE(ReleaseDownload::fileNameFor(release), name);
}

std::unique_ptr<Updater> UpdaterTest::standinUpdater(const Standin &standin, const QUrl &feed)
{
    QHash<QString, QString> dictionary = standin.configDictionary();
    if (!feed.isEmpty())
        dictionary.insert(QStringLiteral("OrbelUpdateFeedURL"), feed.toString());
    Config::setDictionaryForTesting(dictionary);
    // The checker's own settings live under the configuration folder: automatic checks off.
    UpdateController(QUrl(), QString(), {}, QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("Orbel/updates.ini"))
        .setAutomaticallyChecks(false);
    // Built last, because this constructor takes its feed from `Config` and its settings from the
    // file written just above. Built earlier, it could start a check by itself, and the tests that
    // expect a hidden window or count requests would be disturbed.
    return std::make_unique<Updater>();
}

// Each row gives the state of the feed and the stage, failure and availability that must follow.
// Stages and failures are carried as int, so the test casts them before comparing.
void UpdaterTest::userCheckAlwaysAnswers_data()
{
    QTest::addColumn<QString>("appcastVersion");
    QTest::addColumn<int>("status");          // a fault on the feed: its status (0: none)
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("unreachable");    // the feed's server does not listen
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("available");

    QTest::newRow("found") << "2.4.0" << 0 << QByteArray() << false << int(UpdatePrompt::Found)
                           << int(UpdatePrompt::NoFailure) << true;
    QTest::newRow("up to date") << "1.0.0" << 0 << QByteArray() << false << int(UpdatePrompt::UpToDate)
                                << int(UpdatePrompt::NoFailure) << false;
    // The server did answer, so this is an unreadable feed and not a missing connection, which
    // only the last row reports.
    QTest::newRow("feed answers an error") << "2.4.0" << 500 << QByteArray("oops") << false
                                           << int(UpdatePrompt::CheckFailed) << int(UpdatePrompt::UnreadableFeed) << false;
    // The page is well-formed XML sent with status 200, so neither the parser nor the status alone
    // reveals the problem. It must count as a failure; reporting "up to date" would mislead the
    // user.
    QTest::newRow("feed is a web page") << "2.4.0" << 200 << QByteArray("<html><body>Maintenance</body></html>")
                                        << false << int(UpdatePrompt::CheckFailed)
                                        << int(UpdatePrompt::UnreadableFeed) << false;
    QTest::newRow("no connection") << "2.4.0" << 0 << QByteArray() << true << int(UpdatePrompt::CheckFailed)
                                   << int(UpdatePrompt::NoConnection) << false;
}

void UpdaterTest::userCheckAlwaysAnswers()
{
    QFETCH(QString, appcastVersion);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, unreachable);
    QFETCH(int, stage);
    QFETCH(int, failure);
    QFETCH(bool, available);
    Standin standin;
    QVERIFY(standin.isRunning());
    standin.setSettings(QJsonObject{{"appcastVersion", appcastVersion}});
    if (status)
        standin.fault(QStringLiteral("backend"), "GET", "/appcast.xml", status, body);
    QUrl feed;
    if (unreachable) {
        // A port that was free a moment ago: nothing answers there.
        QTcpServer server;
        // No port is given, so the system picks a free one. The server is destroyed at the end of
        // this block, which closes the port before the updater tries it.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        feed = QUrl(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(server.serverPort()));
    }
    auto updater = standinUpdater(standin, feed);
    UpdatePrompt *prompt = updater->prompt();
    QCOMPARE(prompt->stage(), UpdatePrompt::Hidden);

    updater->checkForUpdates();
    // The window has to open before `checkForUpdates` returns: no event loop has run yet, so the
    // user gets an answer at once even when the network is slow.
    QCOMPARE(prompt->stage(), UpdatePrompt::Checking);
    QVERIFY(prompt->shown());
    // Whatever the outcome, the stage must leave `Checking`. The limit is above Qt's default of
    // five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(prompt->stage() != UpdatePrompt::Checking, 15000);
    QCOMPARE(int(prompt->stage()), stage);
    QCOMPARE(int(prompt->failure()), failure);
    QCOMPARE(updater->hasAvailable(), available);
    QCOMPARE(prompt->currentVersion(), Config::version());
    if (stage == UpdatePrompt::Found) {
        QCOMPARE(prompt->version(), QStringLiteral("2.4.0"));
        QCOMPARE(prompt->notes(), QStringLiteral("Corrections et améliorations."));
        QVERIFY(prompt->canDownload());
    }
    prompt->close();
    QVERIFY(!prompt->shown());
}

// Checks the user didn't ask for must stay silent in both outcomes: the one at start finds a
// release, the second one fails, and the window stays hidden each time.
void UpdaterTest::backgroundCheckOpensNothing()
{
    Fixture f;
    f.body = feed({{"2.0.0", {}}});
    Updater updater(f.controller());
    QTRY_VERIFY(updater.hasAvailable());
    QCOMPARE(updater.prompt()->stage(), UpdatePrompt::Hidden);
    f.fail = true;
    updater.controller()->checkInBackground();
    QTRY_COMPARE(f.fetches, 2);
    // The fetch is counted before its failure is handled, so the stage is read only after a pause.
    QTest::qWait(50);
    QCOMPARE(updater.prompt()->stage(), UpdatePrompt::Hidden);
}

// The release is still announced, since knowing about it is useful, but it can't be downloaded.
// Calling `download()` anyway must leave the stage at `Found` and write nothing.
void UpdaterTest::releaseWithoutWebAddressIsNotFetched()
{
    Fixture f;
    f.body = feed({{"2.0.0", "n"}}, "file:///etc/passwd");
    Updater updater(f.controller());
    updater.checkForUpdates();
    QTRY_COMPARE(updater.prompt()->stage(), UpdatePrompt::Found);
    QVERIFY(!updater.prompt()->canDownload());
    updater.prompt()->download();
    QCOMPARE(updater.prompt()->stage(), UpdatePrompt::Found);
    QVERIFY(!QDir(downloads()).exists() || QDir(downloads()).isEmpty());
}

// Without the file's length, neither a transfer cut short nor one that never ends could be told
// from the whole file: the window says why, gives the release's page, and fetches nothing.
void UpdaterTest::releaseWithoutLengthIsNotOffered()
{
    QDir(downloads()).removeRecursively();
    Standin standin;
    QVERIFY(standin.isRunning());
    // A length of 0 in the feed counts as unknown.
    standin.setSettings(QJsonObject{{"appcastVersion", "2.4.0"}, {"appcastLength", 0}});
    auto updater = standinUpdater(standin);
    UpdatePrompt *prompt = updater->prompt();
    updater->checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(prompt->stage(), UpdatePrompt::Found, 15000);
    QVERIFY(!prompt->canDownload());
    QVERIFY(prompt->lengthUnknown());
    QCOMPARE(prompt->releasePage(), standin.url(QStringLiteral("backend")).resolved(QUrl("/web/releases/2.4.0")));
    prompt->download();
    QCOMPARE(prompt->stage(), UpdatePrompt::Found);
    QTest::qWait(100);
    for (const RecordedRequest &request : standin.requests(QStringLiteral("backend")))
        QVERIFY(!request.path().startsWith("/downloads/"));
    QVERIFY(!QDir(downloads()).exists() || QDir(downloads()).isEmpty());
}

// Each row sets what the server sends against the length the feed announces. Only a body of
// exactly that length may end as a file in the downloads folder; the other rows must leave no
// file.
void UpdaterTest::downloadEndsWithTheWholeFile_data()
{
    QTest::addColumn<int>("status");         // a fault on the file: its status (0: none)
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("shape");          // the fault's body: as it is, endless, or cut short
    QTest::addColumn<int>("feedLength");     // the length the feed announces
    QTest::addColumn<bool>("nameTaken");     // a file of the release's name is there already
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("file");       // what the downloads folder holds after, besides a taken name

    // These values are the ones `downloadEndsWithTheWholeFile` tests `shape` against, so both
    // places must change together.
    const int whole = 0, endless = 1, cut = 2;
    const int MiB = 1048576;
    QTest::newRow("whole file") << 0 << QByteArray() << whole << MiB << false << int(UpdatePrompt::Downloaded)
                                << int(UpdatePrompt::NoFailure) << "Orbel-2.4.0.tar.xz";
    QTest::newRow("name taken: the file there stays") << 0 << QByteArray() << whole << MiB << true
                                                       << int(UpdatePrompt::Downloaded) << int(UpdatePrompt::NoFailure)
                                                       << "Orbel-2.4.0 (2).tar.xz";
    // Nine bytes arrive where 1048576 are announced.
    QTest::newRow("shorter than the feed says") << 200 << QByteArray("truncated") << whole << MiB << false
                                                << int(UpdatePrompt::DownloadFailed) << int(UpdatePrompt::WrongLength) << "";
    // 1048586 bytes arrive, ten more than announced: an excess counts as much as a shortfall.
    QTest::newRow("longer than the feed says") << 200 << QByteArray(MiB + 10, 'x') << whole << MiB << false
                                               << int(UpdatePrompt::DownloadFailed) << int(UpdatePrompt::WrongLength) << "";
    // No length from the server, then the connection closed: it looks whole to the transfer.
    QTest::newRow("cut after 5 MiB") << 200 << QByteArray() << cut << 10 * MiB << false
                                     << int(UpdatePrompt::DownloadFailed) << int(UpdatePrompt::WrongLength) << "";
    QTest::newRow("endless body") << 200 << QByteArray() << endless << MiB << false
                                  << int(UpdatePrompt::DownloadFailed) << int(UpdatePrompt::WrongLength) << "";
    QTest::newRow("server refuses") << 404 << QByteArray("not here") << whole << MiB << false
                                    << int(UpdatePrompt::DownloadFailed) << int(UpdatePrompt::Refused) << "";
    // The status decides before the body: the failure is `Refused` and not `WrongLength`, and an
    // error page without end must not hold up the answer.
    QTest::newRow("server refuses, endless error page") << 500 << QByteArray("<p>busy</p>") << endless << MiB << false
                                                        << int(UpdatePrompt::DownloadFailed) << int(UpdatePrompt::Refused)
                                                        << "";
}

void UpdaterTest::downloadEndsWithTheWholeFile()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, shape);
    QFETCH(int, feedLength);
    QFETCH(bool, nameTaken);
    QFETCH(int, stage);
    QFETCH(int, failure);
    QFETCH(QString, file);
    // All rows share one downloads folder, so what the previous row left has to go first.
    QDir(downloads()).removeRecursively();
    Standin standin;
    QVERIFY(standin.isRunning());
    standin.setSettings(QJsonObject{{"appcastVersion", "2.4.0"}, {"appcastLength", feedLength}});
    // An endless body is sent with the row's status and text. The cut one takes neither and always
    // stops after 5 MiB.
    if (shape == 1)
        standin.endless(QStringLiteral("backend"), "GET", "/downloads/*", status, body, "application/octet-stream");
    else if (shape == 2)
        standin.cutShort(QStringLiteral("backend"), "GET", "/downloads/*", 5 * 1048576);
    else if (status)
        standin.fault(QStringLiteral("backend"), "GET", "/downloads/*", status, body);
    // Puts a file of the user's own under the release's name. It is closed at the end of this
    // block, so its content is on disk before the download starts.
    if (nameTaken) {
        QVERIFY(QDir().mkpath(downloads()));
        QFile taken(QDir(downloads()).filePath(QStringLiteral("Orbel-2.4.0.tar.xz")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("mine");
    }
    auto updater = standinUpdater(standin);
    UpdatePrompt *prompt = updater->prompt();
    updater->checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(prompt->stage(), UpdatePrompt::Found, 15000);

    QList<double> progress;
    connect(prompt, &UpdatePrompt::progressChanged, this, [&] { progress.append(prompt->progress()); });
    // Reset only once the check is over, so that the peak covers the download alone.
    QVERIFY(PeakMemory::reset());
    const qint64 before = PeakMemory::now();
    prompt->download();
    QCOMPARE(prompt->stage(), UpdatePrompt::Downloading);
    QTRY_VERIFY_WITH_TIMEOUT(prompt->stage() != UpdatePrompt::Downloading, 15000);
    // The body goes to disk as it comes; an error page is not read at all.
    const qint64 grown = PeakMemory::peak() - before;
    QVERIFY2(grown < 48 * 1048576, qPrintable(QStringLiteral("grew by %1 MiB").arg(grown / 1048576)));
    QCOMPARE(int(prompt->stage()), stage);
    QCOMPARE(int(prompt->failure()), failure);
    // Failing rows reach this point too: it proves that the outcome came from the file's request
    // and not from an earlier refusal.
    QCOMPARE(standin.requests(QStringLiteral("backend")).last().path(), QByteArray("/downloads/Orbel-2.4.0.tar.xz"));

    // Hidden files are listed as well, so a partial file with a leading dot would be noticed.
    QStringList held = QDir(downloads()).entryList(QDir::Files | QDir::Hidden);
    if (nameTaken) {
        // Taken off the list, so that the comparison below concerns only what this download added.
        QVERIFY(held.removeOne(QStringLiteral("Orbel-2.4.0.tar.xz")));
        QFile taken(QDir(downloads()).filePath(QStringLiteral("Orbel-2.4.0.tar.xz")));
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray("mine"));
    }
    // Nothing half-written is left behind.
    QCOMPARE(held, file.isEmpty() ? QStringList() : QStringList{file});
    if (file.isEmpty())
        return;
    // The bar must reach its end before the value goes back to -1, and only the recorded values
    // can show that.
    QVERIFY2(progress.contains(1.0), qPrintable(QString::number(progress.size())));
    QCOMPARE(prompt->progress(), -1.0);   // (the download is over)
    QCOMPARE(prompt->filePath(), QDir(downloads()).filePath(file));
    QCOMPARE(prompt->folderUrl(), QUrl::fromLocalFile(downloads()));
    QCOMPARE(QFileInfo(prompt->filePath()).size(), 1048576);
}

void UpdaterTest::closingStopsTheDownload()
{
    QDir(downloads()).removeRecursively();
    Standin standin;
    QVERIFY(standin.isRunning());
    standin.setSettings(QJsonObject{{"appcastVersion", "2.4.0"}});
    // Holds back the answer for a second, so that the window is closed while the request is still
    // waiting.
    standin.delay(QStringLiteral("backend"), "GET", "/downloads/*", 1000);
    auto updater = standinUpdater(standin);
    UpdatePrompt *prompt = updater->prompt();
    updater->checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(prompt->stage(), UpdatePrompt::Found, 15000);
    prompt->download();
    QTRY_VERIFY(!standin.requests(QStringLiteral("backend")).isEmpty()
                && standin.requests(QStringLiteral("backend")).last().path().startsWith("/downloads/"));
    prompt->close();
    QCOMPARE(prompt->stage(), UpdatePrompt::Hidden);
    // A late signal from the stopped transfer must not open the window again with a failure.
    QTest::qWait(200);
    QCOMPARE(prompt->stage(), UpdatePrompt::Hidden);
    // A folder that doesn't exist gives an empty list too, so this holds whether or not the
    // download had created it.
    QVERIFY(QDir(downloads()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Runs the tests with a core application and its event loop, without a display. The moc file has
// to be included after it because the test class is declared in this source file.
QTEST_GUILESS_MAIN(UpdaterTest)
#include "tst_Updater.moc"
