#include "navigation/Updater.h"
#include "updates/Appcast.h"
#include "updates/UpdateController.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray feed(const QList<std::pair<QString, QString>> &items)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><title>Orbel</title>)";
    for (const auto &[version, notes] : items) {
        xml += "<item><title>Orbel " + version.toUtf8() + "</title><sparkle:version>" + version.toUtf8()
            + "</sparkle:version><sparkle:shortVersionString>" + version.toUtf8()
            + "</sparkle:shortVersionString>";
        if (!notes.isNull())
            xml += "<description>" + notes.toUtf8() + "</description>";
        xml += "<enclosure url=\"https://example.org/x\" length=\"1\" type=\"application/octet-stream\"/></item>";
    }
    return xml + "</channel></rss>";
}
} // namespace

class UpdaterTest : public QObject
{
    Q_OBJECT
private slots:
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

private:
    struct Fixture
    {
        QTemporaryDir dir;
        QByteArray body;
        bool fail = false;
        int fetches = 0;
        UpdateController *controller(const QString &current = QStringLiteral("1.0.0"))
        {
            return new UpdateController(QUrl(QStringLiteral("http://127.0.0.1/appcast.xml")), current,
                                        [this](QUrl) -> QCoro::Task<QByteArray> {
                                            ++fetches;
                                            if (fail)
                                                throw std::runtime_error("no answer");
                                            co_return body;
                                        },
                                        dir.filePath(QStringLiteral("updates.ini")));
        }
    };
};

void UpdaterTest::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("numeric, not text") << "1.10" << "1.9" << 1;
    QTest::newRow("missing parts are zero") << "1.2" << "1.2.0" << 0;
    QTest::newRow("older") << "0.9.0" << "1.0.0" << -1;
    QTest::newRow("numbers before text") << "1.2.3" << "1.2.beta" << 1;
}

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
    const auto newest = Appcast::newestAbove(*releases, QStringLiteral("1.0.0"));
    QVERIFY(newest);
    QCOMPARE(newest->displayVersion, QStringLiteral("2.1.0"));
    QCOMPARE(newest->notes, std::optional<QString>(QStringLiteral("Corrections.")));
    QVERIFY(!Appcast::newestAbove(*releases, QStringLiteral("2.1.0")));
}

void UpdaterTest::enclosureAttributes()
{
    const QByteArray xml = R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
<item><enclosure url="u" sparkle:version="42" sparkle:shortVersionString="3.0"/></item></channel></rss>)";
    const auto releases = Appcast::parse(xml);
    QVERIFY(releases);
    QCOMPARE(releases->size(), 1);
    QCOMPARE(releases->first().version, QStringLiteral("42"));
    QCOMPARE(releases->first().displayVersion, QStringLiteral("3.0"));
    QVERIFY(!releases->first().notes);
}

void UpdaterTest::malformedFeedIsAFailure()
{
    QVERIFY(!Appcast::parse("<rss><channel><item>"));
}

void UpdaterTest::foundThenNothingClearsAvailable()
{
    Fixture f;
    f.body = feed({{"2.0.0", "Nouveautés"}});
    Updater updater(f.controller());
    QTRY_VERIFY(updater.hasAvailable());
    QCOMPARE(updater.available()->version, QStringLiteral("2.0.0"));
    QCOMPARE(updater.available()->notes, std::optional<QString>(QStringLiteral("Nouveautés")));

    f.body = feed({{"0.9.0", {}}});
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
    QSignalSpy spy(&updater, &Updater::availableChanged);
    QTRY_COMPARE(spy.count(), 1);
    updater.checkForUpdates();
    QTRY_COMPARE(f.fetches, 2);
    QTest::qWait(50);
    QCOMPARE(spy.count(), 1);
}

void UpdaterTest::dismissedSurvivesANewerRelease()
{
    Fixture f;
    f.body = feed({{"2.0.0", {}}});
    Updater updater(f.controller());
    QTRY_VERIFY(updater.hasAvailable());
    updater.setDismissed(true);
    f.body = feed({{"2.1.0", {}}});
    updater.checkForUpdates();
    QTRY_COMPARE(updater.available()->version, QStringLiteral("2.1.0"));
    QVERIFY(updater.dismissed());
}

void UpdaterTest::automaticChecksOffMeansNoCheckAtStart()
{
    Fixture f;
    f.body = feed({{"2.0.0", {}}});
    {
        UpdateController *setup = f.controller();
        setup->setAutomaticallyChecks(false);
        delete setup;
    }
    Updater updater(f.controller());
    QVERIFY(!updater.automaticallyChecks());
    QTest::qWait(50);
    QCOMPARE(f.fetches, 0);
    updater.checkForUpdates();
    QTRY_VERIFY(updater.hasAvailable());
}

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

QTEST_GUILESS_MAIN(UpdaterTest)
#include "tst_Updater.moc"
