// The record style chosen on the settings page of the real application against the stand-in:
// a click on a card stores "vinyl", moves the badge, and every turntable follows while a track
// plays: the panel's, the full-screen lyrics' and the widget's snapshot.
#include "common/AppFixture.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

class VinylInTheAppTest : public AppFixture
{
    Q_OBJECT

public:
    VinylInTheAppTest()
        : AppFixture(QJsonObject{{"newDeviceProviders", QJsonArray{"spotify"}}})
    {
    }

private slots:
    void aClickPutsTheStyleOnEveryTurntable();

private:
    // The "vinyl" of the now-playing snapshot the app stored for the widget ("" when none).
    static QString snapshotVinyl(const AppRun &app);
    static QByteArray value(AppRun &app, const QByteArray &objectName, const QByteArray &property);
};

QString VinylInTheAppTest::snapshotVinyl(const AppRun &app)
{
    QDirIterator files(app.configFolder(), {QStringLiteral("defaults.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonValue text = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("nowPlaying"));
        if (text.isString())
            return QJsonDocument::fromJson(text.toString().toUtf8()).object().value(QStringLiteral("vinyl")).toString();
    }
    return {};
}

QByteArray VinylInTheAppTest::value(AppRun &app, const QByteArray &objectName, const QByteArray &property)
{
    app.send("value " + objectName + ' ' + property);
    return app.waitFor("value", 10000);
}

void VinylInTheAppTest::aClickPutsTheStyleOnEveryTurntable()
{
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}, {"language", "fr"}},
               {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));

    // A liked song plays, so the widget has a snapshot to follow.
    QVERIFY(app.clickWhenShown("navLibrary4"));
    QVERIFY(app.clickWhenShown("number"));
    QVERIFY(app.waitShown("sourceBadge"));
    QTRY_COMPARE_WITH_TIMEOUT(snapshotVinyl(app), QStringLiteral("classic"), 10000);

    app.send("key Ctrl+,");
    QCOMPARE(app.waitFor("key", 5000), QByteArray("keyed"));
    QVERIFY(app.waitShown("vinylOption-white"));
    // Nothing stored yet: the classic record is the one in use.
    QCOMPARE(value(app, "vinylOption-classic", "selected"), QByteArray("value true"));
    QVERIFY(app.shows("vinylBadge-classic"));
    QVERIFY(!app.storedSettings().contains(QStringLiteral("vinyl")));

    QVERIFY(app.clickWhenShown("vinylOption-white"));
    QTRY_COMPARE(app.storedSettings().value(QStringLiteral("vinyl")).toString(), QStringLiteral("white"));
    QVERIFY(app.shows("vinylBadge-white"));
    QVERIFY(!app.shows("vinylBadge-classic"));
    QCOMPARE(value(app, "vinylOption-classic", "selected"), QByteArray("value false"));
    QCOMPARE(value(app, "turntable", "vinyl.id"), QByteArray("value white"));
    QTRY_COMPARE_WITH_TIMEOUT(snapshotVinyl(app), QStringLiteral("white"), 10000);

    app.send("lyrics");
    QCOMPARE(app.waitFor("lyrics", 5000), QByteArray("lyrics"));
    QVERIFY(app.waitShown("deckTurntable"));
    QCOMPARE(value(app, "deckTurntable", "vinyl.id"), QByteArray("value white"));
}

QTEST_GUILESS_MAIN(VinylInTheAppTest)
#include "tst_VinylInTheApp.moc"
