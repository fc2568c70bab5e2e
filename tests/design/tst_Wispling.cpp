/*
 * Checks the avatar picture that a script draws from a name, a time in milliseconds and a progress
 * value, either as SVG text (frameText) or as a picture ready to paint (frame). The loaded script,
 * the kept still pictures and the count of script calls are shared by the static functions, so
 * they are reset before each test, and a test that needs another script loads it before asking for
 * a frame. The call count tells a kept picture from a newly drawn one. The last test puts a live
 * avatar in a window and watches that count.
 */
#include "design/Wispling.h"
#include "design/AvatarPicture.h"
#include "common/BuildPaths.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <QTest>

namespace {

QString fixture(const char *name)
{
    return BuildPaths::sourceDir() + QStringLiteral("/tests/design/fixtures/") + QLatin1String(name);
}

const QString shippedScript = QStringLiteral(":/scripts/wispling-motion.js");

// The picture drawn into a small image, to compare pictures by their pixels.
QImage raster(const Wispling::Picture &picture)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, two rasters of the same picture
    // could differ where nothing was painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    picture->render(&painter);
    return image;
}

} // namespace

class WisplingTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row too, so no row sees the script, pictures or call
    // count left by another.
    void init() { Wispling::resetForTesting(shippedScript); }
    void cleanupTestCase() { Wispling::resetForTesting(shippedScript); }

    void shippedScriptDrawsEveryName_data();
    void shippedScriptDrawsEveryName();
    void namesGiveDifferentPictures();
    void pictureMovesWithTime();
    void framesDrawAsRecorded_data();
    void framesDrawAsRecorded();
    void nameIsPassedAsDataNotCode();
    void seed_data();
    void seed();
    void stillPicturesAreCachedPerName();
    void movingPicturesAreNotCached();
    void failuresGiveNoPicture_data();
    void failuresGiveNoPicture();
    void failedStillPictureIsTriedAgain();
    void missingScriptIsFinal();
    void scriptThatThrowsWhileLoadingStillDraws();
    void progressRisesOverTheIntro_data();
    void progressRisesOverTheIntro();
    void clockStopsWhileTheWindowIsPutAway_data();
    void clockStopsWhileTheWindowIsPutAway();
};

void WisplingTest::shippedScriptDrawsEveryName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("value");
    QTest::newRow("plain name, still") << "Lena" << 0.0;
    QTest::newRow("intro half way") << "Lena" << 0.5;
    QTest::newRow("accents and emoji") << QString::fromUtf8("Zoë 🎧") << 1.0;
    // These characters have a meaning in XML; the SVG must still parse with them in the name.
    QTest::newRow("markup in the name") << "<b>&amp;\"'" << 1.0;
    QTest::newRow("very long name") << QString(5000, QLatin1Char('x')) << 1.0;
    // Progress can be negative when the time is before the appearance, so the script has to accept
    // such a value.
    QTest::newRow("negative value before appearing") << "Lena" << -0.3;
}

void WisplingTest::shippedScriptDrawsEveryName()
{
    QFETCH(QString, name);
    QFETCH(double, value);
    const QString svg = Wispling::frameText(name, 1234.5, value);
    QVERIFY(svg.startsWith(QStringLiteral("<svg")));
    QSvgRenderer renderer(svg.toUtf8());
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF().width(), renderer.viewBoxF().height());
}

void WisplingTest::namesGiveDifferentPictures()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto a = Wispling::frame(QStringLiteral("Lena"), now, 0);
    const auto b = Wispling::frame(QStringLiteral("Odile"), now, 0);
    const auto again = Wispling::frameText(QStringLiteral("Lena"), 0, 0);
    QVERIFY(a && b);
    // Compared by pixels, since two separately made pictures say nothing about whether they look
    // different.
    QVERIFY(raster(a) != raster(b));
    // The same name always draws the same resting picture.
    QCOMPARE(Wispling::frameText(QStringLiteral("Lena"), 0, 0), again);
    // At value 0 the time has no effect: 5000 ms gives the same text as 0 ms. This is what allows
    // one still picture per name to be kept.
    QCOMPARE(Wispling::frameText(QStringLiteral("Lena"), 5000, 0), again);
}

void WisplingTest::pictureMovesWithTime()
{
    QVERIFY(Wispling::frameText(QStringLiteral("Lena"), 0, 1) != Wispling::frameText(QStringLiteral("Lena"), 700, 1));
}

void WisplingTest::framesDrawAsRecorded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("ms");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("svg");
    QFile file(fixture("wispling-frames.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray frames = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &frame : frames) {
        const QJsonObject row = frame.toObject();
        // The row's name carries all three inputs, so a failure names the frame that changed.
        QTest::addRow("%s at %g ms, value %g", qPrintable(row.value("name").toString()), row.value("ms").toDouble(),
                      row.value("value").toDouble())
            << row.value("name").toString() << row.value("ms").toDouble() << row.value("value").toDouble()
            << row.value("svg").toString();
    }
}

// The shipped script draws each recorded frame exactly as recorded: making its frames cheaper
// must not change a picture.
void WisplingTest::framesDrawAsRecorded()
{
    QFETCH(QString, name);
    QFETCH(double, ms);
    QFETCH(double, value);
    QFETCH(QString, svg);
    // Twice: what the script keeps from one frame to the next must not leak into the next.
    QCOMPARE(Wispling::frameText(name, ms, value), svg);
    QCOMPARE(Wispling::frameText(name, ms, value), svg);
}

void WisplingTest::nameIsPassedAsDataNotCode()
{
    // A name written as script would end the string and run; as an argument it is only a name.
    const QString name = QStringLiteral("\"); globalThis.wisplingFrame = null; (\"");
    QVERIFY(!Wispling::frameText(name, 0, 1).isEmpty());
    // This second name is the real check: had the first one run as code, wisplingFrame would now
    // be null and no later frame could be drawn.
    QVERIFY(!Wispling::frameText(QStringLiteral("Lena"), 0, 1).isEmpty());
}

// A name made only of blanks falls back to "Orbel"; any other name is used untrimmed, as its
// spaces are part of the seed.
void WisplingTest::seed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("seed");
    QTest::newRow("empty") << "" << "Orbel";
    QTest::newRow("spaces only") << "   " << "Orbel";
    QTest::newRow("tab and no-break space") << QStringLiteral("\t\u00A0") << "Orbel";
    QTest::newRow("spaces around are kept") << " Lena " << " Lena ";
    // A plain trimmed().isEmpty() would not do for the blank check: it counts a line break as
    // white space and would give "Orbel" here.
    QTest::newRow("a line break is content") << "\n" << "\n";
}

void WisplingTest::seed()
{
    QFETCH(QString, name);
    QFETCH(QString, seed);
    QCOMPARE(Wispling::seed(name), seed);
}

void WisplingTest::stillPicturesAreCachedPerName()
{
    Wispling::resetForTesting(fixture("throws-sometimes.js"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto first = Wispling::frame(QStringLiteral("Lena"), now, 0);
    // A minute later, yet the time must play no part in finding a still picture; the count of 1
    // below shows the script was not run again.
    const auto second = Wispling::frame(QStringLiteral("Lena"), now.addSecs(60), 0);
    QVERIFY(first);
    QCOMPARE(second, first);
    QCOMPARE(Wispling::scriptCallsForTesting(), 1);
    QVERIFY(Wispling::frame(QStringLiteral("Odile"), now, 0));
    QCOMPARE(Wispling::scriptCallsForTesting(), 2);
}

// Even the same name at the same instant runs the script twice when the value is 1; only the
// resting picture is kept.
void WisplingTest::movingPicturesAreNotCached()
{
    Wispling::resetForTesting(fixture("throws-sometimes.js"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVERIFY(Wispling::frame(QStringLiteral("Lena"), now, 1));
    QVERIFY(Wispling::frame(QStringLiteral("Lena"), now, 1));
    QCOMPARE(Wispling::scriptCallsForTesting(), 2);
}

void WisplingTest::failuresGiveNoPicture_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("name");
    QTest::newRow("call throws") << fixture("throws-sometimes.js") << "boom";
    QTest::newRow("answer is no SVG") << fixture("throws-sometimes.js") << "text";
    QTest::newRow("answer is undefined") << fixture("throws-sometimes.js") << "none";
    QTest::newRow("no wisplingFrame") << fixture("no-function.js") << "Lena";
    QTest::newRow("script missing") << fixture("does-not-exist.js") << "Lena";
}

void WisplingTest::failuresGiveNoPicture()
{
    QFETCH(QString, script);
    QFETCH(QString, name);
    Wispling::resetForTesting(script);
    QVERIFY(!Wispling::frame(name, QDateTime::currentDateTimeUtc(), 1));
    // Value 0 takes the path that keeps pictures and value 1 the one that does not; neither may
    // hand out a picture after a failure.
    QVERIFY(!Wispling::frame(name, QDateTime::currentDateTimeUtc(), 0));
}

void WisplingTest::failedStillPictureIsTriedAgain()
{
    Wispling::resetForTesting(fixture("throws-sometimes.js"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVERIFY(!Wispling::frame(QStringLiteral("boom"), now, 0));
    QVERIFY(!Wispling::frame(QStringLiteral("boom"), now, 0));
    // Two requests, two calls: the failure was not kept as the still picture for "boom". A call
    // that throws is counted as well.
    QCOMPARE(Wispling::scriptCallsForTesting(), 2);
    // A throwing frame does not break the next one.
    QVERIFY(Wispling::frame(QStringLiteral("Lena"), now, 1));
}

// Asking for the context again after a failed load must still give null, and frame() must cope
// with having none.
void WisplingTest::missingScriptIsFinal()
{
    Wispling::resetForTesting(fixture("does-not-exist.js"));
    QVERIFY(!Wispling::context());
    QVERIFY(!Wispling::context());
    QVERIFY(!Wispling::frame(QStringLiteral("Lena"), QDateTime::currentDateTimeUtc(), 0));
}

// Unlike a missing file, an error during loading leaves a usable context, and frames can be drawn
// as long as wisplingFrame is there to call.
void WisplingTest::scriptThatThrowsWhileLoadingStillDraws()
{
    Wispling::resetForTesting(fixture("throws-on-load.js"));
    QVERIFY(Wispling::context());
    QVERIFY(Wispling::frame(QStringLiteral("Lena"), QDateTime::currentDateTimeUtc(), 1));
}

// Progress is the elapsed time over a 400 ms intro: 200 / 400 gives 0.5, 5000 / 400 is 12.5 and is
// cut to 1, while -200 / 400 stays -0.5.
void WisplingTest::progressRisesOverTheIntro_data()
{
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<double>("value");
    QTest::newRow("appearing") << 0 << 0.0;
    QTest::newRow("half way") << 200 << 0.5;
    QTest::newRow("done") << 400 << 1.0;
    QTest::newRow("capped at one") << 5000 << 1.0;
    QTest::newRow("not capped below") << -200 << -0.5;
}

void WisplingTest::progressRisesOverTheIntro()
{
    QFETCH(int, afterMs);
    QFETCH(double, value);
    const QDateTime appeared = QDateTime::currentDateTimeUtc();
    QCOMPARE(Wispling::progress(appeared, appeared.addMSecs(afterMs)), value);
}

void WisplingTest::clockStopsWhileTheWindowIsPutAway_data()
{
    QTest::addColumn<bool>("minimise");
    QTest::newRow("hidden") << false;
    QTest::newRow("minimised") << true;
}

// A window that is put away draws nothing, so its avatar must stop running the script.
void WisplingTest::clockStopsWhileTheWindowIsPutAway()
{
    QFETCH(bool, minimise);
    QQuickWindow window;
    window.resize(64, 64);
    // Declared after the window so that it is destroyed first, while its parent item still exists.
    Wispling avatar;
    avatar.setSize(28);
    avatar.setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int calls = Wispling::scriptCallsForTesting();
    // Shows that the clock runs at all; otherwise the unchanged count further down would pass for
    // an avatar that never moved.
    QTRY_VERIFY(Wispling::scriptCallsForTesting() > calls + 2);   // moving at 30 frames a second

    if (minimise)
        window.setWindowState(Qt::WindowMinimized);
    else
        window.hide();
    // The window system may apply the change later, so the count is read again only once the new
    // state is in force.
    QTRY_VERIFY(window.visibility() == (minimise ? QWindow::Minimized : QWindow::Hidden));
    calls = Wispling::scriptCallsForTesting();
    // At 30 frames a second, 200 ms would bring about six calls if the clock were still running.
    QTest::qWait(200);
    QCOMPARE(Wispling::scriptCallsForTesting(), calls);

    window.showNormal();
    // The count has stood still since it was last read, so more than two new calls mean the clock
    // started again with the window.
    QTRY_VERIFY(Wispling::scriptCallsForTesting() > calls + 2);
}

QTEST_MAIN(WisplingTest)
#include "tst_Wispling.moc"
