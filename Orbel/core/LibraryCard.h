#pragma once

#include "core/MusicProvider.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One playlist or album tile. Identity in lists is `source` ("<wire value>:<kind>:<item id>");
// equality covers every field.
struct LibraryCard
{
    Q_GADGET
    QML_VALUE_TYPE(libraryCard)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString providerId READ providerIdText)
    Q_PROPERTY(QString providerName READ providerNameText)
    Q_PROPERTY(QString itemId MEMBER itemId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString artworkUrl READ artworkText)
    Q_PROPERTY(bool hasArtwork READ hasArtwork)
    Q_PROPERTY(qint64 trackCount READ trackCountOrMinusOne)
    Q_PROPERTY(bool isPlaylist READ isPlaylist)

public:
    QString source;
    MusicProvider provider = MusicProvider::spotify;
    QString itemId;
    QString title;
    QString subtitle;
    std::optional<QString> artworkUrl;
    std::optional<qint64> trackCount;

    static LibraryCard fromJson(const QJsonObject &object);   // throws DecodeError
    QJsonObject toJson() const;

    // "<wire value>:<kind>:<item id>"; the kinds built here are "playlist" and "album".
    static QString makeSource(MusicProvider provider, const QString &kind, const QString &itemId);

    // A card is a playlist card when its source holds ":playlist:"; any other card is an album.
    bool isPlaylist() const;
    QString kind() const { return isPlaylist() ? QStringLiteral("playlist") : QStringLiteral("album"); }

    QString providerIdText() const { return providerId(provider); }
    QString providerNameText() const { return providerName(provider); }
    QString artworkText() const { return artworkUrl.value_or(QString()); }
    bool hasArtwork() const { return artworkUrl.has_value(); }
    qint64 trackCountOrMinusOne() const { return trackCount.value_or(-1); }

    friend bool operator==(const LibraryCard &, const LibraryCard &) = default;
};

size_t qHash(const LibraryCard &card, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(LibraryCard)
