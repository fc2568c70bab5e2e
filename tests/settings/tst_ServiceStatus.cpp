// What a service row says about its service, in both languages, and when it says it in red.
#include "core/Defaults.h"
#include "settings/ServiceStatus.h"

#include <QtTest>

// QTest keeps table columns as meta types, so the optional has to be declared before addColumn()
// and QFETCH can use it.
Q_DECLARE_METATYPE(std::optional<LinkedService>)

class ServiceStatusTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void statusText_data();
    void statusText();
    void timeAgo_data();
    void timeAgo();
    void errorColour_data();
    void errorColour();
};

namespace {

// A fixed moment passed to the functions in place of the clock, so the limits between units are
// hit to the second.
const QDateTime now = QDateTime(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC);

// No secondsAgo means never synced, and a negative one puts the sync in the future: -600 gives ten
// minutes after now. The provider is not set here; statusText() fills it in from its row.
std::optional<LinkedService> linked(std::optional<QString> name, std::optional<qint64> secondsAgo,
                                    std::optional<QString> error = std::nullopt)
{
    LinkedService service;
    service.displayName = std::move(name);
    if (secondsAgo)
        service.lastSyncedAt = now.addSecs(-*secondsAgo);
    service.syncError = std::move(error);
    return service;
}

} // namespace

// Clears the language after each row, even a failed one, so that no row depends on the one before.
void ServiceStatusTest::cleanup()
{
    Defaults::standard().remove(QStringLiteral("language"));
}

void ServiceStatusTest::statusText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<std::optional<LinkedService>>("service");
    QTest::addColumn<QString>("text");

    const std::optional<LinkedService> none;
    // Only the unlinked state is special for Deezer. Once linked, as two rows below, it reads like
    // the others.
    QTest::newRow("Deezer not linked") << "fr" << "deezer" << none
                                       << "Deezer n'accepte pas de nouvelles connexions d'apps pour le moment.";
    QTest::newRow("Spotify not linked") << "fr" << "spotify" << none << "Non lié";
    QTest::newRow("Apple Music not linked, English") << "en" << "apple_music" << none << "Not linked";
    QTest::newRow("Deezer linked like the others") << "fr" << "deezer" << linked("Léa", 3600)
                                                   << "Léa · Synchronisé il y a 1 heure";
    QTest::newRow("name, synced 30 s ago") << "fr" << "spotify" << linked("Léa", 30)
                                           << "Léa · Synchronisé à l'instant";
    // A time ahead of now, as when two clocks disagree, reads as just now instead of giving a
    // negative age.
    QTest::newRow("synced in the future") << "fr" << "spotify" << linked("Léa", -600)
                                          << "Léa · Synchronisé à l'instant";
    // The limit belongs to the minutes: 30 s is still "à l'instant", while exactly 60 s is already
    // one minute. With no name, the separator is left out as well.
    QTest::newRow("exactly 60 s ago") << "fr" << "spotify" << linked(std::nullopt, 60)
                                      << "Synchronisé il y a 1 minute";
    QTest::newRow("no name, never synced") << "fr" << "spotify" << linked(std::nullopt, std::nullopt)
                                           << "Jamais synchronisé";
    QTest::newRow("never synced, English") << "en" << "spotify" << linked("Lea", std::nullopt)
                                           << "Lea · Never synced";
    QTest::newRow("expired drops the name") << "fr" << "spotify" << linked("Léa", 30, "expired")
                                            << "Accès expiré, délie puis relie le service.";
    QTest::newRow("failed") << "en" << "apple_music" << linked("Lea", 30, "failed")
                            << "Sync failed, try again.";
    // An error without a text of its own leaves the line as it was, here 7200 s as 2 hours.
    // errorColour() still expects the same error to be marked.
    QTest::newRow("other error keeps the normal text") << "fr" << "spotify" << linked("Léa", 7200, "quota")
                                                       << "Léa · Synchronisé il y a 2 heures";
    QTest::newRow("days, English") << "en" << "spotify" << linked(std::nullopt, 3 * 86400)
                                   << "Synced 3 days ago";
}

void ServiceStatusTest::statusText()
{
    QFETCH(QString, language);
    QFETCH(QString, provider);
    QFETCH(std::optional<LinkedService>, service);
    QFETCH(QString, text);
    // Has to be set before text() is called, which takes no language argument.
    Defaults::standard().setValue(QStringLiteral("language"), language);
    // The provider ids in the table must be known ones, since the optional from providerFromId()
    // is dereferenced unchecked.
    if (service)
        service->provider = *providerFromId(provider);
    QCOMPARE(ServiceStatus::text(*providerFromId(provider), service, now), text);
}

void ServiceStatusTest::timeAgo_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("french");
    QTest::addColumn<QString>("english");

    QTest::newRow("one minute") << qint64(60) << "il y a 1 minute" << "1 minute ago";
    // Ages are rounded down: 59 * 60 + 59 = 3599 s is one second short of an hour and still reads
    // as 59 minutes.
    QTest::newRow("59 minutes") << qint64(59 * 60 + 59) << "il y a 59 minutes" << "59 minutes ago";
    QTest::newRow("one hour") << qint64(3600) << "il y a 1 heure" << "1 hour ago";
    QTest::newRow("one day") << qint64(86400) << "il y a 1 jour" << "1 day ago";
    QTest::newRow("six days") << qint64(6 * 86400) << "il y a 6 jours" << "6 days ago";
    // 15 days are two whole weeks and a day, and the extra day is dropped.
    QTest::newRow("two weeks") << qint64(15 * 86400) << "il y a 2 semaines" << "2 weeks ago";
    QTest::newRow("three months") << qint64(95 * 86400) << "il y a 3 mois" << "3 months ago";
    QTest::newRow("one year") << qint64(400 * 86400) << "il y a 1 an" << "1 year ago";
    // 800 days are two years of 365 days and 70 days more, so the singular of the row above gives
    // way to the plural.
    QTest::newRow("two years") << qint64(800 * 86400) << "il y a 2 ans" << "2 years ago";
}

void ServiceStatusTest::timeAgo()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, french);
    QFETCH(QString, english);
    // The last argument picks English, so both languages are checked for one age without touching
    // the language setting.
    QCOMPARE(ServiceStatus::timeAgo(now.addSecs(-seconds), now, false), french);
    QCOMPARE(ServiceStatus::timeAgo(now.addSecs(-seconds), now, true), english);
}

void ServiceStatusTest::errorColour_data()
{
    QTest::addColumn<std::optional<LinkedService>>("service");
    QTest::addColumn<bool>("error");
    QTest::newRow("not linked") << std::optional<LinkedService>() << false;
    QTest::newRow("no error") << linked("Léa", 30) << false;
    QTest::newRow("expired") << linked("Léa", 30, "expired") << true;
    QTest::newRow("unknown error") << linked("Léa", 30, "quota") << true;
    // What counts is that an error is present, not what it says: an empty string is still an
    // error, and only nullopt means none.
    QTest::newRow("empty error text") << linked("Léa", 30, "") << true;
}

void ServiceStatusTest::errorColour()
{
    QFETCH(std::optional<LinkedService>, service);
    QFETCH(bool, error);
    QCOMPARE(ServiceStatus::isError(service), error);
}

QTEST_GUILESS_MAIN(ServiceStatusTest)
#include "tst_ServiceStatus.moc"
