// The first-run screens' rules as plain functions: timing, paths, the first name's trim, the
// services step's footer, status lines and counters, and the confetti.
#include "account/ServicesRun.h"
#include "core/Defaults.h"
#include "onboarding/Confetti.h"
#include "onboarding/Onboarding.h"
#include "onboarding/ServicesStatus.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using Stage = ServicesRun::Stage;
using Run = ServicesRun::Run;

// The data tables below have columns of these types, and Qt Test carries column values through the
// meta-type system.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(ServicesStatus::Footer)
Q_DECLARE_METATYPE(ServicesStatus::Kind)

namespace {

// Builds a run from just the parts a test cares about. Parts left out keep empty counts, no totals
// and no text, so a row that passes a stage alone describes a run that has reported nothing yet.
Run runAt(Stage stage, ServicesRun::Counts expected = {}, ServicesRun::Stored stored = {},
          std::optional<LinkSync::Totals> totals = std::nullopt, std::optional<QString> text = std::nullopt)
{
    Run run;
    run.stage = stage;
    run.expected = expected;
    run.stored = stored;
    run.totals = totals;
    run.text = text;
    return run;
}

// The tolerance is absolute. QCOMPARE compares doubles relative to their size, so an expected 0
// would fail on the smallest rounding error; here 0 and 1e-9 count as equal.
bool near(double a, double b, double tolerance = 1e-6)
{
    return std::abs(a - b) <= tolerance;
}

} // namespace

// The rules take their time, size and state as arguments, so the tests need neither a clock nor a
// window. A slot whose name ends in _data fills the table for the slot of the same name, which
// then runs once per row. The state shared between tests is the stored language, which decides the
// wording of counters and status lines.
class OnboardingRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void revealDelays_data();
    void revealDelays();
    void letterProgress_data();
    void letterProgress();
    void letters_data();
    void letters();
    void trimmedName_data();
    void trimmedName();
    void tickPath_data();
    void tickPath();
    void countUp_data();
    void countUp();
    void roundsHalfAwayFromZero_data();
    void roundsHalfAwayFromZero();
    void counterTexts_data();
    void counterTexts();
    void footer_data();
    void footer();
    void statusLines_data();
    void statusLines();
    void counterValues_data();
    void counterValues();
    void loopArrowIsTrimmedInDrawingOrder();
    void hop_data();
    void hop();
    void springSettlesWithABounce();
    void confettiFlight_data();
    void confettiFlight();
    void confettiPiecesFromAFixedSeed();
};

// Runs before each row too, so a row that switches to English leaves the next one in French.
void OnboardingRulesTest::init()
{
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
}

void OnboardingRulesTest::cleanupTestCase()
{
    Defaults::standard().remove(QStringLiteral("language"));
}

// The delays are 0.25 s plus 0.26 s per index. The index may be fractional to place something
// between two steps: 4.6 gives 0.25 + 4.6 × 0.26 = 1.446 s.
void OnboardingRulesTest::revealDelays_data()
{
    QTest::addColumn<double>("index");
    QTest::addColumn<double>("seconds");
    QTest::newRow("title") << 0.0 << 0.25;
    QTest::newRow("lead") << 1.0 << 0.51;
    QTest::newRow("name field") << 2.0 << 0.77;
    QTest::newRow("name footer") << 3.0 << 1.03;
    QTest::newRow("services footer") << 4.6 << 1.446;
}

void OnboardingRulesTest::revealDelays()
{
    QFETCH(double, index);
    QFETCH(double, seconds);
    QVERIFY(near(Onboarding::revealDelay(index), seconds));
}

// The rows fix a letter's fade at 0.52 s and its start at 0.07 s after the letter before. The
// third letter (index 2) therefore starts at 0.14 s and is done at 0.66 s. Outside that span
// progress is held at 0 or 1. The eased value follows 1 − (1 − p)³, so halfway gives 1 − 0.125 =
// 0.875.
void OnboardingRulesTest::letterProgress_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("eased");
    QTest::newRow("before the delay") << -0.3 << 0 << false << 0.0 << 0.0;
    QTest::newRow("first letter half way") << 0.26 << 0 << false << 0.5 << 0.875;
    QTest::newRow("third letter waits 0.14 s") << 0.14 << 2 << false << 0.0 << 0.0;
    QTest::newRow("third letter done") << 0.66 << 2 << false << 1.0 << 1.0;
    QTest::newRow("long after") << 30.0 << 5 << false << 1.0 << 1.0;
    // Reduced motion shows the letter at once, even at a time when it would otherwise still be
    // waiting.
    QTest::newRow("reduce motion, before the delay") << -1.0 << 9 << true << 1.0 << 1.0;
}

void OnboardingRulesTest::letterProgress()
{
    QFETCH(double, seconds);
    QFETCH(int, index);
    QFETCH(bool, reduceMotion);
    QFETCH(double, progress);
    QFETCH(double, eased);
    const double p = Onboarding::letterProgress(seconds, index, reduceMotion);
    QVERIFY2(near(p, progress), qPrintable(QString::number(p)));
    QVERIFY(near(Onboarding::letterEase(p), eased));
}

void OnboardingRulesTest::letters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("plain") << QStringLiteral("Tout est prêt !") << 15;
    QTest::newRow("combining accent is one letter") << QStringLiteral("Le\u0301a") << 3;
    QTest::newRow("flag is one letter") << QStringLiteral("🇫🇷 ok") << 4;
    QTest::newRow("family emoji is one letter") << QStringLiteral("👨‍👩‍👧") << 1;
    QTest::newRow("empty") << QString() << 0;
}

void OnboardingRulesTest::letters()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    const QStringList letters = Onboarding::letters(text);
    QCOMPARE(letters.size(), count);
    // Joining the letters must give back the same text, so the split neither drops nor normalises
    // a character.
    QCOMPARE(letters.join(QString()), text);
}

void OnboardingRulesTest::trimmedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("spaces around") << QStringLiteral("  Léa ") << QStringLiteral("Léa");
    QTest::newRow("tabs and no-break spaces") << QStringLiteral("\t\u00a0Léa\u202f") << QStringLiteral("Léa");
    QTest::newRow("inner space stays") << QStringLiteral(" Marie Claire ") << QStringLiteral("Marie Claire");
    QTest::newRow("only spaces") << QStringLiteral("   ") << QString();
    // Trimming stops at a line break, unlike QString::trimmed(), which would remove it. Here the
    // outer spaces go, and the breaks stay along with the name.
    QTest::newRow("line breaks stay") << QStringLiteral(" \nLéa\n ") << QStringLiteral("\nLéa\n");
}

void OnboardingRulesTest::trimmedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QCOMPARE(Onboarding::trimmedName(typed), saved);
}

// Points are given in a square of side box and scaled by width / box. At 12 / 24 the first point
// (7, 12.5) lands on (3.5, 6.25). A line needs two points, so with fewer the path stays empty,
// without even a starting move.
void OnboardingRulesTest::tickPath_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<double>("box");
    QTest::addColumn<double>("width");
    QTest::addColumn<QList<QPointF>>("drawn");
    QTest::newRow("badge of 24") << Onboarding::tickPoints() << 24.0 << 24.0
                                 << QList<QPointF>{{7, 12.5}, {10.5, 16}, {17, 8.5}};
    QTest::newRow("badge of 12 halves it") << Onboarding::tickPoints() << 24.0 << 12.0
                                           << QList<QPointF>{{3.5, 6.25}, {5.25, 8}, {8.5, 4.25}};
    QTest::newRow("one point draws nothing") << QList<QPointF>{{3, 3}} << 24.0 << 24.0 << QList<QPointF>{};
    QTest::newRow("no points") << QList<QPointF>{} << 24.0 << 24.0 << QList<QPointF>{};
}

void OnboardingRulesTest::tickPath()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(double, box);
    QFETCH(double, width);
    QFETCH(QList<QPointF>, drawn);
    const QPainterPath path = Onboarding::tickPath(points, box, width);
    // A path of straight lines has one element per point: a move to the first, then a line to each
    // following one. That lets the count and the positions be checked against the same list.
    QCOMPARE(path.elementCount(), int(drawn.size()));
    for (int i = 0; i < path.elementCount(); ++i)
        QCOMPARE(QPointF(path.elementAt(i)), drawn.at(i));
    // The stroke scales with the badge: 2.6 wide at 24, 1.3 at 12.
    QCOMPARE(Onboarding::tickStrokeWidth(width), width * 2.6 / 24);
}

// The count takes 0.8 s and slows towards its end. After 0.4 s half the time is left, so it has
// covered 1 − 0.5³ = 7/8 of the way, and 1200 × 7/8 = 1050. From 0.8 s on it holds the target
// exactly, so a very long elapsed time shows the final number without counting.
void OnboardingRulesTest::countUp_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("value");
    QTest::newRow("start") << 0.0 << 1200.0 << 0.0 << 0.0;
    QTest::newRow("half time is 7/8 of the way") << 0.0 << 1200.0 << 0.4 << 1050.0;
    QTest::newRow("end") << 100.0 << 300.0 << 0.8 << 300.0;
    QTest::newRow("after the end") << 100.0 << 300.0 << 5.0 << 300.0;
    QTest::newRow("shown at once when it started long ago") << 0.0 << 350.0 << 1e9 << 350.0;
}

void OnboardingRulesTest::countUp()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, seconds);
    QFETCH(double, value);
    QVERIFY(near(Onboarding::countUpValue(from, to, seconds), value));
}

// The halves tell the rounding modes apart. Rounding to even would turn 2.5 into 2, and adding a
// half and rounding down would turn −2.5 into −2; both are wrong here. 3.5 alone would not show
// the difference.
void OnboardingRulesTest::roundsHalfAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("rounded");
    QTest::newRow("2.5") << 2.5 << qint64(3);
    QTest::newRow("3.5") << 3.5 << qint64(4);
    QTest::newRow("-2.5") << -2.5 << qint64(-3);
    QTest::newRow("2.49") << 2.49 << qint64(2);
}

void OnboardingRulesTest::roundsHalfAwayFromZero()
{
    QFETCH(double, value);
    QFETCH(qint64, rounded);
    QCOMPARE(Onboarding::roundHalfAway(value), rounded);
}

// Without a shown value the line says it is waiting, even when the total is known, as in the last
// row. With a value but no total, an ellipsis takes the total's place. French groups thousands
// with a narrow no-break space (U+202F), English with a comma.
void OnboardingRulesTest::counterTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<std::optional<double>>("shown");
    QTest::addColumn<std::optional<int>>("total");
    QTest::addColumn<bool>("playlists");
    QTest::addColumn<QString>("text");
    // The value streamed into a row must have the column's exact type, so the empty case is
    // spelled as an optional int and not as a bare std::nullopt.
    const auto none = std::optional<int>();
    QTest::newRow("French grouping") << "fr" << std::optional(1200.0) << std::optional(1200) << false
                                     << QStringLiteral("1\u202f200 / 1\u202f200 titres");
    QTest::newRow("English grouping") << "en" << std::optional(1200.0) << std::optional(1200) << false
                                      << QStringLiteral("1,200 / 1,200 tracks");
    QTest::newRow("no total") << "fr" << std::optional(350.0) << none << false << QStringLiteral("350 / … titres");
    QTest::newRow("rounds half up") << "fr" << std::optional(12.5) << std::optional(40) << true
                                    << QStringLiteral("13 / 40 playlists");
    QTest::newRow("pending titles") << "fr" << std::optional<double>() << none << false
                                    << QStringLiteral("Titres : en attente…");
    QTest::newRow("pending playlists in English") << "en" << std::optional<double>() << std::optional(3) << true
                                                  << QStringLiteral("Playlists: waiting…");
}

void OnboardingRulesTest::counterTexts()
{
    QFETCH(QString, language);
    QFETCH(std::optional<double>, shown);
    QFETCH(std::optional<int>, total);
    QFETCH(bool, playlists);
    QFETCH(QString, text);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    QCOMPARE(ServicesStatus::counterText(shown, total, playlists), text);
}

// A service still at work decides first and gives background, even beside a finished one.
// Otherwise one finished service is enough for proceed, whatever failed next to it. With nothing
// started or everything failed, the answer is later.
void OnboardingRulesTest::footer_data()
{
    QTest::addColumn<QList<Stage>>("spotifyAndApple");   // -1 stands for no run
    QTest::addColumn<ServicesStatus::Footer>("footer");
    using F = ServicesStatus::Footer;
    QTest::newRow("nothing started") << QList<Stage>{} << F::later;
    QTest::newRow("connecting") << QList<Stage>{Stage::connecting} << F::background;
    QTest::newRow("syncing beside a done one") << QList<Stage>{Stage::done, Stage::syncing} << F::background;
    QTest::newRow("done") << QList<Stage>{Stage::done} << F::proceed;
    QTest::newRow("done and failed") << QList<Stage>{Stage::done, Stage::error} << F::proceed;
    QTest::newRow("all failed") << QList<Stage>{Stage::error, Stage::error} << F::later;
}

void OnboardingRulesTest::footer()
{
    QFETCH(QList<Stage>, spotifyAndApple);
    QFETCH(ServicesStatus::Footer, footer);
    QHash<MusicProvider, Run> runs;
    // Positions in a row's list map to these two services, so a row may hold at most two stages; a
    // third would read past the array.
    const MusicProvider order[] = {MusicProvider::spotify, MusicProvider::appleMusic};
    for (qsizetype i = 0; i < spotifyAndApple.size(); ++i)
        runs.insert(order[i], runAt(spotifyAndApple.at(i)));
    // A run of a service the step does not offer changes nothing.
    runs.insert(MusicProvider::deezer, runAt(Stage::syncing));
    // The Deezer run is there in each row. If it counted, "nothing started", "done" and "all
    // failed" would all come out as background.
    QCOMPARE(ServicesStatus::footer(runs), footer);
}

// The three stages of work share one kind and differ in their text. Counters appear from syncing
// on and stay when the run is done; while connecting or counting, and after an error, they are
// hidden.
void OnboardingRulesTest::statusLines_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("stage");
    QTest::addColumn<ServicesStatus::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("counters");
    using K = ServicesStatus::Kind;
    QTest::newRow("connecting") << "fr" << int(Stage::connecting) << K::working << QStringLiteral("Connexion à Spotify…") << false;
    QTest::newRow("counting") << "fr" << int(Stage::counting) << K::working
                              << QStringLiteral("Spotify : lecture des statistiques…") << false;
    QTest::newRow("syncing") << "fr" << int(Stage::syncing) << K::working
                             << QStringLiteral("Spotify : synchronisation de ta bibliothèque…") << true;
    QTest::newRow("done") << "fr" << int(Stage::done) << K::done << QStringLiteral("Spotify connecté") << true;
    QTest::newRow("done in English") << "en" << int(Stage::done) << K::done << QStringLiteral("Spotify connected") << true;
    QTest::newRow("error") << "fr" << int(Stage::error) << K::error << QStringLiteral("Liaison refusée.") << false;
}

void OnboardingRulesTest::statusLines()
{
    QFETCH(QString, language);
    QFETCH(int, stage);
    QFETCH(ServicesStatus::Kind, kind);
    QFETCH(QString, text);
    QFETCH(bool, counters);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    // Just the error stage carries a text of its own, and the line shows it as it stands. The
    // other stages get their wording from the stage and the language.
    const auto run = runAt(Stage(stage), {}, {}, std::nullopt,
                           Stage(stage) == Stage::error ? std::optional(QStringLiteral("Liaison refusée.")) : std::nullopt);
    const ServicesStatus::Line line = ServicesStatus::line(MusicProvider::spotify, run);
    QCOMPARE(line.kind, kind);
    QCOMPARE(line.text, text);
    QCOMPARE(line.counters, counters);
    // A failure without a message shows an empty line.
    if (Stage(stage) == Stage::error)
        QCOMPARE(ServicesStatus::line(MusicProvider::spotify, runAt(Stage::error)).text, QString());
}

// The number to count up to and the total beside it come from three sources. While syncing, the
// stored count is the target and the expected count is the total; zero stored with no expected
// count means pending, which differs from 0 of 1200. When done, the expected count wins for both,
// so 1200 shows although 1100 are stored and the final count is 1187. Without it, the final count
// of 412 fills both places.
void OnboardingRulesTest::counterValues_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<std::optional<int>>("expected");
    QTest::addColumn<int>("stored");
    QTest::addColumn<std::optional<int>>("totals");
    QTest::addColumn<std::optional<int>>("to");
    QTest::addColumn<std::optional<int>>("total");
    const auto none = std::optional<int>();
    QTest::newRow("nothing stored, nothing announced: pending")
        << int(Stage::syncing) << none << 0 << none << none << none;
    QTest::newRow("nothing stored of a known total: 0")
        << int(Stage::syncing) << std::optional(1200) << 0 << none << std::optional(0) << std::optional(1200);
    QTest::newRow("stored without a total") << int(Stage::syncing) << none << 350 << none << std::optional(350) << none;
    QTest::newRow("done shows the announced total twice")
        << int(Stage::done) << std::optional(1200) << 1100 << std::optional(1187) << std::optional(1200)
        << std::optional(1200);
    QTest::newRow("done without a total shows the final count")
        << int(Stage::done) << none << 350 << std::optional(412) << std::optional(412) << std::optional(412);
}

void OnboardingRulesTest::counterValues()
{
    QFETCH(int, stage);
    QFETCH(std::optional<int>, expected);
    QFETCH(int, stored);
    QFETCH(std::optional<int>, totals);
    QFETCH(std::optional<int>, to);
    QFETCH(std::optional<int>, total);
    // Stays empty for rows without a final count, so the run looks like one whose totals have not
    // arrived.
    std::optional<LinkSync::Totals> final;
    if (totals)
        final = LinkSync::Totals{*totals, 0, *totals};
    // Tracks and playlists receive the same numbers, so one expected pair serves both counters and
    // the last check can ask for equal results.
    const Run run = runAt(Stage(stage), {expected, expected}, {stored, stored}, final);
    const ServicesStatus::Counter tracks = ServicesStatus::counter(run, false);
    QCOMPARE(tracks.to, to);
    QCOMPARE(tracks.total, total);
    QCOMPARE(ServicesStatus::counter(run, true), tracks);
}

// trimmed() returns the part of a path drawn up to a fraction of it, one polygon for each separate
// stroke it has reached. The arrow has two strokes, the loop and then the head, so a growing
// fraction draws them one after the other.
void OnboardingRulesTest::loopArrowIsTrimmedInDrawingOrder()
{
    const QPainterPath arrow = Onboarding::loopArrow(QSizeF(70, 56));
    const QList<QPolygonF> whole = Onboarding::trimmed(arrow, 1);
    QCOMPARE(whole.size(), 2);
    QCOMPARE(whole.first().first(), QPointF(2, 8));
    // The arrowhead: from (50, 37) to its tip and on to (63, 38).
    QCOMPARE(whole.last(), QPolygonF({QPointF(50, 37), QPointF(56, 45), QPointF(63, 38)}));

    // At 0 the list itself is empty; it does not hold a polygon of a single point.
    QVERIFY(Onboarding::trimmed(arrow, 0).isEmpty());
    // Most of the way along, the head has not started: only the loop is drawn.
    const QList<QPolygonF> most = Onboarding::trimmed(arrow, 0.85);
    QCOMPARE(most.size(), 1);
    // The loop itself is still short of its end at this fraction, so the end of the loop also
    // comes after 0.85.
    QVERIFY(most.first().last() != whole.first().last());
    // Scaled: a rectangle twice as large puts the tip at twice the point.
    const QList<QPolygonF> large = Onboarding::trimmed(Onboarding::loopArrow(QSizeF(140, 112)), 1);
    // The tip is the middle point of the head. Going from 70 × 56 to 140 × 112 doubles both axes,
    // so (56, 45) becomes (112, 90).
    QCOMPARE(large.last().at(1), QPointF(112, 90));
}

// The cycle lasts 2.2 s: a rest of 1 s, a hop of 0.55 s along half a sine, then 0.15 s to recover
// from the landing squash. The top comes halfway through the hop, at 1 + 0.275 = 1.275 s, and
// again at 3.475 and 5.675 s. The tilt changes sign from one hop to the next.
void OnboardingRulesTest::hop_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("hop");
    QTest::addColumn<double>("squash");
    QTest::addColumn<double>("tilt");
    QTest::newRow("rests the first second") << 0.9 << 0.0 << 0.0 << 0.0;
    QTest::newRow("squash rising") << 1.06 << std::sin(M_PI * 0.06 / 0.55) << 0.5 << 5.0;
    QTest::newRow("top of the first hop") << 1.275 << 1.0 << 0.0 << 5.0;
    // Taken just after the landing at 1.55 s, clear of the exact boundary. The squash falls evenly
    // over 0.15 s, so 0.0001 s later it is still about 0.9993.
    QTest::newRow("lands fully squashed") << 1.5501 << 0.0 << 1.0 - 0.0001 / 0.15 << 5.0;
    QTest::newRow("relaxed by 0.7 s") << 1.7 << 0.0 << 0.0 << 5.0;
    QTest::newRow("top of the second hop leans the other way") << 3.475 << 1.0 << 0.0 << -5.0;
    QTest::newRow("third hop leans right again") << 5.675 << 1.0 << 0.0 << 5.0;
}

void OnboardingRulesTest::hop()
{
    QFETCH(double, seconds);
    QFETCH(double, hop);
    QFETCH(double, squash);
    QFETCH(double, tilt);
    const Onboarding::Hop h = Onboarding::hop(seconds);
    QVERIFY2(near(h.hop, hop, 1e-4), qPrintable(QString::number(h.hop)));
    QVERIFY2(near(h.squash, squash, 1e-4), qPrintable(QString::number(h.squash)));
    // In rows with neither hop nor squash the tilt is not compared, so the tilt listed for 0.9 s
    // and 1.7 s sets no rule.
    if (hop > 0 || squash > 0)
        QCOMPARE(h.tilt, tilt);
}

// The curve runs from 0 to 1, passes its target and settles back. Times at or before the start
// give exactly 0, so a delayed animation can pass a negative time while it waits.
void OnboardingRulesTest::springSettlesWithABounce()
{
    QCOMPARE(Onboarding::spring(0, 0.7, 0.45), 0.0);
    QCOMPARE(Onboarding::spring(-0.1, 0.7, 0.45), 0.0);
    double peak = 0;
    // Samples the curve every 0.01 s. The highest sample may fall slightly short of the true peak,
    // which the wide range of 1.1 to 1.3 allows for.
    for (double t = 0; t < 1.5; t += 0.01)
        peak = std::max(peak, Onboarding::spring(t, 0.7, 0.45));
    QVERIFY2(peak > 1.1 && peak < 1.3, qPrintable(QString::number(peak)));
    QVERIFY(near(Onboarding::spring(2.5, 0.7, 0.45), 1, 1e-3));
}

// Upward speed is negative, as y grows downwards. With a pull of 720 the rise after t seconds is
// −vy × t − 360 × t², highest at t = −vy / 720. For −560 that is 560² / 1440 = 217.78. In the last
// row the rise is about −2700, so the piece is far below its origin while it fades.
void OnboardingRulesTest::confettiFlight_data()
{
    QTest::addColumn<double>("vy");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("rise");
    QTest::addColumn<double>("opacity");
    QTest::newRow("fastest piece peaks 217.8 up") << -560.0 << 560.0 / 720.0 << 217.78 << 1.0;
    QTest::newRow("slowest piece peaks 46.9 up") << -260.0 << 260.0 / 720.0 << 46.94 << 1.0;
    QTest::newRow("half faded at 3.35 s") << -400.0 << 3.35 << 400.0 * 3.35 - 360.0 * 3.35 * 3.35 << 0.5;
}

void OnboardingRulesTest::confettiFlight()
{
    QFETCH(double, vy);
    QFETCH(double, t);
    QFETCH(double, rise);
    QFETCH(double, opacity);
    Confetti::Piece piece;
    piece.vx = 100;
    piece.vy = vy;
    piece.spin = 2;
    // The burst starts at half the width and 0.36 of the height, here (200, 180). The sideways
    // speed and the spin stay constant, so x is 200 + 100t and the angle is 2t.
    const QSizeF area(400, 500);
    const Confetti::Placement at = Confetti::place(piece, t, area);
    // Subtracting from the origin turns the downward y into a rise. The tolerance is 0.01 because
    // the table gives the peaks to two decimals.
    QVERIFY2(near(0.36 * 500 - at.at.y(), rise, 0.01), qPrintable(QString::number(0.36 * 500 - at.at.y())));
    QVERIFY(near(at.at.x(), 200 + 100 * t));
    QVERIFY(near(at.angle, 2 * t));
    QVERIFY(near(at.opacity, opacity));
    QVERIFY(Confetti::showing(t));
}

// The generator is passed in, so the test can seed it and get the same pieces on each run. The
// bounds on speed match the fastest and slowest pieces of the flight table.
void OnboardingRulesTest::confettiPiecesFromAFixedSeed()
{
    QRandomGenerator seeded(20261216);
    const QList<Confetti::Piece> pieces = Confetti::makePieces(seeded);
    QCOMPARE(pieces.size(), 54);
    QSet<QRgb> colours;
    int round = 0;
    for (const Confetti::Piece &piece : pieces) {
        QVERIFY(piece.vx >= -190 && piece.vx <= 190);
        QVERIFY(piece.vy >= -560 && piece.vy <= -260);
        QVERIFY(piece.size >= 6 && piece.size <= 11);
        QVERIFY(piece.spin >= -9 && piece.spin <= 9);
        QVERIFY(Confetti::palette().contains(piece.color));
        colours.insert(piece.color.rgb());
        round += piece.round ? 1 : 0;
    }
    // One colour or one shape throughout would pass the range checks above, so variety is asked
    // for separately.
    QVERIFY(colours.size() > 1);
    QVERIFY(round > 0 && round < 54);
    // The same seed makes the same shower.
    QRandomGenerator again(20261216);
    const QList<Confetti::Piece> replay = Confetti::makePieces(again);
    // Comparing one piece at each end of the list makes it likely that a random sequence drifting
    // apart partway would show.
    QCOMPARE(replay.first().vx, pieces.first().vx);
    QCOMPARE(replay.last().color, pieces.last().color);

    // Nothing at the burst or from the end on; at the origin just after it.
    QVERIFY(!Confetti::showing(0));
    // Both ends are excluded: a piece shows after 0 and before 3.8 s. The half opacity at 3.35 s
    // thus lies 0.45 s before the end.
    QVERIFY(!Confetti::showing(3.8));
    // A tiny positive time stands for just after the burst. For this area the origin is (210,
    // 190.8), and no fading has begun.
    const Confetti::Placement first = Confetti::place(pieces.first(), 1e-9, QSizeF(420, 530));
    QVERIFY(near(first.at.x(), 210, 1e-3) && near(first.at.y(), 0.36 * 530, 1e-3));
    QCOMPARE(first.opacity, 1.0);

    // A round piece of 10 is a disc whose top is 10/3 above its position; a bar is 10 × 6.
    Confetti::Piece disc;
    disc.size = 10;
    disc.round = true;
    QCOMPARE(Confetti::shapeRect(disc), QRectF(-5, -10.0 / 3, 10, 10));
    disc.round = false;
    // The shape changes the height alone. The left edge stays at half the size and the top at a
    // third of it, so the bar reaches from −3.33 to 2.67 and the disc down to 6.67.
    QCOMPARE(Confetti::shapeRect(disc), QRectF(-5, -10.0 / 3, 10, 6));
}

// Runs without a GUI application, which is enough because the tests compute paths, rectangles and
// colours but draw nothing.
QTEST_GUILESS_MAIN(OnboardingRulesTest)
#include "tst_OnboardingRules.moc"
