// Strict decoding of the backend's and the hosted database's records: each row takes a good
// record of one type, changes one value somewhere in it (or removes it) and says whether the
// whole record must still decode.
#include "core/Catalog.h"
#include "core/HostedRows.h"
#include "core/Json.h"
#include "core/LibraryCard.h"
#include "core/Track.h"

#include <QJsonDocument>
#include <QtTest>

#include <functional>

// Declared before the fixtures: moc does not read the raw string literals below.
class DecodingTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs each slot ending in _data with the slot of the same name: the first fills a
    // table, the second runs once per row. The two must agree on column names and types, since
    // QFETCH looks a column up by both.
    void decode_data();
    void decode();
    void decodedFields();
    void encodeWritesOptionalsOnlyWhenPresent_data();
    void encodeWritesOptionalsOnlyWhenPresent();
    void roundTrip();
    void oneBadRowFailsTheAnswer();
    void providers_data();
    void providers();
    void trackIds_data();
    void trackIds();
    void identityIsNarrowerThanEquality();
    void timestamps_data();
    void timestamps();
    void releaseCard_data();
    void releaseCard();
};

namespace {

// The label is present but empty, so this record also shows that empty text is valid where a
// missing or null label is not. decodedFields() compares several of these values literally, so a
// changed value here has to be changed there too.
const char *trackJson = R"({"id":"spotify:4uLU6hMCjMI75M1A2tKUQC","title":"Nuit blanche","artist":"Léa Morel, Tom Vidal",
  "album":"Minuit","albumId":"alb1","format":"Spotify","duration":215.5,"label":"","cover":"https://img.example/c.jpg"})";

const char *cardJson = R"({"source":"apple_music:playlist:pl.42","provider":"apple_music","itemId":"pl.42","title":"Focus",
  "subtitle":"Orbel","artworkUrl":"https://img.example/p.jpg","trackCount":12})";

// The album has neither artwork nor trackCount and the error is null, which covers both ways an
// optional value can be absent. Rows in decode_data() reach into these lists by index, for example
// genres/1/name, so the order and number of entries matter.
const char *exploreJson = R"({"provider":"deezer","serviceLabel":"Deezer","previewsOnly":true,
  "genres":[{"id":"132","name":"Pop"},{"id":"116","name":"Rap"}],"genre":"132",
  "tracks":[{"id":"deezer:3135556","title":"Harder","artist":"Daft Punk","album":"Discovery","albumId":"302127",
             "format":"Deezer","duration":30,"label":"Preview"}],
  "albums":[{"source":"deezer:album:302127","provider":"deezer","itemId":"302127","title":"Discovery","subtitle":"Daft Punk"}],
  "playlists":[{"source":"deezer:playlist:9","provider":"deezer","itemId":"9","title":"Hits","subtitle":"Deezer","trackCount":50}],
  "error":null})";

const char *searchJson = R"({"provider":"spotify","serviceLabel":"Spotify","previewsOnly":false,
  "services":["spotify","apple_music","deezer"],
  "tracks":[{"id":"spotify:1","title":"A","artist":"B","album":"","albumId":"","format":"Spotify","duration":200,"label":""}],
  "albums":[{"source":"spotify:album:2","provider":"spotify","itemId":"2","title":"C","subtitle":"B"}],
  "playlists":[],"relaxed":"nuit"})";

// The nested release carries its optional values (year, trackCount) so that rows can spoil them
// one at a time.
const char *artistJson = R"({"provider":"apple_music","serviceLabel":"Apple Music","name":"Léa Morel",
  "imageUrl":"https://img.example/a.jpg","genres":["Pop","Électro"],"fans":120000,"url":"https://music.example/a",
  "about":"Chanteuse.","aboutUrl":"https://wiki.example/a",
  "topTracks":[{"id":"apple_music:9","title":"Minuit","artist":"Léa Morel","album":"Minuit","albumId":"7","format":"Apple Music","duration":180,"label":""}],
  "releases":[{"id":"7","title":"Minuit","year":"2023","date":"2023-04-01","artworkUrl":"https://img.example/r.jpg","trackCount":11,"single":false}]})";

// The hosted database's records use snake_case keys, unlike the camelCase of the backend's records
// above.
const char *profileJson = R"({"id":"u1","preferred_provider":"deezer","display_name":"Léa"})";
const char *connectionJson = R"({"user_id":"u1","provider":"spotify","display_name":"lea.m","last_synced_at":"2024-05-01T10:00:00.123456+00:00","sync_error":null})";
const char *itemJson = R"({"provider":"apple_music","kind":"saved_track","provider_item_id":"i.99","title":"Minuit","subtitle":"Léa Morel",
  "album":"Minuit","artwork_url":"https://img.example/x.jpg","track_count":null,"duration_ms":215000})";
const char *pinJson = R"({"user_id":"u1","source":"spotify:playlist:37i9"})";

// Gives an empty object when the text does not parse or is not an object, so a typing mistake in a
// fixture raises no error here. decode() therefore checks for an empty record before it uses one.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Replaces (or removes, when `replacement` is empty) the value at a slash-separated path.
QJsonValue changed(const QJsonValue &root, QStringList path, const QString &replacement)
{
    // The end of the path is reached and the old value no longer matters. The replacement is
    // wrapped in brackets and taken out again so that bare values such as 7, null or "tidal" parse
    // like any array element.
    if (path.isEmpty())
        return QJsonDocument::fromJson("[" + replacement.toUtf8() + "]").array().first();
    // The path is passed by value, so each level of the recursion shortens its own copy.
    const QString step = path.takeFirst();
    // The container decides how a step is read: as an index in an array, as a key otherwise. For
    // albums/0/provider the calls go through the key albums, then index 0, then the key provider.
    // An index must already exist in the array.
    if (root.isArray()) {
        QJsonArray array = root.toArray();
        const int index = step.toInt();
        // Qt's JSON containers are values, so the changed element has to be written back at every
        // level; changing the nested copy alone would leave the root as it was.
        array[index] = changed(array[index], path, replacement);
        return array;
    }
    QJsonObject obj = root.toObject();
    // Removal happens at the object that holds the key, so a path that ends in an array index
    // needs a replacement. A key that does not exist yet is simply added, which is how the row
    // with popularity gets its unknown key.
    if (path.isEmpty() && replacement.isEmpty())
        obj.remove(step);
    else
        obj.insert(step, changed(obj.value(step), path, replacement));
    return obj;
}

using Decoder = std::function<void(const QJsonObject &)>;

// Maps a type name to its good record and a decoder for it. The decoders throw the result away:
// for the table-driven test only an exception counts, and decodedFields() looks at the values.
const QHash<QString, std::pair<const char *, Decoder>> &types()
{
    // Built on the first call and then shared by decode_data() and decode(), so both see the same
    // type names.
    static const QHash<QString, std::pair<const char *, Decoder>> table{
        {"track", {trackJson, [](const QJsonObject &o) { Track::fromJson(o); }}},
        {"card", {cardJson, [](const QJsonObject &o) { LibraryCard::fromJson(o); }}},
        {"explore", {exploreJson, [](const QJsonObject &o) { Explore::fromJson(o); }}},
        {"search", {searchJson, [](const QJsonObject &o) { CatalogResults::fromJson(o); }}},
        {"artist", {artistJson, [](const QJsonObject &o) { ArtistPage::fromJson(o); }}},
        {"profile", {profileJson, [](const QJsonObject &o) { ProfileRow::fromJson(o); }}},
        {"connection", {connectionJson, [](const QJsonObject &o) { ConnectionRow::fromJson(o); }}},
        {"item", {itemJson, [](const QJsonObject &o) { LibraryItemRow::fromJson(o); }}},
        {"pin", {pinJson, [](const QJsonObject &o) { PinRow::fromJson(o); }}},
    };
    return table;
}

} // namespace


// A row is a type, a place in its record, the new JSON text and the expected outcome. Values are
// streamed in the order in which the columns are added.
void DecodingTest::decode_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("path");          // empty: the record as it is
    QTest::addColumn<QString>("replacement");   // JSON text; empty: remove the key
    QTest::addColumn<bool>("decodes");

    // Turns the plain literals into QString, because a streamed value must have exactly the type
    // of its column.
    auto row = [](const char *name, const char *type, const char *path, const char *replacement, bool ok) {
        QTest::newRow(name) << QString(type) << QString(path) << QString::fromUtf8(replacement) << ok;
    };
    // Each fixture must decode unchanged. Without these rows a broken fixture would make all the
    // rows that expect a refusal pass for the wrong reason.
    for (const QString &type : types().keys())
        QTest::newRow(qPrintable(type + " as given")) << type << QString() << QString() << true;

    // Track
    row("track: label missing", "track", "label", "", false);
    row("track: label null", "track", "label", "null", false);
    row("track: id missing", "track", "id", "", false);
    row("track: title a number", "track", "title", "7", false);
    // JSON has a single number type, so 215 is as good a duration as 215.5. The text "215" is
    // refused in the next row: nothing is converted.
    row("track: duration whole", "track", "duration", "215", true);
    row("track: duration a string", "track", "duration", "\"215\"", false);
    row("track: duration null", "track", "duration", "null", false);
    // An optional value may be missing or null, with the same outcome, but when it is present it
    // must have the right type, so the number 1 is refused.
    row("track: cover missing", "track", "cover", "", true);
    row("track: cover null", "track", "cover", "null", true);
    row("track: cover a number", "track", "cover", "1", false);
    // Unknown keys are ignored, so a sender can add a field without breaking the decoder.
    row("track: unknown key", "track", "popularity", "99", true);
    // Card
    row("card: provider with capitals", "card", "provider", "\"Apple_Music\"", false);
    row("card: provider without underscore", "card", "provider", "\"applemusic\"", false);
    row("card: provider empty", "card", "provider", "\"\"", false);
    row("card: provider of another service", "card", "provider", "\"tidal\"", false);
    row("card: provider a number", "card", "provider", "1", false);
    row("card: provider missing", "card", "provider", "", false);
    row("card: provider null", "card", "provider", "null", false);
    row("card: subtitle missing", "card", "subtitle", "", false);
    // Counts must be whole and fit into 64 bits. 12.5 has a fraction and 1e300 is far too large,
    // so both fail, while 12.0 is the same number as 12 and passes.
    row("card: trackCount fractional", "card", "trackCount", "12.5", false);
    row("card: trackCount written with .0", "card", "trackCount", "12.0", true);
    row("card: trackCount beyond 64 bits", "card", "trackCount", "1e300", false);
    row("card: trackCount a string", "card", "trackCount", "\"12\"", false);
    // Only type and range are checked, not whether a count makes sense, so -3 decodes.
    row("card: trackCount negative", "card", "trackCount", "-3", true);
    row("card: trackCount null", "card", "trackCount", "null", true);
    row("card: artworkUrl missing", "card", "artworkUrl", "", true);
    // Explore
    row("explore: album artwork null", "explore", "albums/0/artworkUrl", "null", true);
    row("explore: genres missing", "explore", "genres", "", false);
    row("explore: genre missing", "explore", "genre", "", true);
    row("explore: genre name null", "explore", "genres/1/name", "null", false);
    row("explore: previewsOnly as 1", "explore", "previewsOnly", "1", false);
    // From here on the fault sits inside a nested record. A single bad card or track must fail the
    // whole answer and not be dropped from its list.
    row("explore: unknown provider in an album", "explore", "albums/0/provider", "\"napster\"", false);
    row("explore: unknown provider in a playlist", "explore", "playlists/0/provider", "\"SPOTIFY\"", false);
    row("explore: unknown provider of its own", "explore", "provider", "\"apple-music\"", false);
    row("explore: track without label", "explore", "tracks/0/label", "", false);
    row("explore: tracks an object", "explore", "tracks", "{}", false);
    // The path ends at an index, so the whole card is swapped for a text.
    row("explore: a card that is no object", "explore", "albums/0", "\"deezer:album:1\"", false);
    // Search
    row("search: unknown service in services", "search", "services/2", "\"qobuz\"", false);
    row("search: service null in services", "search", "services/0", "null", false);
    row("search: services missing", "search", "services", "", false);
    row("search: relaxed missing", "search", "relaxed", "", true);
    row("search: unknown provider in an album", "search", "albums/0/provider", "\"deezer \"", false);
    // Artist
    row("artist: no optional keys", "artist", "imageUrl", "", true);
    row("artist: fans fractional", "artist", "fans", "10.5", false);
    row("artist: releases missing", "artist", "releases", "", false);
    row("artist: release without single", "artist", "releases/0/single", "", false);
    // The year is optional text. Null counts as absent, but the number 2023 is not turned into
    // "2023".
    row("artist: release year null", "artist", "releases/0/year", "null", true);
    row("artist: release year a number", "artist", "releases/0/year", "2023", false);
    row("artist: release trackCount fractional", "artist", "releases/0/trackCount", "11.25", false);
    row("artist: genre a number", "artist", "genres/1", "3", false);
    row("artist: unknown provider", "artist", "provider", "\"youtube\"", false);
    // Hosted rows
    row("profile: no preferred provider", "profile", "preferred_provider", "null", true);
    row("profile: preferred provider unknown", "profile", "preferred_provider", "\"tidal\"", false);
    row("profile: empty row", "profile", "display_name", "", true);
    row("connection: provider unknown", "connection", "provider", "\"Spotify\"", false);
    row("connection: provider missing", "connection", "provider", "", false);
    row("connection: last sync null", "connection", "last_synced_at", "null", true);
    // The right JSON type is not enough here: the text must also parse as a timestamp. The number
    // in the next row fails although it could be read as seconds.
    row("connection: last sync no timestamp", "connection", "last_synced_at", "\"yesterday\"", false);
    row("connection: last sync a number", "connection", "last_synced_at", "1714557600", false);
    row("item: kind missing", "item", "kind", "", false);
    row("item: provider_item_id missing", "item", "provider_item_id", "", false);
    // A null title fails while the null subtitle further down passes: the title is required, the
    // subtitle optional.
    row("item: title null", "item", "title", "null", false);
    row("item: duration_ms a string", "item", "duration_ms", "\"215000\"", false);
    row("item: duration_ms fractional", "item", "duration_ms", "215000.5", false);
    row("item: track_count fractional", "item", "track_count", "3.5", false);
    row("item: subtitle null", "item", "subtitle", "null", true);
    row("item: provider unknown", "item", "provider", "\"soundcloud\"", false);
    row("pin: source missing", "pin", "source", "", false);
    row("pin: source a number", "pin", "source", "5", false);
}

// Applies one change to a good record, runs the decoder and compares only whether it threw.
void DecodingTest::decode()
{
    QFETCH(QString, type);
    QFETCH(QString, path);
    QFETCH(QString, replacement);
    QFETCH(bool, decodes);

    // A type name missing from the table would give a null text and so an empty record. The check
    // for an empty record then stops the test before an empty decoder is called.
    const auto &[json, decoder] = types().value(type);
    QJsonObject record = object(json);
    QVERIFY(!record.isEmpty());
    // The check is needed because splitting an empty path still gives one empty step, which would
    // touch a key with an empty name.
    if (!path.isEmpty())
        record = changed(record, path.split('/'), replacement).toObject();

    bool ok = true;
    QString error;
    // Only DecodeError counts as a refusal. Another exception is not caught here, so it cannot
    // pass for an expected failure.
    try {
        decoder(record);
    } catch (const DecodeError &e) {
        ok = false;
        error = e.message();
    }
    // On a mismatch the message is either "decoded" or the decoder's own complaint, which tells a
    // record wrongly accepted from one wrongly refused.
    QVERIFY2(ok == decodes, qPrintable(ok ? QStringLiteral("decoded") : error));
}

// Complements the table above, which would not notice a decoder that accepts a record but fills in
// the wrong field.
void DecodingTest::decodedFields()
{
    const Track track = Track::fromJson(object(trackJson));
    QCOMPARE(track.id, "spotify:4uLU6hMCjMI75M1A2tKUQC");
    QCOMPARE(track.artist, "Léa Morel, Tom Vidal");
    QCOMPARE(track.duration, 215.5);
    QCOMPARE(track.cover, std::optional<QString>("https://img.example/c.jpg"));

    const LibraryCard card = LibraryCard::fromJson(object(cardJson));
    QCOMPARE(card.provider, MusicProvider::appleMusic);
    QCOMPARE(card.trackCount, std::optional<qint64>(12));
    QVERIFY(card.isPlaylist());

    const Explore explore = Explore::fromJson(object(exploreJson));
    QCOMPARE(explore.genres.size(), 2);
    // The extra parentheses keep the comma inside the braces from being read as a separator
    // between macro arguments.
    QCOMPARE(explore.genres.at(1), (Genre{"116", "Rap"}));
    // The error is null in the record and the album's trackCount is not there at all; both must
    // come out as nullopt.
    QCOMPARE(explore.error, std::nullopt);
    QCOMPARE(explore.albums.first().trackCount, std::nullopt);

    const CatalogResults results = CatalogResults::fromJson(object(searchJson));
    // The list keeps the order in which the record names the services.
    QCOMPARE(results.services, (QList<MusicProvider>{MusicProvider::spotify, MusicProvider::appleMusic, MusicProvider::deezer}));
    QCOMPARE(results.relaxed, std::optional<QString>("nuit"));

    const ArtistPage page = ArtistPage::fromJson(object(artistJson));
    QCOMPARE(page.fans, std::optional<qint64>(120000));
    QCOMPARE(page.genres, (QStringList{"Pop", "Électro"}));
    QCOMPARE(page.releases.first().single, false);

    const LibraryItemRow item = LibraryItemRow::fromJson(object(itemJson));
    QCOMPARE(item.provider, MusicProvider::appleMusic);
    QCOMPARE(item.trackCount, std::nullopt);
    QCOMPARE(item.durationMs, std::optional<qint64>(215000));

    const ProfileRow profile = ProfileRow::fromJson(object(profileJson));
    QCOMPARE(profile.preferredProvider, std::optional<MusicProvider>(MusicProvider::deezer));
}

// The records are encoded while the table is built. Each row keeps its own encoded object, so
// later resets of the same variable do not affect it.
void DecodingTest::encodeWritesOptionalsOnlyWhenPresent_data()
{
    QTest::addColumn<QJsonObject>("encoded");
    QTest::addColumn<QStringList>("keys");

    Track track = Track::fromJson(object(trackJson));
    // QJsonObject returns its keys sorted, so the expected lists have to be in alphabetical order,
    // not in the order of the fixture.
    QTest::newRow("track with cover") << track.toJson()
        << QStringList{"album", "albumId", "artist", "cover", "duration", "format", "id", "label", "title"};
    track.cover.reset();
    QTest::newRow("track without cover") << track.toJson()
        << QStringList{"album", "albumId", "artist", "duration", "format", "id", "label", "title"};

    LibraryCard card = LibraryCard::fromJson(object(cardJson));
    card.artworkUrl.reset();
    QTest::newRow("card without artwork") << card.toJson()
        << QStringList{"itemId", "provider", "source", "subtitle", "title", "trackCount"};
    // The resets add up: the artwork is already gone, so this row lacks both optional keys.
    card.trackCount.reset();
    QTest::newRow("card without artwork and count") << card.toJson()
        << QStringList{"itemId", "provider", "source", "subtitle", "title"};

    Explore explore = Explore::fromJson(object(exploreJson));
    // The fixture has a null error, which decodes to nullopt and so is left out when written
    // again. The next row swaps the two: an error is set and the genre is gone.
    QTest::newRow("explore with genre, no error") << explore.toJson()
        << QStringList{"albums", "genre", "genres", "playlists", "previewsOnly", "provider", "serviceLabel", "tracks"};
    explore.genre.reset();
    explore.error = QStringLiteral("quota");
    QTest::newRow("explore with error, no genre") << explore.toJson()
        << QStringList{"albums", "error", "genres", "playlists", "previewsOnly", "provider", "serviceLabel", "tracks"};
}

void DecodingTest::encodeWritesOptionalsOnlyWhenPresent()
{
    QFETCH(QJsonObject, encoded);
    QFETCH(QStringList, keys);
    QCOMPARE(encoded.keys(), keys);
    // Comparing the keys would not notice a required key written as null, so each value is checked
    // as well.
    for (const QString &key : keys)
        QVERIFY2(!encoded.value(key).isNull(), qPrintable(key));
}

// Decodes, encodes and decodes again, and expects equal values. Equality includes the optional
// fields, so the bare track shows that an absent cover comes back absent and not as empty text.
void DecodingTest::roundTrip()
{
    const Track track = Track::fromJson(object(trackJson));
    QCOMPARE(Track::fromJson(track.toJson()), track);
    Track bare = track;
    bare.cover.reset();
    QCOMPARE(Track::fromJson(bare.toJson()), bare);

    const LibraryCard card = LibraryCard::fromJson(object(cardJson));
    QCOMPARE(LibraryCard::fromJson(card.toJson()), card);
    // The provider is written as its wire id, the form that the decoder accepts, and not as the
    // display name.
    QCOMPARE(card.toJson().value("provider"), QJsonValue("apple_music"));

    const Explore explore = Explore::fromJson(object(exploreJson));
    const Explore again = Explore::fromJson(explore.toJson());
    QCOMPARE(again.genres, explore.genres);
    QCOMPARE(again.tracks, explore.tracks);
    QCOMPARE(again.albums, explore.albums);
    QCOMPARE(again.playlists, explore.playlists);
    QCOMPARE(again.genre, explore.genre);
}

// List decoding gives all rows or an exception. The first call shows that both rows are good, so
// the later failure can only come from the third one.
void DecodingTest::oneBadRowFailsTheAnswer()
{
    QJsonArray rows{object(itemJson), object(itemJson)};
    QCOMPARE(Json::decodeList<LibraryItemRow>(rows, "library_items").size(), 2);
    rows.append(changed(object(itemJson), {"provider"}, "\"tidal\""));
    QVERIFY_THROWS_EXCEPTION(DecodeError, Json::decodeList<LibraryItemRow>(rows, "library_items"));
    // The list element 3 is not even an object, and it fails the list just as a bad field does.
    QVERIFY_THROWS_EXCEPTION(DecodeError, Json::decodeList<PinRow>(QJsonArray{object(pinJson), 3}, "pins"));
    // Text that breaks off is refused by the parser. The next line is valid JSON of the wrong
    // kind, an array where an object is asked for, and is refused too.
    QVERIFY_THROWS_EXCEPTION(DecodeError, Json::parseArray("[{\"source\":"));
    QVERIFY_THROWS_EXCEPTION(DecodeError, Json::parseObject("[]"));
}

// The rows that expect -1 are near misses. The display name "Apple Music" is one of them, because
// only wire ids are looked up.
void DecodingTest::providers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("provider");   // -1: none
    QTest::newRow("spotify") << "spotify" << int(MusicProvider::spotify);
    QTest::newRow("apple_music") << "apple_music" << int(MusicProvider::appleMusic);
    QTest::newRow("deezer") << "deezer" << int(MusicProvider::deezer);
    QTest::newRow("other capitals") << "Apple_Music" << -1;
    QTest::newRow("without underscore") << "applemusic" << -1;
    QTest::newRow("display name") << "Apple Music" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("trailing blank") << "spotify " << -1;
}

void DecodingTest::providers()
{
    QFETCH(QString, text);
    QFETCH(int, provider);
    const auto found = providerFromId(text);
    QCOMPARE(found ? int(*found) : -1, provider);
    if (found) {
        // The way back must give exactly the text that was looked up, so id and provider map one
        // to one.
        QCOMPARE(providerId(*found), text);
        // With the same seed, a provider must hash like its wire id. A change to either hash has
        // to keep this equality.
        QCOMPARE(qHash(*found, 7), qHash(text, 7));
    }
    // The order is part of the check, so adding or moving a provider means updating this list.
    QCOMPARE(allProviders(), (QList<MusicProvider>{MusicProvider::spotify, MusicProvider::appleMusic, MusicProvider::deezer}));
    QCOMPARE(providerName(MusicProvider::appleMusic), "Apple Music");
}

// An id is split at its first colon, so "apple_music:a:b" gives the service id "a:b". Without a
// colon there is no provider, even if the text is a known one. An unknown prefix gives no provider
// but still gives the part after the colon.
void DecodingTest::trackIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("provider");
    QTest::addColumn<QString>("serviceId");
    QTest::newRow("deezer") << "deezer:3135556" << int(MusicProvider::deezer) << "3135556";
    QTest::newRow("second colon stays") << "apple_music:a:b" << int(MusicProvider::appleMusic) << "a:b";
    QTest::newRow("bare wire value") << "spotify" << -1 << "";
    QTest::newRow("unknown prefix") << "tidal:12" << -1 << "12";
    QTest::newRow("empty service id") << "spotify:" << int(MusicProvider::spotify) << "";
}

void DecodingTest::trackIds()
{
    QFETCH(QString, id);
    QFETCH(int, provider);
    QFETCH(QString, serviceId);
    // Only the id is set, which shows that provider and service id are derived from it alone.
    Track track;
    track.id = id;
    QCOMPARE(track.provider() ? int(*track.provider()) : -1, provider);
    QCOMPARE(track.serviceId(), serviceId);
}

// Two tracks or cards can share an id or a source and still differ: equality looks at the other
// fields as well.
void DecodingTest::identityIsNarrowerThanEquality()
{
    const Track a = Track::fromJson(object(trackJson));
    Track b = a;
    QCOMPARE(qHash(a, 1), qHash(b, 1));
    b.title = "Autre titre";
    QVERIFY(a != b);
    QCOMPARE(a.id, b.id);
    // Starting again from a fresh copy makes each comparison depend on one changed field.
    b = a;
    b.cover.reset();
    QVERIFY(a != b);
    b = a;
    // Durations are compared without tolerance; a difference of 0.0000001 already makes two tracks
    // unequal.
    b.duration = 215.5000001;
    QVERIFY(a != b);
    b.duration = 215.5;
    QCOMPARE(a, b);

    // 0.0 and -0.0 compare equal but have different bits. Equal values must have equal hashes, or
    // a hash container would keep both, so the hash may not be taken from the raw bits.
    Track zero = a, negativeZero = a;
    zero.duration = 0.0;
    negativeZero.duration = -0.0;
    QCOMPARE(zero, negativeZero);
    QCOMPARE(qHash(zero, 3), qHash(negativeZero, 3));

    const LibraryCard c = LibraryCard::fromJson(object(cardJson));
    LibraryCard d = c;
    d.title = "Autre";
    QVERIFY(c != d);
    QCOMPARE(c.source, d.source);
    d = c;
    d.trackCount.reset();
    QVERIFY(c != d);
    // The repeated c is merged, while d stays although it has the same source and differs only in
    // its missing trackCount.
    QSet<LibraryCard> set{c, d, c};
    QCOMPARE(set.size(), 2);
}

void DecodingTest::timestamps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    // The valid rows that carry a fraction all describe this one instant, down to the millisecond.
    const QDateTime utc(QDate(2024, 5, 1), QTime(10, 0, 0, 123), Qt::UTC);
    // QDateTime holds milliseconds, so .123456 becomes 123; the digits beyond are cut off, as with
    // .1234 below.
    QTest::newRow("microseconds, +00:00") << "2024-05-01T10:00:00.123456+00:00" << utc;
    // The offset is subtracted to get UTC: 12:00 at +02 is 10:00. With a negative offset the time
    // moves forward, so 06:30 at -03:30 is 10:00 too.
    QTest::newRow("space, short offset") << "2024-05-01 12:00:00.123+02" << utc;
    QTest::newRow("Z") << "2024-05-01T10:00:00.123Z" << utc;
    QTest::newRow("no offset is UTC") << "2024-05-01T10:00:00.1234" << utc;
    QTest::newRow("negative offset") << "2024-05-01T06:30:00.123-03:30" << utc;
    QTest::newRow("no fraction") << "2024-05-01T10:00:00+00:00" << QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    // An invalid expected value marks text that must be refused. A date without a time is among
    // these and is not read as midnight.
    QTest::newRow("bad month") << "2024-13-01T10:00:00Z" << QDateTime();
    QTest::newRow("date only") << "2024-05-01" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void DecodingTest::timestamps()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    // A refusal is reported by an exception and not by an invalid QDateTime, so there is no value
    // left to compare.
    if (!expected.isValid()) {
        QVERIFY_THROWS_EXCEPTION(DecodeError, parseHostedTimestamp(text));
        return;
    }
    QCOMPARE(parseHostedTimestamp(text), expected);
}

void DecodingTest::releaseCard_data()
{
    QTest::addColumn<QJsonObject>("release");
    // The detail is optional so that absent and empty can be told apart: with the year 2023, no
    // detail gives "2023" while an empty one gives "2023 · ".
    QTest::addColumn<std::optional<QString>>("detail");
    QTest::addColumn<QString>("subtitle");
    // This release has no date and no artwork, and it must still decode.
    const QJsonObject base = object(R"({"id":"7","title":"Minuit","year":"2023","single":true,"trackCount":2})");
    QJsonObject noYear = base;
    noYear.remove("year");
    QTest::newRow("year alone") << base << std::optional<QString>() << "2023";
    QTest::newRow("year and detail") << base << std::optional<QString>("Single") << "2023 · Single";
    QTest::newRow("neither") << noYear << std::optional<QString>() << "";
    QTest::newRow("detail alone") << noYear << std::optional<QString>("EP") << "EP";
    QTest::newRow("empty detail keeps its place") << base << std::optional<QString>("") << "2023 · ";
}

void DecodingTest::releaseCard()
{
    QFETCH(QJsonObject, release);
    QFETCH(std::optional<QString>, detail);
    QFETCH(QString, subtitle);
    // A release does not name its service, so the caller passes the provider in, and it ends up
    // both in the card's provider and at the start of its source.
    const LibraryCard card = ArtistRelease::fromJson(release).card(MusicProvider::deezer, detail);
    QCOMPARE(card.subtitle, subtitle);
    QCOMPARE(card.source, "deezer:album:7");   // singles too
    QCOMPARE(card.itemId, "7");
    QCOMPARE(card.provider, MusicProvider::deezer);
    QCOMPARE(card.trackCount, std::optional<qint64>(2));
    QVERIFY(!card.isPlaylist());
}

// Creates a QCoreApplication and runs the slots without a GUI. The moc output has to be included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(DecodingTest)
#include "tst_Decoding.moc"
