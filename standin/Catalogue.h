#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class Provider { Spotify, AppleMusic, Deezer };

namespace Providers {
const QList<Provider> &all();
QString wire(Provider provider);
QString displayName(Provider provider);
std::optional<Provider> fromWire(const QString &wire);
}

struct CatalogueArtist {
    QString key;
    QString name;
    QStringList genres;
    qint64 fans = 0;
    QString aboutFr;
    QString aboutEn;
};

struct CatalogueAlbum {
    QString key;
    QString title;
    QString artist;   // the credit as shown
    QString year;
    QString date;
    QString genre;
    bool single = false;
    QStringList songs;
};

struct CatalogueSong {
    enum class Lyrics { None, Plain, Synced, Instrumental };
    QString key;
    QString title;
    QString artist;   // the whole credit; may name several artists
    QString album;    // album key
    QString genre;
    double duration = 0;  // seconds
    bool explicitContent = false;
    Lyrics lyrics = Lyrics::Synced;
};

struct CataloguePlaylist {
    QString key;
    QString title;
    QString curator;
    QStringList songs;
};

struct CatalogueGenre {
    QString id;
    QString name;
};

// What a linked account holds on one service, as a sync mirrors it.
struct LibraryPlan {
    QStringList saved, top, recent;   // song keys
    QStringList playlists;            // playlist keys
    QStringList ownedPlaylists;       // those of them the user may edit
    QStringList albums;               // album keys
};

// The deterministic demo catalogue: the same songs exist on all three services, each service with
// its own ids for them. Everything is built from fixed tables, so every run serves the same data.
class Catalogue {
public:
    Catalogue();

    const QList<CatalogueArtist> &artists() const { return m_artists; }
    const QList<CatalogueAlbum> &albums() const { return m_albums; }
    const QList<CatalogueSong> &songs() const { return m_songs; }
    const QList<CataloguePlaylist> &playlists() const { return m_playlists; }
    const QList<CatalogueGenre> &genres() const { return m_genres; }

    const CatalogueSong *song(const QString &key) const;
    const CatalogueAlbum *album(const QString &key) const;
    const CataloguePlaylist *playlist(const QString &key) const;
    const CatalogueArtist *artistNamed(const QString &name) const;  // case-insensitive
    const CatalogueArtist *artistByKey(const QString &key) const;
    // The artists a credit names, first-credited first.
    QList<const CatalogueArtist *> creditedArtists(const QString &credit) const;

    // Each service's own id of an item, and back.
    QString serviceId(Provider provider, const QString &kind, const QString &key) const;
    QString keyFor(Provider provider, const QString &kind, const QString &serviceId) const;

    LibraryPlan library(Provider provider) const;

    QString syncedLyrics(const CatalogueSong &song) const;  // LRC text; empty when none
    QString plainLyrics(const CatalogueSong &song) const;

private:
    void index();

    QList<CatalogueArtist> m_artists;
    QList<CatalogueAlbum> m_albums;
    QList<CatalogueSong> m_songs;
    QList<CataloguePlaylist> m_playlists;
    QList<CatalogueGenre> m_genres;
    QHash<QString, qsizetype> m_songIndex, m_albumIndex, m_playlistIndex;
    QHash<QString, QString> m_reverse;   // provider|kind|service id → key
};
