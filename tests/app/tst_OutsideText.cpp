// Texts that come from outside, drawn by the real application against orbel-standin: a track's
// title and artist (in the track menu's tip and the artist link's tip) and a service's label (the
// artist page's link to the service). Markup in them shows as its characters, and an image it
// names is never fetched.
#include "common/AppFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class OutsideTextTest : public AppFixture
{
    Q_OBJECT

public:
    OutsideTextTest()
        : AppFixture(QJsonObject{{"newDeviceProviders", QJsonArray{"spotify"}}})
    {
    }

private slots:
    void markupShowsAsItIs();
};

void OutsideTextTest::markupShowsAsItIs()
{
    Standin &standin = this->standin();
    // Each text names an image on the stand-in: a request for it would show in its log.
    const QString probe = QStringLiteral("http://127.0.0.1:%1/markup-probe/").arg(standin.port(QStringLiteral("backend")));
    const QString title = QStringLiteral("<b>Nuit</b><img src=\"%1title.png\">").arg(probe);
    const QString artist = QStringLiteral("<b>Léa</b><img src=\"%1artist.png\">").arg(probe);
    const QString label = QStringLiteral("<b>Service</b><img src=\"%1label.png\">").arg(probe);
    const QJsonObject track{{"id", "spotify:markup1"}, {"title", title}, {"artist", artist}, {"album", "Album"},
                            {"albumId", "markup-album"}, {"format", "Spotify"}, {"duration", 200.0}, {"label", ""}};
    standin.fault(QStringLiteral("backend"), "GET", "/api/mobile/tracks*", 200,
                  QJsonDocument(QJsonObject{{"tracks", QJsonArray{track}}}).toJson(QJsonDocument::Compact));
    const QJsonObject page{{"provider", "spotify"}, {"serviceLabel", label}, {"name", artist},
                           {"genres", QJsonArray{}}, {"url", "https://open.spotify.test/artist/markup"},
                           {"topTracks", QJsonArray{track}}, {"releases", QJsonArray{}}};
    standin.fault(QStringLiteral("backend"), "GET", "/api/mobile/artist*", 200,
                  QJsonDocument(page).toJson(QJsonDocument::Compact));
    const auto probed = [&] {
        QByteArrayList targets;
        for (const RecordedRequest &request : standin.requests(QStringLiteral("backend"))) {
            if (request.path().startsWith("/markup-probe/"))
                targets.append(request.target);
        }
        return targets.join(' ');
    };
    // The text the item of that name shows once it starts so, with "rich: " before it when it is
    // drawn as rich text; "" after about five seconds.
    const auto shown = [](AppRun &app, const QByteArray &name, const QString &start) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            bool rich = false;
            const QString text = app.text(name, &rich);
            if (text.startsWith(start))
                return rich ? QStringLiteral("rich: ") + text : text;
            QTest::qWait(100);
        }
        return QString();
    };
    // Rests the pointer on the item of that name and returns the tip that starts so. On a busy
    // machine the list can still settle after the pointer came to rest, taking the item from under
    // it: the pointer then comes to rest on it again.
    const auto tip = [&](AppRun &app, const QByteArray &name, const QString &start) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            app.send("hover " + name);
            if (app.waitFor("hover", 5000) != "hovered")
                return QString();
            const QString text = shown(app, "toolTipText", start);
            if (!text.isEmpty())
                return text;
        }
        return QString();
    };

    AppRun app(standin, QJsonObject{{"onboardingFinished", true}, {"language", "fr"}}, {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("playlistRow"));
    QVERIFY(app.waitShown("trackMenuButton"));

    // The track menu's tip names the track.
    QCOMPARE(tip(app, "trackMenuButton", QStringLiteral("Actions pour")), QStringLiteral("Actions pour ") + title);
    QTest::qWait(1000);   // time for an image to be asked for
    QCOMPARE(probed(), QByteArray());

    // The artist link's tip names the artist.
    QCOMPARE(tip(app, "artistLink", QStringLiteral("Page de")), QStringLiteral("Page de ") + artist);
    QTest::qWait(1000);
    QCOMPARE(probed(), QByteArray());

    // The artist page's link names the service as the backend labels it.
    QVERIFY(app.clickWhenShown("artistLink"));
    QCOMPARE(shown(app, "linkLabel", QStringLiteral("Ouvrir dans")), QStringLiteral("Ouvrir dans ") + label);
    QTest::qWait(1000);
    QCOMPARE(probed(), QByteArray());
}

QTEST_GUILESS_MAIN(OutsideTextTest)
#include "tst_OutsideText.moc"
