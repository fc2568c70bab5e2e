#pragma once

// Answers of the backend's catalogue endpoints: explore, search and artist.

#include "core/LibraryCard.h"
#include "core/MusicProvider.h"
#include "core/Track.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One genre the explore page offers.
struct Genre
{
    QString id;
    QString name;

    static Genre fromJson(const QJsonObject &object);   // throws DecodeError
    QJsonObject toJson() const;
    friend bool operator==(const Genre &, const Genre &) = default;
};

size_t qHash(const Genre &genre, size_t seed = 0) noexcept;

// The explore endpoint's answer: a service's charts, optionally for one genre.
struct Explore
{
    MusicProvider provider = MusicProvider::spotify;
    QString serviceLabel;
    bool previewsOnly = false;
    QList<Genre> genres;
    std::optional<QString> genre;
    QList<Track> tracks;
    QList<LibraryCard> albums;
    QList<LibraryCard> playlists;
    std::optional<QString> error;

    static Explore fromJson(const QJsonObject &object);   // throws DecodeError
    QJsonObject toJson() const;
};

// The search endpoint's answer.
struct CatalogResults
{
    MusicProvider provider = MusicProvider::spotify;
    QString serviceLabel;
    bool previewsOnly = false;
    QList<MusicProvider> services;
    QList<Track> tracks;
    QList<LibraryCard> albums;
    QList<LibraryCard> playlists;
    std::optional<QString> relaxed;
    std::optional<QString> error;

    static CatalogResults fromJson(const QJsonObject &object);   // throws DecodeError
};

// One release (album, single or EP) on an artist page.
struct ArtistRelease
{
    QString id;
    QString title;
    std::optional<QString> year;
    std::optional<QString> date;
    std::optional<QString> artworkUrl;
    std::optional<qint64> trackCount;
    bool single = false;

    static ArtistRelease fromJson(const QJsonObject &object);   // throws DecodeError

    // The release as an album tile of the given service; the subtitle joins the year and the
    // detail (each only when present) with " · ".
    LibraryCard card(MusicProvider provider, const std::optional<QString> &detail = std::nullopt) const;

    friend bool operator==(const ArtistRelease &, const ArtistRelease &) = default;
};

size_t qHash(const ArtistRelease &release, size_t seed = 0) noexcept;

// The artist endpoint's answer (the endpoint may also answer null: no page).
struct ArtistPage
{
    MusicProvider provider = MusicProvider::spotify;
    QString serviceLabel;
    QString name;
    std::optional<QString> imageUrl;
    QList<QString> genres;
    std::optional<qint64> fans;
    std::optional<QString> url;
    std::optional<QString> about;
    std::optional<QString> aboutUrl;
    QList<Track> topTracks;
    QList<ArtistRelease> releases;

    static ArtistPage fromJson(const QJsonObject &object);   // throws DecodeError
};
