#pragma once

// Every backend endpoint the signed-in app calls, on top of the request core of API.h. Failures
// are the core's (session, TransportError, ApiFailure, DecodeError) unless a function says more.

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/Catalog.h"
#include "core/MusicProvider.h"
#include "core/Track.h"

namespace API {

// A playlist on one of the user's services that the user may edit. Identity is `id`.
struct EditablePlaylist
{
    MusicProvider provider = MusicProvider::spotify;
    QString id;
    QString title;

    static EditablePlaylist fromJson(const QJsonObject &object);   // throws DecodeError
    friend bool operator==(const EditablePlaylist &, const EditablePlaylist &) = default;
};
size_t qHash(const EditablePlaylist &playlist, size_t seed = 0) noexcept;

// The size of a linked service's library as the backend has mirrored it so far.
struct LinkCounts
{
    std::optional<qint64> tracks;
    std::optional<qint64> playlists;

    static LinkCounts fromJson(const QJsonObject &object);   // throws DecodeError
    friend bool operator==(const LinkCounts &, const LinkCounts &) = default;
};

// Where to send the user to link Spotify, and the nonce the callback must bring back.
struct LinkStart
{
    QUrl url;
    QString nonce;
    friend bool operator==(const LinkStart &, const LinkStart &) = default;
};

// A Deezer track's preview audio. `trackId` is Deezer's own id, without the provider prefix. An
// answer whose "preview" is not a URL fails with ApiFailure(0, "deezer-preview").
QCoro::Task<QUrl> deezerPreview(QString trackId);
// Starts linking Spotify. A "url" that is not a URL or an empty "nonce" fails with
// ApiFailure(0, "link").
QCoro::Task<LinkStart> startLink();
// The tracks of a card source or playlist key, in the answer's order.
QCoro::Task<QList<Track>> tracks(QString source);
// A service's charts; with a genre (even an empty one) for that genre.
QCoro::Task<Explore> explore(std::optional<QString> genre = std::nullopt);
// The Apple Music catalogue id of the song matching a Spotify track.
QCoro::Task<QString> resolveApple(QString spotifyId);
// Asks the backend to sync the given services now.
QCoro::Task<> sync(QList<MusicProvider> providers);
QCoro::Task<LinkCounts> stats(MusicProvider provider);
// `query` is sent as given (callers trim it).
QCoro::Task<CatalogResults> search(QString query, std::optional<MusicProvider> provider = std::nullopt);
// The artist's page in the active language; none when the backend has no page (a null answer or
// a 404).
QCoro::Task<std::optional<ArtistPage>> artist(QString name);
QCoro::Task<QList<EditablePlaylist>> playlists(MusicProvider provider);
// Completes a link with the receipt of the callback; answers the outcome.
QCoro::Task<QString> completeLink(QString receipt);
// The developer token for the Apple Music API (MusicKit).
QCoro::Task<QString> appleMusicDeveloperToken();
// Hands the Apple Music user token to the backend; answers the outcome, "taken" on a 409.
QCoro::Task<QString> connectAppleMusic(QString musicUserToken);

} // namespace API
