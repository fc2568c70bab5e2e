/*
 * Builds a small music catalogue from constant tables and answers lookups on it. The constructor
 * numbers artists, albums, songs and playlists in table order, gives songs their length and lyrics
 * state, then calls index(), which fills the hashes that song(), album(), playlist() and keyFor()
 * read. Service ids, lengths and lyrics are not in the tables: they come from stableHash() over
 * short texts, so they can be worked out again at will. Lookups hand out pointers into the
 * catalogue's own lists, so those lists must not change once index() has run.
 */
#include "Catalogue.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

// Stable across runs and processes (qHash is seeded per process).
quint64 stableHash(const QString &text)
{
    // Takes the first eight of the twenty SHA-1 bytes, first byte highest. Ids, song lengths and
    // lyrics all derive from this number.
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    quint64 value = 0;
    // The cast to quint8 matters because char may be signed: 0xFF would otherwise widen to all
    // ones and wipe out the bytes already shifted in.
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | quint8(digest[i]);
    return value;
}

// Writes the seed in base 62, lowest digit first, and carries on with further hashes when it runs
// out. A 64-bit number yields at most ten characters here, so a 22-character id takes at least two
// refills.
QString base62(quint64 seed, int length)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString text;
    quint64 value = seed;
    for (int i = 0; i < length; ++i) {
        // Without a refill the rest of the id would be a run of '0'. The position is hashed in so
        // that refills differ from one another.
        if (value < 62)
            value = stableHash(QString::number(seed) + QString::number(i));
        text.append(QLatin1Char(alphabet[value % 62]));
        value /= 62;
    }
    return text;
}

// Makes a decimal id that cannot begin with zero. With seed 100 and length 3, 100 % 9 is 1, so the
// first digit is 2; 100 / 9 leaves 11, whose digits complete "211". When the digits run out, the
// text so far is hashed for more.
QString digits(quint64 seed, int length)
{
    QString text = QString::number(1 + seed % 9);
    quint64 value = seed / 9;
    while (text.size() < length) {
        text.append(QChar(u'0' + int(value % 10)));
        value /= 10;
        if (value == 0)
            value = stableHash(text);
    }
    return text;
}

struct AlbumRow {
    const char *title;
    const char *artist;
    const char *year;
    const char *date;
    const char *genre;
    bool single;
    QList<QPair<const char *, const char *>> songs;   // title, credit (empty: the album's artist)
};

// Row order is part of the data: albums and songs are numbered by position, and playlists and
// library() refer to those keys. A row put in the middle moves all later keys, and an added song
// changes the total of 51 at which the playlist walks wrap.
const QList<AlbumRow> &albumRows()
{
    static const QList<AlbumRow> rows{
        {"Lumières de minuit", "Léa Moreau", "2021", "2021-03-12", "pop", false,
         {{"Minuit passé", ""}, {"Les quais de l'aube", ""}, {"Tout ce bleu", "Léa Moreau feat. Sami Okafor"}, {"Nos silences", ""}}},
        {"Tidewater", "The Pale Harbours", "2019", "2019-09-27", "rock", false,
         {{"Tidewater", ""}, {"Salt in the Wires", ""}, {"Northbound", ""}, {"Lanterns", ""}}},
        {"Blue Hour Sessions", "Nova Quartet", "2018", "2018-11-02", "jazz", false,
         {{"Blue Hour", ""}, {"Rue Oberkampf", "Nova Quartet & Ines Caron"}, {"Late Tram", ""}, {"Soft Machinery", ""}}},
        {"Béton ciré", "Sami Okafor", "2022", "2022-05-20", "hiphop", false,
         {{"Béton ciré", ""}, {"Quartier libre", "Sami Okafor, Bastien Roux"}, {"Lumière froide", ""}, {"Dernier métro", "Sami Okafor ft. Léa Moreau"}}},
        {"Paper Lanterns", "Juniper Vale", "2020", "2020-06-05", "pop", false,
         {{"Paper Lanterns", ""}, {"Wildflower Radio", ""}, {"Hollow Pines", "Juniper Vale feat. Kaito Mori"}, {"Evergreen", ""}}},
        {"Neon Tide", "Kaito Mori", "2023", "2023-02-17", "electro", false,
         {{"Neon Tide", ""}, {"Shibuya Rain", ""}, {"Pulse Garden", "Kaito Mori x Orchid Static"}, {"Afterglow", ""}}},
        {"Corazón de vidrio", "Rosa Delgado", "2021", "2021-08-13", "pop", false,
         {{"Corazón de vidrio", ""}, {"Mar abierto", ""}, {"Bailar sola", "Rosa Delgado & Milo Brandt"}, {"Luz de agosto", ""}}},
        {"Static Bloom", "Orchid Static", "2020", "2020-10-30", "electro", false,
         {{"Static Bloom", ""}, {"Chrome Petals", ""}, {"Night Drive", ""}, {"Signal Lost", ""}}},
        {"Gravel Roads", "Milo Brandt", "2017", "2017-04-21", "rock", false,
         {{"Gravel Roads", ""}, {"Rust & Gold", ""}, {"Open Highway", "Milo Brandt ft. Rosa Delgado"}, {"Last Light", ""}}},
        {"Saint-Germain", "Ines Caron", "2019", "2019-01-25", "jazz", false,
         {{"Saint-Germain", ""}, {"Café crème", ""}, {"Pluie d'été", "Ines Caron, Nova Quartet"}, {"La valse lente", ""}}},
        {"Zone grise", "Bastien Roux", "2024", "2024-03-01", "hiphop", false,
         {{"Zone grise", ""}, {"Tour de garde", ""}, {"Vingt ans", "Bastien Roux feat. Sami Okafor & Léa Moreau"}, {"Sans filtre", ""}}},
        {"Nocturnes pour demain", "Ensemble Lumière", "2016", "2016-12-09", "classique", false,
         {{"Nocturne n° 1", ""}, {"Nocturne n° 2", ""}, {"Prélude en bleu", ""}, {"Adagio pour cordes", ""}}},
        {"Horizon", "Léa Moreau & Juniper Vale", "2024", "2024-06-14", "pop", true, {{"Horizon", ""}}},
        {"Fever Dream", "Orchid Static", "2024", "2024-09-06", "electro", true, {{"Fever Dream", ""}, {"Glass Heart", ""}}},
    };
    return rows;
}

struct ArtistRow {
    const char *name;
    QStringList genres;
    qint64 fans;
    const char *aboutFr;
    const char *aboutEn;
};

// Names must be spelled as in the credits of albumRows(), since creditedArtists() finds an artist
// by name alone.
const QList<ArtistRow> &artistRows()
{
    static const QList<ArtistRow> rows{
        {"Léa Moreau", {"Pop", "Chanson"}, 1284000, "Chanteuse lyonnaise aux mélodies nocturnes.", "A Lyon singer of nocturnal melodies."},
        {"The Pale Harbours", {"Rock", "Indie"}, 452300, "Quatuor de rock côtier venu de Brighton.", "A coastal rock four-piece from Brighton."},
        {"Nova Quartet", {"Jazz"}, 98100, "Jazz de chambre, quatre instruments et beaucoup d'espace.", "Chamber jazz: four instruments and plenty of room."},
        {"Sami Okafor", {"Hip-hop"}, 2210500, "Rappeur parisien, récits de quartier et de métro.", "Paris rapper of neighbourhoods and night trains."},
        {"Juniper Vale", {"Pop", "Folk"}, 733000, "Folk pop lumineuse enregistrée dans une grange.", "Bright folk pop recorded in a barn."},
        {"Kaito Mori", {"Électro"}, 516800, "Producteur d'Osaka, textures de pluie et de néon.", "Osaka producer of rain and neon textures."},
        {"Rosa Delgado", {"Pop", "Latine"}, 1870000, "Pop solaire entre Séville et Marseille.", "Sunlit pop between Seville and Marseille."},
        {"Orchid Static", {"Électro", "Synthwave"}, 267400, "Duo synthwave aux refrains de verre.", "Synthwave duo with glassy hooks."},
        {"Milo Brandt", {"Rock"}, 389900, "Rock de grands espaces et de routes poussiéreuses.", "Wide-open rock for dusty roads."},
        {"Ines Caron", {"Jazz", "Chanson"}, 154200, "Voix de velours des clubs de la rive gauche.", "A velvet voice of Left Bank clubs."},
        {"Bastien Roux", {"Hip-hop"}, 640100, "Flow direct, productions minimalistes.", "Straight flow over minimal beats."},
        {"Ensemble Lumière", {"Classique"}, 45700, "Ensemble de chambre dédié aux compositeurs vivants.", "A chamber ensemble devoted to living composers."},
    };
    return rows;
}

const char *const lyricLines[] = {
    "On marche au bord de la nuit", "Les néons dessinent ton nom", "I kept the lights on for you",
    "Tout s'efface au petit matin", "We were running out of time", "Le ciel tombe doucement",
    "Hold the line, hold the line", "Dans la ville qui ne dort pas", "Every road leads back to you",
    "Je garde un peu de ce bleu", "Salt and wire, fire and rain", "Les trains passent sans nous voir",
    "Turn the radio up tonight", "Un dernier verre, un dernier mot", "We are the static in the air",
    "Ce refrain qui ne part pas", "Under the paper lanterns", "Rien ne presse, rien ne dure",
    "Call my name across the tide", "On danse seuls dans la cuisine", "Chrome petals in the dark",
    "Le silence a ta voix", "Follow the highway home", "Tout recommence ici",
};

} // namespace

namespace Providers {

const QList<Provider> &all()
{
    static const QList<Provider> providers{Provider::Spotify, Provider::AppleMusic, Provider::Deezer};
    return providers;
}

// These texts enter the hash behind each service id, so changing one gives that service new ids
// throughout. The final return covers a value outside the enum.
QString wire(Provider provider)
{
    switch (provider) {
    case Provider::Spotify: return QStringLiteral("spotify");
    case Provider::AppleMusic: return QStringLiteral("apple_music");
    case Provider::Deezer: return QStringLiteral("deezer");
    }
    return {};
}

QString displayName(Provider provider)
{
    switch (provider) {
    case Provider::Spotify: return QStringLiteral("Spotify");
    case Provider::AppleMusic: return QStringLiteral("Apple Music");
    case Provider::Deezer: return QStringLiteral("Deezer");
    }
    return {};
}

// Matches the exact text wire() gives, case included: "spotify" is found, "Spotify" is not.
std::optional<Provider> fromWire(const QString &text)
{
    for (Provider provider : all())
        if (wire(provider) == text)
            return provider;
    return std::nullopt;
}

} // namespace Providers

Catalogue::Catalogue()
{
    m_genres = {{"pop", "Pop"}, {"electro", "Électro"}, {"jazz", "Jazz"},
                {"rock", "Rock"}, {"hiphop", "Hip-hop"}, {"classique", "Classique"}};

    int artistNumber = 0;
    for (const ArtistRow &row : artistRows()) {
        CatalogueArtist artist;
        artist.key = QStringLiteral("ar%1").arg(++artistNumber, 2, 10, QLatin1Char('0'));
        artist.name = QString::fromUtf8(row.name);
        artist.genres = row.genres;
        artist.fans = row.fans;
        artist.aboutFr = QString::fromUtf8(row.aboutFr);
        artist.aboutEn = QString::fromUtf8(row.aboutEn);
        m_artists.append(artist);
    }

    int albumNumber = 0;
    int songNumber = 0;
    for (const AlbumRow &row : albumRows()) {
        CatalogueAlbum album;
        album.key = QStringLiteral("al%1").arg(++albumNumber, 2, 10, QLatin1Char('0'));
        album.title = QString::fromUtf8(row.title);
        album.artist = QString::fromUtf8(row.artist);
        album.year = QString::fromLatin1(row.year);
        album.date = QString::fromLatin1(row.date);
        album.genre = QString::fromLatin1(row.genre);
        album.single = row.single;
        for (const auto &[title, credit] : row.songs) {
            CatalogueSong song;
            // Songs are counted across albums, not within one: the third album holds s09 to s12.
            // The literal keys further down rely on this two-digit form.
            song.key = QStringLiteral("s%1").arg(++songNumber, 2, 10, QLatin1Char('0'));
            song.title = QString::fromUtf8(title);
            song.artist = *credit ? QString::fromUtf8(credit) : album.artist;
            song.album = album.key;
            song.genre = album.genre;
            // Whole seconds and milliseconds come from separate hashes, giving lengths from 150 up
            // to 319.999 seconds that stay the same for a key.
            song.duration = 150 + double(stableHash(song.key) % 170) + double(stableHash(song.key + "ms") % 1000) / 1000.0;
            song.explicitContent = album.genre == QLatin1String("hiphop") && songNumber % 2 == 0;
            // The first match wins, so the order of the tests matters. Song 49 gives 49 % 11 = 5
            // and 49 % 9 = 4 and becomes Instrumental; song 31 gives 31 % 9 = 4 and 31 % 7 = 3 and
            // becomes None. Songs that no test catches keep the Synced default.
            if (album.genre == QLatin1String("classique") || songNumber % 11 == 5)
                song.lyrics = CatalogueSong::Lyrics::Instrumental;
            else if (songNumber % 9 == 4)
                song.lyrics = CatalogueSong::Lyrics::None;
            else if (songNumber % 7 == 3)
                song.lyrics = CatalogueSong::Lyrics::Plain;
            m_songs.append(song);
            album.songs.append(song.key);
        }
        m_albums.append(album);
    }

    // Walks m_songs from a zero-based start and wraps at the end. The songs must be in place
    // first, as an empty list would mean a division by zero. pick(20, 3, 12) takes indexes 20, 23
    // and on to 50, then 53 % 51 = 2, which is s03.
    auto pick = [this](int start, int step, int count) {
        QStringList keys;
        for (int i = 0; i < count; ++i)
            keys.append(m_songs[(start + i * step) % m_songs.size()].key);
        keys.removeDuplicates();
        return keys;
    };
    // The jazz playlist names its songs outright: s09 to s12 and s37 to s40 are the tracks of the
    // two jazz albums. An empty curator stands for a playlist of the user's own, and library()
    // lists only such playlists as owned.
    const QList<std::tuple<const char *, const char *, QStringList>> playlists{
        {"Matins tranquilles", "Orbel", pick(4, 5, 10)},
        {"Route de nuit", "Orbel", pick(20, 3, 12)},
        {"Jazz au salon", "Orbel", QStringList{"s09", "s10", "s11", "s12", "s37", "s38", "s39", "s40"}},
        {"Énergie", "Orbel", pick(13, 7, 11)},
        {"Mes favoris 2024", "", pick(1, 4, 9)},
        {"Pour courir", "", pick(6, 9, 8)},
        {"Dimanche pluvieux", "", pick(2, 11, 7)},
        {"Découvertes de la semaine", "Orbel", pick(30, 2, 10)},
    };
    int playlistNumber = 0;
    for (const auto &[title, curator, songs] : playlists) {
        CataloguePlaylist playlist;
        playlist.key = QStringLiteral("pl%1").arg(++playlistNumber, 2, 10, QLatin1Char('0'));
        playlist.title = QString::fromUtf8(title);
        playlist.curator = QString::fromUtf8(curator);
        playlist.songs = songs;
        m_playlists.append(playlist);
    }
    index();
}

// Must run after the lists are filled. Reverse entries are stored under a text such as
// "deezer|album|" followed by the id; an equal entry would be replaced, so ids have to be distinct
// within one service and kind.
void Catalogue::index()
{
    for (qsizetype i = 0; i < m_songs.size(); ++i)
        m_songIndex.insert(m_songs[i].key, i);
    for (qsizetype i = 0; i < m_albums.size(); ++i)
        m_albumIndex.insert(m_albums[i].key, i);
    for (qsizetype i = 0; i < m_playlists.size(); ++i)
        m_playlistIndex.insert(m_playlists[i].key, i);
    for (Provider provider : Providers::all()) {
        const QString prefix = Providers::wire(provider) + '|';
        for (const CatalogueSong &song : m_songs)
            m_reverse.insert(prefix + "track|" + serviceId(provider, "track", song.key), song.key);
        for (const CatalogueAlbum &album : m_albums)
            m_reverse.insert(prefix + "album|" + serviceId(provider, "album", album.key), album.key);
        for (const CataloguePlaylist &playlist : m_playlists)
            m_reverse.insert(prefix + "playlist|" + serviceId(provider, "playlist", playlist.key), playlist.key);
        for (const CatalogueArtist &artist : m_artists)
            m_reverse.insert(prefix + "artist|" + serviceId(provider, "artist", artist.key), artist.key);
    }
}

const CatalogueSong *Catalogue::song(const QString &key) const
{
    const auto it = m_songIndex.constFind(key);
    return it == m_songIndex.constEnd() ? nullptr : &m_songs[*it];
}

const CatalogueAlbum *Catalogue::album(const QString &key) const
{
    const auto it = m_albumIndex.constFind(key);
    return it == m_albumIndex.constEnd() ? nullptr : &m_albums[*it];
}

const CataloguePlaylist *Catalogue::playlist(const QString &key) const
{
    const auto it = m_playlistIndex.constFind(key);
    return it == m_playlistIndex.constEnd() ? nullptr : &m_playlists[*it];
}

// Spaces around the name are dropped, but accents count: "léa moreau" is found, "Lea Moreau" is
// not.
const CatalogueArtist *Catalogue::artistNamed(const QString &name) const
{
    const QString wanted = name.trimmed();
    for (const CatalogueArtist &artist : m_artists)
        if (artist.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &artist;
    return nullptr;
}

const CatalogueArtist *Catalogue::artistByKey(const QString &key) const
{
    for (const CatalogueArtist &artist : m_artists)
        if (artist.key == key)
            return &artist;
    return nullptr;
}

// Splits the credit, then looks each name up: "Bastien Roux feat. Sami Okafor & Léa Moreau" gives
// three artists. A name without an artist row is left out, and an artist named twice appears once.
QList<const CatalogueArtist *> Catalogue::creditedArtists(const QString &credit) const
{
    // The words and "&" need white space on both sides, which keeps the x in a name such as "Roux"
    // from splitting it.
    static const QRegularExpression separators(
        QStringLiteral(R"(\s*(?:,|\s&\s|\sfeat\.?\s|\sft\.?\s|\sx\s)\s*)"), QRegularExpression::CaseInsensitiveOption);
    QList<const CatalogueArtist *> found;
    for (const QString &name : credit.split(separators, Qt::SkipEmptyParts))
        if (const CatalogueArtist *artist = artistNamed(name); artist && !found.contains(artist))
            found.append(artist);
    return found;
}

// Service, kind and key all enter the seed, so one key gets unrelated ids per service and kind.
// The key is not looked up: an unknown one gets an id too, though keyFor() will not know it.
QString Catalogue::serviceId(Provider provider, const QString &kind, const QString &key) const
{
    const quint64 seed = stableHash(Providers::wire(provider) + '|' + kind + '|' + key);
    switch (provider) {
    case Provider::Spotify:
        return base62(seed, 22);
    case Provider::AppleMusic:
        if (kind == QLatin1String("playlist"))
            return QStringLiteral("p.") + base62(seed, 14);
        return digits(seed, kind == QLatin1String("artist") ? 9 : 10);
    case Provider::Deezer:
        return digits(seed, kind == QLatin1String("track") ? 9 : 7);
    }
    return {};
}

// Empty for an id that index() did not record under this service and kind.
QString Catalogue::keyFor(Provider provider, const QString &kind, const QString &serviceId) const
{
    return m_reverse.value(Providers::wire(provider) + '|' + kind + '|' + serviceId);
}

// Builds a fresh plan per call. Each entry of ownedPlaylists also stands in playlists, and a value
// outside the enum gets an empty plan.
LibraryPlan Catalogue::library(Provider provider) const
{
    auto every = [this](int start, int step, int count) {
        QStringList keys;
        for (int i = 0; i < count; ++i)
            keys.append(m_songs[(start + i * step) % m_songs.size()].key);
        // Needed when a walk comes round: Spotify's saved songs take 18 steps of 3 through 51
        // songs, the last lands on index 0 again, and 17 keys remain.
        keys.removeDuplicates();
        return keys;
    };
    LibraryPlan plan;
    switch (provider) {
    case Provider::Spotify:
        plan.saved = every(0, 3, 18);
        plan.top = every(1, 5, 10);
        plan.recent = every(7, 2, 8);
        plan.playlists = {"pl05", "pl06", "pl01", "pl02"};
        plan.ownedPlaylists = {"pl05", "pl06"};
        plan.albums = {"al01", "al04", "al06", "al13"};
        break;
    case Provider::AppleMusic:
        plan.saved = every(2, 4, 14);
        plan.top = every(3, 7, 8);
        plan.recent = every(11, 3, 6);
        plan.playlists = {"pl07", "pl03", "pl04"};
        plan.ownedPlaylists = {"pl07"};
        plan.albums = {"al03", "al10", "al07", "al12"};
        break;
    case Provider::Deezer:
        plan.saved = every(5, 6, 12);
        plan.top = every(4, 9, 6);
        plan.recent = every(9, 4, 5);
        plan.playlists = {"pl08", "pl01", "pl06"};
        plan.ownedPlaylists = {"pl06"};
        plan.albums = {"al02", "al08", "al14"};
        break;
    }
    return plan;
}

// Adds stamped lines until there are 80 or the song has eight seconds left. The first stamp lies 8
// to 14 seconds in, and all choices come from the key's hash, so repeated calls give the same
// text.
QString Catalogue::syncedLyrics(const CatalogueSong &song) const
{
    if (song.lyrics != CatalogueSong::Lyrics::Synced)
        return {};
    const quint64 seed = stableHash(song.key + "lyrics");
    const int available = int(std::size(lyricLines));
    QString text;
    double at = 8.0 + double(seed % 7);
    for (int i = 0; i < 80 && at < song.duration - 8; ++i) {
        // Time 75.5 becomes 1 minute and 15.5 seconds, written [01:15.50]; the width of 5 counts
        // the point and both decimals.
        const int minutes = int(at) / 60;
        const double seconds = at - minutes * 60;
        const QString stamp = QStringLiteral("[%1:%2]").arg(minutes, 2, 10, QLatin1Char('0'))
                                  .arg(seconds, 5, 'f', 2, QLatin1Char('0'));
        // A short instrumental break every few lines shows as an empty timed line.
        const QString line = (i % 5 == 4) ? QString() : QString::fromUtf8(lyricLines[(seed / 7 + quint64(i) * 5) % available]);
        text += stamp + (line.isEmpty() ? QString() : QStringLiteral(" ") + line) + '\n';
        // Lines are 3.5 to 7.4 seconds apart. The shift brings other bits of the seed into play as
        // i grows, and i % 48 keeps it below the 64-bit width, from which on a shift is undefined.
        at += 3.5 + double((seed >> (i % 48)) % 40) / 10.0;
    }
    return text;
}

// Songs with timed lyrics get the same words with the stamps removed, so both forms agree. Plain
// songs get ten lines from a seed of their own, the fifth one blank.
QString Catalogue::plainLyrics(const CatalogueSong &song) const
{
    if (song.lyrics == CatalogueSong::Lyrics::None || song.lyrics == CatalogueSong::Lyrics::Instrumental)
        return {};
    if (song.lyrics == CatalogueSong::Lyrics::Synced) {
        // Multiline mode lets ^ match at every line start, not just the first. The optional space
        // goes with the stamp, and a timed line without words becomes a blank line.
        static const QRegularExpression stamp(QStringLiteral(R"(^\[\d\d:\d\d\.\d\d\] ?)"), QRegularExpression::MultilineOption);
        return QString(syncedLyrics(song)).remove(stamp);
    }
    const quint64 seed = stableHash(song.key + "plain");
    const int available = int(std::size(lyricLines));
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines.append(i == 4 ? QString() : QString::fromUtf8(lyricLines[(seed + quint64(i) * 7) % available]));
    return lines.join('\n') + '\n';
}
