/*
 * Table-driven checks of how lyric text becomes numbered lines and which line is current at a
 * given time. Each _data function declares columns and rows, and its partner runs once per row.
 * Results go through describe, which flattens the lines to short strings so that a whole parse
 * compares as one list, while verifyIds looks at the numbering. An absent result flattens to an
 * empty list, so the partners that expect lines also compare has_value with whether the row
 * expects any. Rows share no state.
 */
#include "playback/SongLyrics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <optional>

namespace {

QString seconds(double value)
{
    return QString::number(value, 'g', 10);
}

// One line per entry: "start-end text" for timed lines ("start- text" when there is no end),
// "text" alone for untimed lines. Ids are checked separately: they must count from 0.
QStringList describe(const std::optional<SongLyrics> &lyrics)
{
    QStringList out;
    if (!lyrics)
        return out;
    for (const auto &line : lyrics->lines) {
        // Both ends must be absent to count as untimed. A line with an end but no start would
        // print as "-4 text" and so cannot pass for an untimed one.
        if (!line.start && !line.end)
            out.append(line.text);
        else
            out.append(QStringLiteral("%1-%2 %3")
                           .arg(line.start ? seconds(*line.start) : QString(),
                                line.end ? seconds(*line.end) : QString(), line.text));
    }
    return out;
}

// A failing QCOMPARE leaves this helper alone, not its caller; the row is still marked as failed.
// Absent lyrics pass here because the callers check presence themselves.
void verifyIds(const std::optional<SongLyrics> &lyrics)
{
    if (!lyrics)
        return;
    for (qsizetype i = 0; i < lyrics->lines.size(); ++i)
        QCOMPARE(lyrics->lines[i].id, int(i));
}

using OptionalText = std::optional<QString>;

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace and ahead
// of the first column of this type.
Q_DECLARE_METATYPE(OptionalText)

class SongLyricsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name. Renaming one half of a pair leaves the other without its table,
    // and its QFETCH then finds no data.
    void parseSynced_data();
    void parseSynced();
    void syncedPlainText_data();
    void syncedPlainText();
    void fromRecord_data();
    void fromRecord();
    void currentLine_data();
    void currentLine();
    void untimedLyricsHaveNoCurrentLine();
    void recordDecoding_data();
    void recordDecoding();
};

void SongLyricsTest::parseSynced_data()
{
    QTest::addColumn<QString>("lrc");
    QTest::addColumn<QStringList>("lines");  // empty: no lyrics at all

    // 1 * 60 + 33.82 = 93.82. The last line has no following stamp, hence no end after the dash.
    QTest::newRow("two-digit fraction is hundredths") << "[01:33.82]Line" << QStringList{"93.82- Line"};
    QTest::newRow("three-digit fraction is thousandths") << "[00:05.123]Line" << QStringList{"5.123- Line"};
    // The second colon acts as a decimal point: 62 + 0.30 = 62.3 seconds, not one hour and two
    // minutes.
    QTest::newRow("colon before the fraction") << "[01:02:30]Hello" << QStringList{"62.3- Hello"};
    QTest::newRow("no fraction") << "[00:07]Line" << QStringList{"7- Line"};
    QTest::newRow("minutes past an hour") << "[75:00.00]Late" << QStringList{"4500- Late"};
    // A start of 0 is a real value. Were it taken for absent, the first entry would read "-4
    // Intro".
    QTest::newRow("starts at zero")
        << "[00:00.00]Intro\n[00:04.00]Verse" << QStringList{"0-4 Intro", "4- Verse"};
    // Each stamp yields its own entry with the same text. Ends come from the next start after
    // sorting, so the Chorus at 12.5 ends at 30, not at its own second stamp.
    QTest::newRow("several timestamps on one line")
        << "[00:12.50][01:03.00]Chorus\n[00:30.00]Verse"
        << QStringList{"12.5-30 Chorus", "30-63 Verse", "63- Chorus"};
    QTest::newRow("stamps out of order")
        << "[00:20.00]B\n[00:10.00]A\n[00:15.00]Between"
        << QStringList{"10-15 A", "15-20 Between", "20- B"};
    // The sort has to be stable. First ends where Second starts, which gives it a length of zero.
    QTest::newRow("equal stamps keep their order")
        << "[00:05.00]First\n[00:05.00]Second" << QStringList{"5-5 First", "5- Second"};
    // The length tag contains something like a time but does not begin with digits. The offset tag
    // is not applied: A stays at 1.
    QTest::newRow("metadata tags make no line")
        << "[ar:Someone]\n[ti:Song]\n[al:Album]\n[by:me]\n[length:04:07.46]\n[offset:+250]\n[00:01.00]A"
        << QStringList{"1- A"};
    QTest::newRow("blank and untimed lines are dropped")
        << "Written by someone\n\n[00:01.00]A\n   \nplain words\n[00:03.00]B" << QStringList{"1-3 A", "3- B"};
    // A stamp without text makes no line, yet its time still serves as the end of Hi. Nothing is
    // sung from 20 to 30.
    QTest::newRow("empty tag ends the line before it")
        << "[00:10.00]Hi\n[00:20.00]\n[00:30.00]There" << QStringList{"10-20 Hi", "30- There"};
    QTest::newRow("CRLF line ends")
        << "[00:01.00]A\r\n[00:02.00]B\r\n" << QStringList{"1-2 A", "2- B"};
    QTest::newRow("old Mac line ends")
        << "[00:01.00]A\r[00:02.00]B" << QStringList{"1-2 A", "2- B"};
    QTest::newRow("unicode line separators")
        << QString::fromUtf8("[00:01.00]A\u2028[00:02.00]B\u0085[00:03.00]C")
        << QStringList{"1-2 A", "2-3 B", "3- C"};
    // Both stamps take the text after the last tag; "lost" is dropped.
    QTest::newRow("text between tags belongs to no line")
        << "[00:01.00]lost[00:02.00] kept " << QStringList{"1-2 kept", "2- kept"};
    QTest::newRow("surrounding spaces and tabs trimmed")
        << "[00:01.00] \t words  here \t" << QStringList{"1- words  here"};
    QTest::newRow("non-breaking space trimmed")
        << QString::fromUtf8("[00:01.00]\u00a0words\u3000") << QStringList{"1- words"};
    QTest::newRow("tag after text") << "words [00:01.00]" << QStringList{};
    QTest::newRow("CJK and accents kept")
        << QString::fromUtf8("[00:01.00]夜に駆ける\n[00:02.00]Ça ira") << QStringList{"1-2 夜に駆ける", "2- Ça ira"};
    // A digit test that accepts every Unicode digit would read the first tag as a time and add a
    // line.
    QTest::newRow("digits of another script do not read as a time")
        << QString::fromUtf8("[٠١:٠٢]Arabic digits\n[00:02.00]B") << QStringList{"2- B"};
    // Stamps without any text give no lyrics at all, rather than lyrics with zero lines.
    QTest::newRow("only empty tags") << "[00:01.00]\n[00:02.00]  " << QStringList{};
    // Each line breaks the tag in one way: no closing bracket, no seconds, no minutes, no digits
    // after the point, a space inside, a second fraction.
    QTest::newRow("broken tags")
        << "[00:01.00\n[0:]x\n[:01.00]y\n[00:01.]z\n[00 :01]w\n[00:01.00.00]v" << QStringList{};
    QTest::newRow("empty text") << "" << QStringList{};
}

void SongLyricsTest::parseSynced()
{
    QFETCH(QString, lrc);
    QFETCH(QStringList, lines);
    const auto lyrics = Lyrics::parseSynced(lrc, std::nullopt);
    // Also catches lyrics that are present but hold no lines, which describe cannot tell from
    // absent ones.
    QCOMPARE(lyrics.has_value(), !lines.isEmpty());
    QCOMPARE(describe(lyrics), lines);
    verifyIds(lyrics);
}

void SongLyricsTest::syncedPlainText_data()
{
    QTest::addColumn<OptionalText>("plain");
    QTest::addColumn<QString>("expected");

    QTest::newRow("record's plain text, trimmed") << OptionalText(" \nOne\n\nTwo\n\t") << "One\n\nTwo";
    // Sung order with repeats: A at 1, B at 5, A again at 9.
    QTest::newRow("no plain text: the lines joined") << OptionalText() << "A\nB\nA";
    QTest::newRow("blank plain text: the lines joined") << OptionalText(" \r\n ") << "A\nB\nA";
}

void SongLyricsTest::syncedPlainText()
{
    QFETCH(OptionalText, plain);
    QFETCH(QString, expected);
    const auto lyrics = Lyrics::parseSynced("[00:01.00][00:09.00]A\n[00:05.00]B", plain);
    QVERIFY(lyrics);
    QCOMPARE(lyrics->plain, expected);
}

void SongLyricsTest::fromRecord_data()
{
    QTest::addColumn<OptionalText>("synced");
    QTest::addColumn<OptionalText>("plain");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("plainText");

    // The sources are not exclusive: lines come from the synced text while the plain text is still
    // the record's own.
    QTest::newRow("synced wins over plain")
        << OptionalText("[00:01.00]A") << OptionalText("Plain A") << QStringList{"1- A"} << "Plain A";
    QTest::newRow("synced without text falls back to plain")
        << OptionalText("[00:01.00]\n[ar:x]") << OptionalText("One\nTwo") << QStringList{"One", "Two"}
        << "One\nTwo";
    // Outer blank lines are trimmed, but the inner one becomes a line with empty text and takes id
    // 1, so Verse two has id 2.
    QTest::newRow("plain only, blank line kept between verses")
        << OptionalText() << OptionalText("\n\nVerse one\n\nVerse two\n") << QStringList{"Verse one", "", "Verse two"}
        << "Verse one\n\nVerse two";
    // CRLF counts as one break when splitting, while the plain text keeps its original line ends.
    QTest::newRow("plain with CRLF gives no extra blank lines")
        << OptionalText() << OptionalText("One\r\nTwo\r\n\r\nThree") << QStringList{"One", "Two", "", "Three"}
        << "One\r\nTwo\r\n\r\nThree";
    // Trimming applies to the text as a whole. One loses its indent because it opens the text; Two
    // keeps its own.
    QTest::newRow("plain lines keep their own spaces")
        << OptionalText() << OptionalText("  One\n  Two  ") << QStringList{"One", "  Two"} << "One\n  Two";
    QTest::newRow("blank plain") << OptionalText("") << OptionalText(" \n\t ") << QStringList{} << QString();
    QTest::newRow("nothing") << OptionalText() << OptionalText() << QStringList{} << QString();
}

void SongLyricsTest::fromRecord()
{
    QFETCH(OptionalText, synced);
    QFETCH(OptionalText, plain);
    QFETCH(QStringList, lines);
    QFETCH(QString, plainText);
    Lyrics::Record record;
    record.syncedLyrics = synced;
    record.plainLyrics = plain;
    const auto lyrics = Lyrics::fromRecord(record);
    QCOMPARE(lyrics.has_value(), !lines.isEmpty());
    QCOMPARE(describe(lyrics), lines);
    verifyIds(lyrics);
    if (lyrics)
        QCOMPARE(lyrics->plain, plainText);
}

void SongLyricsTest::currentLine_data()
{
    QTest::addColumn<double>("time");
    // An invalid QVariant stands for no current line, which keeps it apart from id 0.
    QTest::addColumn<QVariant>("id");

    // Lines: 0 "A" 10-20, 1 "B" 20-25, gap until 30, 2 "C" 30-30, 3 "D" from 30.
    QTest::newRow("before the first line") << 5.0 << QVariant();
    QTest::newRow("at a start") << 10.0 << QVariant(0);
    QTest::newRow("just before an end") << 19.99 << QVariant(0);
    // A line covers its start but not its end, so 20.0 belongs to B alone.
    QTest::newRow("at an end, where the next line starts") << 20.0 << QVariant(1);
    QTest::newRow("in a gap") << 27.0 << QVariant();
    // C runs from 30 to 30 and covers no instant, so D is picked although both start at 30.
    QTest::newRow("a line ending where it starts is never current") << 30.0 << QVariant(3);
    QTest::newRow("long after the last line") << 4000.0 << QVariant(3);
    QTest::newRow("negative time") << -1.0 << QVariant();
}

void SongLyricsTest::currentLine()
{
    QFETCH(double, time);
    QFETCH(QVariant, id);
    const auto lyrics =
        Lyrics::parseSynced("[00:10.00]A\n[00:20.00]B\n[00:25.00]\n[00:30.00]C\n[00:30.00]D", std::nullopt);
    QVERIFY(lyrics);
    // Checks the timings the table relies on first, so a change in parsing shows up here and not
    // as a puzzling id.
    QCOMPARE(describe(lyrics), (QStringList{"10-20 A", "20-25 B", "30-30 C", "30- D"}));
    const auto current = lyrics->currentLineID(time);
    QCOMPARE(current ? QVariant(*current) : QVariant(), id);
    // The QVariant form has to agree with currentLineID, including an invalid value for no line.
    QCOMPARE(lyrics->currentLine(time), id);
}

void SongLyricsTest::untimedLyricsHaveNoCurrentLine()
{
    Lyrics::Record record;
    record.plainLyrics = "One\nTwo";
    const auto lyrics = Lyrics::fromRecord(record);
    QVERIFY(lyrics);
    QVERIFY(!lyrics->isTimed());
    QCOMPARE(lyrics->currentLineID(0), std::nullopt);
    QCOMPARE(lyrics->currentLineID(100), std::nullopt);
}

void SongLyricsTest::recordDecoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("synced");

    // Keys the record has no use for must not make it unreadable.
    QTest::newRow("service record")
        << QByteArray(R"({"id":3,"trackName":"Song","duration":233.0,"instrumental":false,
                          "plainLyrics":"A","syncedLyrics":"[00:01.00]A"})")
        << true << "[00:01.00]A";
    QTest::newRow("nulls are absent")
        << QByteArray(R"({"duration":null,"instrumental":null,"plainLyrics":null,"syncedLyrics":null})") << true
        << QString();
    QTest::newRow("empty object") << QByteArray("{}") << true << QString();
    // One field of the wrong type rejects the whole record, where a null or missing field just
    // counts as absent.
    QTest::newRow("duration as text") << QByteArray(R"({"duration":"233"})") << false << QString();
    QTest::newRow("instrumental as number") << QByteArray(R"({"instrumental":1})") << false << QString();
    QTest::newRow("lyrics as array") << QByteArray(R"({"syncedLyrics":["a"]})") << false << QString();
    QTest::newRow("not an object") << QByteArray(R"([{"syncedLyrics":"x"}])") << false << QString();
}

void SongLyricsTest::recordDecoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, readable);
    QFETCH(QString, synced);
    const auto doc = QJsonDocument::fromJson(json);
    // The array case is passed on as an array so that fromJson itself has to refuse it;
    // doc.object() would turn it into an empty object, which is readable.
    const QJsonValue value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    const auto record = Lyrics::Record::fromJson(value);
    QCOMPARE(record.has_value(), readable);
    if (record)
        QCOMPARE(record->syncedLyrics.value_or(QString()), synced);
}

QTEST_APPLESS_MAIN(SongLyricsTest)
#include "tst_SongLyrics.moc"
