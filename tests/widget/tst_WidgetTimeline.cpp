// The widget's configuration, record table and timeline provider: how many entries a snapshot
// gives and when, what each entry shows, and the pictures it carries.

#include "WidgetFixtures.h"

#include "NowPlayingWidget.h"
#include "Provider.h"
#include "Record.h"
#include "WidgetBackground.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

// Drives the widget's data side without a window: data-driven cases feed raw names, record styles,
// stored snapshots and clock readings in, and compare the records, pictures and entries that come
// out. The entry cases put a snapshot and a clock into FakeSources, ask its provider for a
// timeline, snapshot or placeholder, and check dates, state and pictures of the result. Times are
// seconds on that fake clock, so the counts are exact and no case waits for real time. The
// metatype lets an optional snapshot be a column of test data.
Q_DECLARE_METATYPE(std::optional<NowPlaying>)

class WidgetTimelineTest : public QObject
{
    Q_OBJECT

private slots:
    // Points QStandardPaths at its test locations before the first case runs, so a path built from
    // it lies outside the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test runs the private slots in the order they stand here, and calls a slot named like a
    // case with "_data" first to fill that case's rows. A row function without its matching name
    // would leave QFETCH with nothing to read.
    void configuration();
    void background_data();
    void background();

    void recordTable_data();
    void recordTable();
    void generatedRecords_data();
    void generatedRecords();
    void vinylLookup();
    void vinylThumbnailSize();

    void entryCount_data();
    void entryCount();
    void timelineEntries_data();
    void timelineEntries();
    void firstEntryIsDatedAfterTheCover();
    void snapshotAndPlaceholder();
    void unreadableStoreIsNoSnapshot_data();
    void unreadableStoreIsNoSnapshot();
    void snapshotOfAnEndedApplication_data();
    void snapshotOfAnEndedApplication();
    void artworkStyleHasNoRecord();

    void elapsed_data();
    void elapsed();
};

void WidgetTimelineTest::configuration()
{
    QCOMPARE(NowPlayingWidget::kind(), QStringLiteral("NowPlaying"));
    QCOMPARE(NowPlayingWidget::displayName(), QStringLiteral("En cours"));
    QCOMPARE(NowPlayingWidget::description(), QStringLiteral("Le titre en écoute, sur son vinyle qui tourne."));
    QVERIFY(NowPlayingWidget::supportedFamilies()
            == (QList<WidgetFamily>{WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large}));
    // A name outside the three families gives no value rather than a nearest size, so the caller
    // has to choose its own fallback.
    QVERIFY(!NowPlayingWidget::familyFromName(QStringLiteral("extraLarge")));
    // A new widget follows the system, and the choices come in their order.
    QVERIFY(WidgetStyle().background == WidgetBackground::automatic);
    QStringList texts;
    for (WidgetBackground background : WidgetBackgrounds::all())
        texts << WidgetBackgrounds::displayText(background);
    // Compares the whole list, so a reordered, added or dropped choice fails as well as a changed
    // text.
    QCOMPARE(texts, (QStringList{"Comme le système", "Clair", "Sombre"}));
    QCOMPARE(WidgetStyle::title(), QStringLiteral("Fond"));
}

void WidgetTimelineTest::background_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("automatic") << "automatic" << true;
    QTest::newRow("light") << "light" << true;
    QTest::newRow("dark") << "dark" << true;
    // Raw values match by exact case, and the text shown to the user is not a raw value: "dark"
    // decodes, "Dark" and "Sombre" do not.
    QTest::newRow("other case") << "Dark" << false;
    QTest::newRow("display text") << "Sombre" << false;
    QTest::newRow("empty") << "" << false;
}

void WidgetTimelineTest::background()
{
    QFETCH(QString, raw);
    QFETCH(bool, decodes);
    const auto background = WidgetBackgrounds::fromRawValue(raw);
    QCOMPARE(background.has_value(), decodes);
    // A value that decodes must give back the very string it came from, or a stored choice would
    // change when it is saved again.
    if (background)
        QCOMPARE(WidgetBackgrounds::rawValue(*background), raw);
}

void WidgetTimelineTest::recordTable_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("file");   // empty: no record
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("r");
    QTest::newRow("white") << "white" << "default-white" << 1254.0 << 625.0 << 619.7 << 598.0;
    QTest::newRow("crimson") << "crimson" << "crimson" << 1269.0 << 632.0 << 611.4 << 600.7;
    QTest::newRow("classic: the widget's own default") << "classic" << "default" << 1254.0 << 626.25 << 625.62 << 593.14;
    QTest::newRow("tape has no picture") << "tape" << "default" << 1254.0 << 626.25 << 625.62 << 593.14;
    QTest::newRow("gear") << "gear" << "default" << 1254.0 << 626.25 << 625.62 << 593.14;
    QTest::newRow("empty") << "" << "default" << 1254.0 << 626.25 << 625.62 << 593.14;
    // A style that is not in the table gives the default row. The name is not turned into a file
    // name, so "../zebra" yields "default" and not a path outside the folder.
    QTest::newRow("unknown") << "../zebra" << "default" << 1254.0 << 626.25 << 625.62 << 593.14;
    // The one style without a record: forStyle returns no value, which is different from falling
    // back to the default. The zeros only fill the columns and are not compared.
    QTest::newRow("artwork") << "artwork" << "" << 0.0 << 0.0 << 0.0 << 0.0;
}

void WidgetTimelineTest::recordTable()
{
    QFETCH(QString, style);
    QFETCH(QString, file);
    QFETCH(double, width);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, r);
    const auto record = Record::forStyle(style);
    QCOMPARE(record.has_value(), !file.isEmpty());
    // Both sides agree that there is no record, so there is nothing left to compare and
    // dereferencing it would be undefined.
    if (!record)
        return;
    QCOMPARE(record->file, file);
    QCOMPARE(record->width, width);
    QCOMPARE(record->x, x);
    QCOMPARE(record->y, y);
    QCOMPARE(record->r, r);
    // The label's radius is the same share of the disc in every row here: 0.37 × 593.14 is about
    // 219 pixels for the default picture.
    QCOMPARE(record->label, 0.37);
}

void WidgetTimelineTest::generatedRecords_data()
{
    QTest::addColumn<QString>("style");
    for (const char *style : {"classic", "white", "zebra", "ice-ocean", "crimson", "hot-pink", "nebula"})
        QTest::newRow(style) << QString::fromLatin1(style);
}

// The pictures compiled into the widget have their row's size, a disc where the row says and a
// transparent label area in its middle, where the cover shows through.
void WidgetTimelineTest::generatedRecords()
{
    QFETCH(QString, style);
    // Dereferenced without a check, since each style listed in the rows must have a record.
    const Record record = *Record::forStyle(style);
    const QString path = Provider::vinylFile(record, QStringLiteral(":/widget"));
    // An empty path means the picture was not built in. The row is then skipped and reported as
    // such, not failed.
    if (path.isEmpty())
        QSKIP("this build has no record generator");
    const QImage image(path);
    QCOMPARE(image.width(), int(record.width));
    QCOMPARE(image.height(), int(record.height));
    QVERIFY(image.hasAlphaChannel());
    const QPoint centre(int(record.x), int(record.y));
    // For the default geometry this is int(593.14 × 0.37) = 219, so the clear pixel is taken 109
    // to the right of the centre, well inside the label. The opaque one below is taken at
    // int(593.14 × 0.7) = 415, between the label's edge and the rim.
    const int labelRadius = int(record.r * record.label);
    QCOMPARE(image.pixelColor(centre + QPoint(labelRadius / 2, 0)).alpha(), 0);
    // The vinyl itself is opaque between the label and the rim, and the corners are clear.
    QCOMPARE(image.pixelColor(centre + QPoint(int(record.r * 0.7), 0)).alpha(), 255);
    QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
}

void WidgetTimelineTest::vinylLookup()
{
    QTemporaryDir bundle;
    QDir(bundle.path()).mkpath(QStringLiteral("Vinyls"));
    // Each picture is filled with a single colour, so any one pixel tells which file was loaded,
    // whatever size it was decoded at.
    const auto write = [&](const QString &relative, const QColor &color) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(color);
        QVERIFY(image.save(QDir(bundle.path()).filePath(relative)));
    };
    const Record white = *Record::forStyle(QStringLiteral("white"));
    const Record zebra = *Record::forStyle(QStringLiteral("zebra"));
    const Record nebula = *Record::forStyle(QStringLiteral("nebula"));
    write(QStringLiteral("Vinyls/default-white.png"), Qt::red);
    // Zebra exists in both places with different colours, white only in the Vinyls folder and
    // nebula in neither: together they fix the order of the search.
    write(QStringLiteral("zebra.png"), Qt::green);
    write(QStringLiteral("Vinyls/zebra.png"), Qt::blue);

    const QImage onlyInFolder = Provider::vinylImage(white, 170, WidgetFamily::small, bundle.path());
    QCOMPARE(onlyInFolder.pixelColor(5, 5), QColor(Qt::red));
    const QImage inBoth = Provider::vinylImage(zebra, 170, WidgetFamily::small, bundle.path());
    // Green is the copy at the top of the bundle, so that place wins over the Vinyls folder.
    QCOMPARE(inBoth.pixelColor(5, 5), QColor(Qt::green));
    // A record whose picture is found nowhere gives a null image, not an error and not another
    // record's picture.
    QVERIFY(Provider::vinylImage(nebula, 170, WidgetFamily::small, bundle.path()).isNull());
}

// Medium, 170 points: the disc is drawn at 221 points and its picture decoded at 2.5 pixels a point.
void WidgetTimelineTest::vinylThumbnailSize()
{
    QTemporaryDir bundle;
    QImage big(1254, 1254, QImage::Format_ARGB32);
    big.fill(Qt::black);
    // The source must be larger than both results below, since a smaller picture would come back
    // at its own size and hide the calculation.
    QVERIFY(big.save(QDir(bundle.path()).filePath(QStringLiteral("default.png"))));
    const Record record = *Record::forStyle(QStringLiteral("classic"));
    const QImage medium = Provider::vinylImage(record, 170, WidgetFamily::medium, bundle.path());
    // The picture is wider than its disc, whose diameter is 2 × 593.14 = 1186.28 of the 1254
    // pixels. The decoded width is scaled up by that ratio so that the disc itself gets its 552.5
    // pixels.
    QCOMPARE(medium.width(), 584);   // 221 × 2.5 × 1254 / 1186.28
    const QImage large = Provider::vinylImage(record, 340, WidgetFamily::large, bundle.path());
    QCOMPARE(large.width(), 970);    // 340 × 1.08 × 2.5 × 1254 / 1186.28
    // A small picture is never enlarged.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QImage(30, 20, QImage::Format_RGB32).save(&bytes, "PNG");
    bytes.close();
    // Opened a second time so that reading starts at the first byte; after the save the buffer
    // stood at its end.
    bytes.open(QIODevice::ReadOnly);
    QCOMPARE(Provider::thumbnail(&bytes, 200).size(), QSize(30, 20));
}

void WidgetTimelineTest::entryCount_data()
{
    QTest::addColumn<std::optional<NowPlaying>>("state");
    QTest::addColumn<double>("now");
    QTest::addColumn<bool>("forTimeline");
    QTest::addColumn<int>("entries");

    const double at = 1'000'000;
    // Builds a playing snapshot taken at `at`, with its length replaced. Each row then varies only
    // length, position and clock.
    auto playing = [&](double duration, double position) {
        NowPlaying state = sampleSnapshot(true, position, at);
        state.duration = duration;
        return std::optional<NowPlaying>(state);
    };
    // One entry for now and one for each whole second left: floor(200.7) + 1 = 201.
    QTest::newRow("200.7 s left") << playing(300.7, 100) << at << true << 201;
    // The position is carried forward to the clock: 300 − 100 − 50.5 = 149.5 seconds left, so 149
    // + 1 entries.
    QTest::newRow("time since the snapshot counts") << playing(300, 100) << at + 50.5 << true << 150;
    // Further entries are capped at 600, so 1000 seconds left give 601 entries and not 1001.
    QTest::newRow("1000 s left: ten minutes") << playing(1100, 100) << at << true << 601;
    // Less than a whole second left still gives one further entry, so a playing track has at least
    // two.
    QTest::newRow("0.4 s left") << playing(200, 199.6) << at << true << 2;
    QTest::newRow("past the end") << playing(200, 150) << at + 60 << true << 2;
    // Thirty seconds before the snapshot the position would be 5 − 30 = −25, which is held at 0.
    // That leaves 200.9 seconds and 201 entries; without the limit it would be 226.
    QTest::newRow("snapshot taken ahead of the clock") << playing(200.9, 5) << at - 30 << true << 201;
    QTest::newRow("long track, snapshot ahead") << playing(900, 5) << at - 30 << true << 601;
    QTest::newRow("no length") << playing(0, 0) << at << true << 2;
    // A position that is not a number counts as 0, so the whole 120 seconds are ahead.
    QTest::newRow("position not a number")
        << playing(120, std::numeric_limits<double>::quiet_NaN()) << at << true << 121;
    QTest::newRow("paused") << std::optional<NowPlaying>(sampleSnapshot(false, 10, at)) << at << true << 1;
    QTest::newRow("nothing") << std::optional<NowPlaying>() << at << true << 1;
    // A single entry is all a snapshot request needs, so the time left is not counted.
    QTest::newRow("snapshot request while playing") << playing(300, 100) << at << false << 1;
}

void WidgetTimelineTest::entryCount()
{
    QFETCH(std::optional<NowPlaying>, state);
    QFETCH(double, now);
    QFETCH(bool, forTimeline);
    QFETCH(int, entries);
    // furtherEntries leaves out the entry for now, hence the one added here.
    QCOMPARE(Provider::furtherEntries(state, now, forTimeline) + 1, entries);
}

void WidgetTimelineTest::timelineEntries_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("atEnd");
    // 200 − 83 leaves 117 whole seconds: 117 further entries and the first one.
    QTest::newRow("playing, 117 s left") << true << 118 << true;
    QTest::newRow("paused") << false << 1 << false;
}

void WidgetTimelineTest::timelineEntries()
{
    QFETCH(bool, playing);
    QFETCH(int, count);
    QFETCH(bool, atEnd);
    FakeSources sources;
    sources.state = sampleSnapshot(playing, 83, sources.now);
    sources.cover = QImage(8, 8, QImage::Format_RGB32);
    WidgetStyle style;
    style.background = WidgetBackground::dark;
    const Timeline timeline = finish(sources.provider()->timeline(style, {WidgetFamily::large, {364, 382}}));

    QCOMPARE(timeline.entries.size(), count);
    // A playing timeline asks for a new one when its entries run out, and a paused one does not.
    QCOMPARE(timeline.policy == Timeline::Policy::atEnd, atEnd);
    for (int k = 0; k < count; ++k) {
        const Entry &entry = timeline.entries[k];
        QCOMPARE(entry.date, sources.now + k);
        // The first entry shows the record where it stands; the later ones turn it on from the
        // entry before.
        QCOMPARE(entry.spins, k > 0);
        QVERIFY(entry.background == WidgetBackground::dark);
        QVERIFY(entry.state == sources.state);
        QVERIFY(entry.record == Record::forStyle(QStringLiteral("classic")));
        // One picture shared by every entry, not a copy each.
        QCOMPARE(entry.cover.cacheKey(), timeline.entries.first().cover.cacheKey());
    }
    // However many entries there are, the cover is fetched once for the timeline.
    QCOMPARE(sources.coverFetches, 1);
}

void WidgetTimelineTest::firstEntryIsDatedAfterTheCover()
{
    FakeSources sources;
    // Kept apart because the clock in the sources has moved on by the time the timeline is ready.
    const double start = sources.now;
    sources.state = sampleSnapshot(true, 83, start);
    sources.coverTakes = 7.5;
    const Timeline timeline = finish(sources.provider()->timeline({}, {}));
    // The first entry takes its date after the cover has arrived. Dated at the request, it would
    // already be 7.5 seconds old when shown.
    QCOMPARE(timeline.entries.first().date, start + 7.5);
    // The seconds the download took are no longer ahead: 200 − 83 − 7.5 = 109.5.
    QCOMPARE(timeline.entries.size(), 110);
}

void WidgetTimelineTest::snapshotAndPlaceholder()
{
    FakeSources sources;
    sources.state = sampleSnapshot(true, 10, sources.now);
    const Entry snapshot = finish(sources.provider()->snapshot({}, {}));
    QCOMPARE(snapshot.date, sources.now);
    // A lone entry has no entry before it to turn from, even though the track is playing.
    QVERIFY(!snapshot.spins);
    QVERIFY(snapshot.state);

    const Entry placeholder = sources.provider()->placeholder();
    // The placeholder is marked as turning although it has no snapshot and so no position to turn
    // by.
    QVERIFY(placeholder.spins);
    QVERIFY(!placeholder.state);
    QVERIFY(placeholder.background == WidgetBackground::automatic);
    QCOMPARE(placeholder.record->file, QStringLiteral("default"));
    QVERIFY(placeholder.vinyl.isNull() && placeholder.cover.isNull());
    QCOMPARE(sources.coverFetches, 1);   // the placeholder fetches nothing
}

void WidgetTimelineTest::unreadableStoreIsNoSnapshot_data()
{
    QTest::addColumn<QByteArray>("file");   // the app-group store's content; empty: no file
    QTest::addColumn<QString>("linkTo");    // the store is a link to this instead
    // A valid snapshot is the starting point for the broken ones, so each row fails for the one
    // reason it names.
    const QByteArray good = NowPlaying::encodeText(sampleSnapshot(true)).value().toUtf8();
    QJsonObject missing = QJsonDocument::fromJson(good).object();
    missing.remove(QStringLiteral("repeatOne"));
    // The store is a JSON object whose "nowPlaying" value is itself JSON held as text. A snapshot
    // is therefore parsed twice: the outer object first, then the string inside.
    const auto store = [](const QString &text) {
        return QJsonDocument(QJsonObject{{QStringLiteral("nowPlaying"), text}}).toJson();
    };
    QJsonObject padded{{QStringLiteral("nowPlaying"), QString::fromUtf8(good)}};
    // The padding alone is as long as the cap, so with the rest of the object the file is certain
    // to be over it while the snapshot within stays valid.
    padded.insert(QStringLiteral("padding"), QString(int(NowPlaying::maxStoreBytes), u'x'));
    QTest::newRow("no store") << QByteArray() << QString();
    QTest::newRow("store is not JSON") << QByteArray("{\"nowPlaying\": ") << QString();
    QTest::newRow("snapshot is not JSON") << store(QStringLiteral("{title")) << QString();
    QTest::newRow("a required key is missing")
        << store(QString::fromUtf8(QJsonDocument(missing).toJson(QJsonDocument::Compact))) << QString();
    QTest::newRow("snapshot is not text") << QByteArray("{\"nowPlaying\": {\"title\": \"x\"}}") << QString();
    QTest::newRow("a readable snapshot in a store over the cap") << QJsonDocument(padded).toJson() << QString();
    // Reading to the end of the file would never return here, so this row passes only if the
    // reader stops by itself.
    QTest::newRow("a store that never ends") << QByteArray() << QStringLiteral("/dev/zero");
}

// Anything the widget cannot read is treated as nothing playing: one entry, the default record,
// no cover fetched, and no reload until the app asks.
void WidgetTimelineTest::unreadableStoreIsNoSnapshot()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, linkTo);
    const QString path = NowPlaying::storeFilePath();
    // Clears what an earlier row left. Removing a link removes the link and not what it points to.
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!file.isEmpty()) {
        // The block closes the file at its end, which writes the buffered bytes out before the
        // provider reads them.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    if (!linkTo.isEmpty())
        QVERIFY(QFile::link(linkTo, path));
    FakeSources sources;
    auto provider = sources.provider();
    // Replaces the fixture's ready-made state with the real read from disk, so the decoding runs
    // as part of the timeline request.
    provider->setStateReader([] { return NowPlaying::load(); });
    const Timeline timeline = finish(provider->timeline({}, {}));
    QFile::remove(path);
    QCOMPARE(timeline.entries.size(), 1);
    QVERIFY(timeline.policy == Timeline::Policy::never);
    QVERIFY(!timeline.entries.first().state);
    QVERIFY(!timeline.entries.first().spins);
    QCOMPARE(timeline.entries.first().record->file, QStringLiteral("default"));
    // With no snapshot there is no track to fetch a cover for.
    QCOMPARE(sources.coverFetches, 0);
}

void WidgetTimelineTest::snapshotOfAnEndedApplication_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("namesItsWriter");
    QTest::addColumn<bool>("writerRunning");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("readAfter");   // seconds after the snapshot was stored at 83 s
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("readsPlaying");
    QTest::addColumn<double>("position");
    // Read 20 seconds later, the track is at 83 + 20 = 103, with 97 seconds left and so 98
    // entries.
    QTest::newRow("playing, its application runs") << true << true << true << 200.0 << 20.0 << 98 << true << 103.0;
    // The writer is known and gone: the snapshot is read as paused, yet its position is first
    // carried forward to 103 and does not fall back to 83.
    QTest::newRow("playing, its application has ended") << true << true << false << 200.0 << 20.0 << 1 << false << 103.0;
    QTest::newRow("playing, no writer named: cannot tell") << true << false << false << 200.0 << 20.0 << 98 << true << 103.0;
    // A paused track has not moved since it was stored, so the 20 seconds are not added.
    QTest::newRow("paused, its application has ended") << false << true << false << 200.0 << 20.0 << 1 << false << 83.0;
    // A track that is over: nothing moves it on but its application publishing the next one.
    QTest::newRow("no writer, half a second before the end") << true << false << false << 200.0 << 116.5 << 2 << true << 199.5;
    QTest::newRow("no writer, its track just over") << true << false << false << 200.0 << 117.0 << 1 << false << 200.0;
    QTest::newRow("no writer, its track over 70 s ago") << true << false << false << 200.0 << 187.0 << 1 << false << 200.0;
    // The track is at 203 of 200, held at 200. While its application runs, a short overrun still
    // reads as playing, with one further entry that leads to another request.
    QTest::newRow("its application runs, over 3 s ago: the next track is coming")
        << true << true << true << 200.0 << 120.0 << 2 << true << 200.0;
    // At 270 of 200 the overrun is too long to be the gap between two tracks, even with the
    // application running.
    QTest::newRow("its application runs, over 70 s ago") << true << true << true << 200.0 << 187.0 << 1 << false << 200.0;
    // Without a length there is no end to have passed, so a running application is believed. The
    // position is held at the length, which is 0.
    QTest::newRow("its application runs a track without a length") << true << true << true << 0.0 << 187.0 << 2 << true << 0.0;
    QTest::newRow("no writer, a track without a length") << true << false << false << 0.0 << 187.0 << 1 << false << 0.0;
}

// A snapshot stored at 83 s and read later: one whose application crashed or was killed while it
// played, or whose track is long over, reads as paused where it had got to, with one entry and
// no reload of its own.
void WidgetTimelineTest::snapshotOfAnEndedApplication()
{
    QFETCH(bool, playing);
    QFETCH(bool, namesItsWriter);
    QFETCH(bool, writerRunning);
    QFETCH(double, duration);
    QFETCH(double, readAfter);
    QFETCH(int, entries);
    QFETCH(bool, readsPlaying);
    QFETCH(double, position);
    FakeSources sources;
    NowPlaying state = sampleSnapshot(playing, 83, sources.now);
    state.duration = duration;
    if (namesItsWriter)
        state.writer = NowPlayingWriter{QStringLiteral("boot"), 4242, 99};
    sources.state = state;
    sources.writerRunning = writerRunning;
    // Only the clock moves; the snapshot keeps the time it was stored at, so the difference is its
    // age.
    sources.now += readAfter;
    const Timeline timeline = finish(sources.provider()->timeline({}, {}));
    QCOMPARE(timeline.entries.size(), entries);
    // The policy follows the number of entries: a single one stays until the application asks for
    // a reload.
    QCOMPARE(timeline.policy == Timeline::Policy::atEnd, entries > 1);
    const Entry &first = timeline.entries.first();
    QCOMPARE(first.state->playing, readsPlaying);
    QCOMPARE(first.elapsed(), position);
    // Only a state read as playing gives a turn, so the record stands still with the paused ones.
    QCOMPARE(first.turn().has_value(), readsPlaying);
    // A snapshot request reads it the same way.
    QCOMPARE(finish(sources.provider()->snapshot({}, {})).state->playing, readsPlaying);
}

void WidgetTimelineTest::artworkStyleHasNoRecord()
{
    FakeSources sources;
    NowPlaying state = sampleSnapshot(false);
    state.vinyl = QStringLiteral("artwork");
    sources.state = state;
    sources.cover = QImage(8, 8, QImage::Format_RGB32);
    const Entry entry = finish(sources.provider()->snapshot({}, {}));
    QVERIFY(!entry.record);
    QVERIFY(entry.vinyl.isNull());
    // The cover is still fetched for this style, as there the cover itself stands in for the
    // record.
    QVERIFY(!entry.cover.isNull());
}

void WidgetTimelineTest::elapsed_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("atAfterDate");   // the snapshot's `at` minus the entry's date
    QTest::addColumn<double>("elapsed");
    // A paused entry ignores the dates altogether, so 40 seconds of age add nothing.
    QTest::newRow("paused at 83 of 200") << false << 83.0 << -40.0 << 83.0;
    QTest::newRow("paused beyond the end stays as stored") << false << 230.0 << 0.0 << 230.0;
    // The snapshot is 12 seconds older than the entry: 10 + 12 = 22.
    QTest::newRow("playing, 12 s on") << true << 10.0 << -12.0 << 22.0;
    QTest::newRow("playing, at 5 s ahead") << true << 10.0 << 5.0 << 5.0;
    // 10 − 20 would be −10, and the position does not go below 0.
    QTest::newRow("playing, at 20 s ahead: 0") << true << 10.0 << 20.0 << 0.0;
    // 190 + 30 = 220, held at the length of 200. The paused row above shows that this limit
    // applies only while playing.
    QTest::newRow("playing past the end: the length") << true << 190.0 << -30.0 << 200.0;
}

void WidgetTimelineTest::elapsed()
{
    QFETCH(bool, playing);
    QFETCH(double, position);
    QFETCH(double, atAfterDate);
    QFETCH(double, elapsed);
    Entry entry;
    entry.date = 5000;
    entry.state = sampleSnapshot(playing, position, entry.date + atAfterDate);
    QCOMPARE(entry.elapsed(), elapsed);
    // The record turns 90° a second, a full turn in four seconds. The angle is not reduced to one
    // turn: 22 seconds give 1980°, so a turn to the next entry runs forwards.
    QCOMPARE(entry.angle(), elapsed * 90);
    QCOMPARE(entry.turn().has_value(), playing);
    // An entry without a snapshot is at 0 and has no state to read.
    QCOMPARE(Entry().elapsed(), 0.0);
}

// Runs the cases under a core application: the pictures are QImage, which needs no window system.
QTEST_GUILESS_MAIN(WidgetTimelineTest)
#include "tst_WidgetTimeline.moc"
