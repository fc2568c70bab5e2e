/*
 * Checks the built-in list of record styles and how a stored setting becomes one of them. The
 * tests write the shared "language" and "vinyl" settings, then read the outcome through
 * VinylStyle's static functions or through a catalogue object that signals changes. French and an
 * absent "vinyl" value are the starting point that init() restores, so the expected texts are
 * French unless a test switches. Several tests pick styles by position, which holds as long as the
 * order in catalogueOrderAndGeometry() does.
 */
#include "nowplaying/VinylStyle.h"

#include "core/Defaults.h"

#include <QSignalSpy>
#include <QtTest>

// The record-style catalogue: its order, the lookup of stored ids, equality and translation.
class VinylStyleTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void catalogueOrderAndGeometry();
    void named_data();
    void named();
    void equalityCoversEveryField();
    void namesFollowTheLanguage();
    void chosenFollowsTheSetting_data();
    void chosenFollowsTheSetting();
};

// Qt Test calls this before each test function and each data row, so a language or style set by
// one row cannot reach the next.
void VinylStyleTest::init()
{
    Defaults::standard().setValue("language", "fr");
    Defaults::standard().remove("vinyl");
}

void VinylStyleTest::cleanupTestCase()
{
    Defaults::standard().remove("language");
    Defaults::standard().remove("vinyl");
}

void VinylStyleTest::catalogueOrderAndGeometry()
{
    const QList<VinylStyle> all = VinylStyle::all();
    QStringList ids;
    for (const VinylStyle &style : all)
        ids << style.id;
    QCOMPARE(ids, (QStringList{"classic", "white", "artwork", "zebra", "ice-ocean", "crimson", "hot-pink",
                               "nebula", "tape"}));

    // A failed QCOMPARE leaves the function, so the positions used from here on are reached only
    // when the order above is right.
    const VinylStyle crimson = all[5];
    QCOMPARE(crimson.kindName(), QStringLiteral("image"));
    QCOMPARE(crimson.file(), QStringLiteral("crimson"));
    QCOMPARE(QList<double>({crimson.width(), crimson.height(), crimson.x(), crimson.y(), crimson.r(), crimson.label()}),
             QList<double>({1269, 1240, 632, 611.4, 600.7, 0.37}));
    QCOMPARE(all[2].kindName(), QStringLiteral("artwork"));
    // The cover-made style has no picture file, and file() answers with an empty string.
    QCOMPARE(all[2].file(), QString());

    const VinylStyle tape = all[8];
    QCOMPARE(tape.kindName(), QStringLiteral("cassette"));
    QCOMPARE(QList<double>({tape.width(), tape.height(), tape.x(), tape.y(), tape.r()}),
             QList<double>({1470, 1070, 735, 538.5, 760}));
    QCOMPARE(tape.gear(), QStringLiteral("gear"));
    QCOMPARE(QList<double>({tape.gearW(), tape.gearH(), tape.gearX(), tape.gearY(), tape.gearR()}),
             QList<double>({1274, 1234, 632, 616, 543}));
    // std::get throws if the style holds another alternative. The hubs compare in order, left (x
    // 451) before right (x 1015).
    const auto &hubs = std::get<VinylStyle::Cassette>(tape.kind).hubs;
    QCOMPARE(hubs, (QList<VinylHub>{{451, 499.5, 98}, {1015, 500.5, 98}}));
    QCOMPARE(tape.description, QStringLiteral("TDK SA-X · bobines qui tournent"));
    QCOMPARE(all[1].label(), 0.37);
    QCOMPARE(tape.label(), 0.0);
}

// Lookup is exact: other capitals or a leading space make an id unknown, and unknown ids fall back
// to "classic". "gear" is an accepted second id whose result carries the id "tape".
void VinylStyleTest::named_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("style");
    QTest::newRow("a style's own id") << "nebula" << "nebula";
    QTest::newRow("the cassette") << "tape" << "tape";
    QTest::newRow("the cassette's other id") << "gear" << "tape";
    QTest::newRow("empty") << "" << "classic";
    QTest::newRow("unknown") << "shellac" << "classic";
    QTest::newRow("case counts") << "Tape" << "classic";
    QTest::newRow("no trimming") << " zebra" << "classic";
}

void VinylStyleTest::named()
{
    QFETCH(QString, id);
    QFETCH(QString, style);
    QCOMPARE(VinylStyle::named(id).id, style);
}

void VinylStyleTest::equalityCoversEveryField()
{
    const VinylStyle zebra = VinylStyle::named("zebra");
    QCOMPARE(zebra, VinylStyle::named("zebra"));
    QCOMPARE(qHash(zebra), qHash(VinylStyle::named("zebra")));

    VinylStyle renamed = zebra;
    renamed.name = QStringLiteral("Zebra");
    QVERIFY(renamed != zebra);

    VinylStyle moved = zebra;
    // The change is a tenth of a pixel inside the variant, so a comparison of names or of rounded
    // coordinates would miss it.
    std::get<VinylStyle::Image>(moved.kind).y += 0.1;
    QVERIFY(moved != zebra);

    VinylStyle tape = VinylStyle::named("tape");
    VinylStyle otherReel = tape;
    std::get<VinylStyle::Cassette>(otherReel.kind).hubs[1].r = 97;
    QVERIFY(otherReel != tape);
    // Unequal values may share a hash in general; this holds the hash to taking in the hubs, down
    // to one radius.
    QVERIFY(qHash(otherReel) != qHash(tape));
}

void VinylStyleTest::namesFollowTheLanguage()
{
    auto catalogue = VinylStyleCatalogue::create(nullptr, nullptr);
    QSignalSpy changed(catalogue, &VinylStyleCatalogue::allChanged);
    QCOMPARE(VinylStyle::all()[3].name, QStringLiteral("Zèbre"));
    Defaults::standard().setValue("language", "en");
    // The signal must arrive during setValue(), as no event loop runs in between. More than one is
    // accepted.
    QVERIFY(changed.count() >= 1);
    const QList<VinylStyle> english = VinylStyle::all();
    QCOMPARE(english[3].name, QStringLiteral("Zebra"));
    QCOMPARE(english[3].description, QStringLiteral("Black and white splatter"));
    QCOMPARE(english[3].id, QStringLiteral("zebra"));
    QCOMPARE(catalogue->allList()[3].value<VinylStyle>().name, QStringLiteral("Zebra"));
}

void VinylStyleTest::chosenFollowsTheSetting_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QString>("style");
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "classic";
    QTest::newRow("a style") << QJsonValue("crimson") << "crimson";
    QTest::newRow("gear") << QJsonValue("gear") << "tape";
    QTest::newRow("not a text") << QJsonValue(3) << "classic";
}

void VinylStyleTest::chosenFollowsTheSetting()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QString, style);
    auto catalogue = VinylStyleCatalogue::create(nullptr, nullptr);
    QSignalSpy changed(catalogue, &VinylStyleCatalogue::chosenChanged);
    Defaults::standard().setValue("vinyl", stored);
    QCOMPARE(catalogue->chosen().id, style);
    // init() has already removed the key, so the absent row makes no demand on the signal. The
    // number 3 must signal once although the style stays "classic".
    if (!stored.isUndefined())
        QCOMPARE(changed.count(), 1);
}

QTEST_GUILESS_MAIN(VinylStyleTest)
#include "tst_VinylStyle.moc"
