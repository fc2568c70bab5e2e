// libFuzzer target for the strict JSON decoders of the backend's answers, the hosted database's
// rows, the hosted service's stored session and refusals, and the stored tracks and cards. Whatever the bytes, decoding either succeeds or throws
// DecodeError; a decoded value survives its own encoding unchanged; whatever decodes can be built
// into a library, grouped by artist and linked without fault.
#include "core/Catalog.h"
#include "core/HostedClient.h"
#include "core/HostedRows.h"
#include "core/HostedSession.h"
#include "core/Json.h"
#include "core/Library.h"
#include "core/ShareLinks.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

template<class T, class F>
void attempt(const QJsonObject &object, F &&check)
{
    try {
        check(T::fromJson(object));
    } catch (const DecodeError &) {
    }
}

void decodeObject(const QJsonObject &object)
{
    attempt<Track>(object, [](const Track &track) {
        require(Track::fromJson(track.toJson()) == track);
        ShareLinks::shareURL(track);
        firstCreditedArtist(track.artist);
    });
    attempt<LibraryCard>(object, [](const LibraryCard &card) {
        require(LibraryCard::fromJson(card.toJson()) == card);
        ShareLinks::webURL(card, QLocale::c());
        ShareLinks::webURL(card, QLocale(QLocale::French, QLocale::France));
    });
    attempt<Genre>(object, [](const Genre &genre) { require(Genre::fromJson(genre.toJson()) == genre); });
    attempt<Explore>(object, [](const Explore &explore) {
        const Explore again = Explore::fromJson(explore.toJson());
        require(again.provider == explore.provider && again.genres == explore.genres && again.genre == explore.genre
                && again.tracks == explore.tracks && again.albums == explore.albums
                && again.playlists == explore.playlists && again.error == explore.error);
    });
    attempt<CatalogResults>(object, [](const CatalogResults &results) {
        Library library;
        library.recentAlbums = results.albums;
        library.savedTracks = results.tracks;
        library.artists();
    });
    attempt<ArtistPage>(object, [](const ArtistPage &page) {
        for (const ArtistRelease &release : page.releases)
            require(release.card(page.provider, page.name).source.contains(QLatin1String(":album:")));
    });
    attempt<ArtistRelease>(object, [](const ArtistRelease &release) { release.card(MusicProvider::deezer); });
    attempt<ProfileRow>(object, [](const ProfileRow &) {});
    attempt<ConnectionRow>(object, [](const ConnectionRow &row) {
        if (row.lastSyncedAt)
            require(row.lastSyncedAt->isValid());
    });
    attempt<PinRow>(object, [](const PinRow &) {});
    attempt<HostedSession>(object, [](const HostedSession &session) {
        require(HostedSession::fromJson(session.toJson()) == session);
    });
}

void decodeRows(const QJsonArray &array)
{
    QList<ConnectionRow> connections;
    QList<LibraryItemRow> items;
    try {
        items = Json::decodeList<LibraryItemRow>(array, QStringLiteral("library_items"));
    } catch (const DecodeError &) {
    }
    try {
        connections = Json::decodeList<ConnectionRow>(array, QStringLiteral("music_connections"));
    } catch (const DecodeError &) {
    }
    const Library library = Library::fromRows(connections, items);
    require(library.services.size() == connections.size());
    require(library.playlists.size() + library.recentAlbums.size() + library.topTracks.size()
                + library.savedTracks.size() + library.recentTracks.size() == items.size());
    qsizetype grouped = 0;
    for (const LibraryArtist &artist : library.artists()) {
        require(!artist.name.isEmpty());
        grouped += artist.albums.size();
    }
    require(grouped <= library.recentAlbums.size());
    for (const QJsonValue &value : array) {
        if (value.isObject())
            decodeObject(value.toObject());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The library's texts read the language setting: keep the store in a folder of its own.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject())
        decodeObject(document.object());
    else if (document.isArray())
        decodeRows(document.array());

    // A refusal's text never carries the token the request sent.
    const QString secret = QStringLiteral("eyJ0b2tlbi1zZWNyZXQ");
    const QString refusal = HostedClient::refusalText(bytes, {secret});
    require(!refusal.isEmpty() && refusal.size() <= 300 && !refusal.contains(secret));

    // The timestamp reader and the credit rule take any text.
    const QString text = QString::fromUtf8(bytes);
    try {
        require(parseHostedTimestamp(text).isValid());
    } catch (const DecodeError &) {
    }
    if (const auto name = firstCreditedArtist(text))
        require(!name->isEmpty() && text.contains(*name));
    return 0;
}
