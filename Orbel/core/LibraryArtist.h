#pragma once

#include "core/LibraryCard.h"
#include "core/Track.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// An artist of the library, grouped by the first-credited name of each artist credit.
struct LibraryArtist
{
    QString name;                        // as first met, trimmed
    std::optional<QUrl> artworkURL;
    QList<Track> tracks;
    QList<LibraryCard> albums;

    // Pages find an artist by its lower-cased name.
    QString id() const { return name.toLower(); }

    friend bool operator==(const LibraryArtist &, const LibraryArtist &) = default;
};

size_t qHash(const LibraryArtist &artist, size_t seed = 0) noexcept;

// The first-credited name of an artist credit, trimmed, or nothing when it is empty.
// "A, B", "A & B" and "A feat. B" all give "A"; "A&B" and "A ft. B" stay whole.
std::optional<QString> firstCreditedArtist(const QString &credit);
