#pragma once

#include "core/MusicProvider.h"
#include "core/Track.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

// Tracks by artists related to a set of seed tracks: the seeds' most frequent artists, their
// related artists from the Deezer public API, and one catalogue track per related artist.
// Stateless; it never throws: any failure only makes the answer shorter.
namespace Similar {

// At most `limit` tracks on `provider` by artists related to the seeds' artists, never one of the
// seeds nor one of `leaveOut` (compared by identityKey). Without `leaveOut` the same seeds lead to
// the same searches; with it the related names are tried in a random order.
QCoro::Task<QList<Track>> tracks(QList<Track> seeds, MusicProvider provider, int limit,
                                 QList<Track> leaveOut = {});

// The names of the artists related to `name`, in the service's order (at most 12); empty when
// the artist is unknown or the service fails.
QCoro::Task<QStringList> relatedArtists(QString name);

// An artist credit cut down to its first artist (separators ", ", " & ", " feat. ", " ft. ",
// " x ", " et ", found regardless of case), trimmed of spaces and tabs; case is kept.
QString normalizedArtist(const QString &artist);

// Lower-cased, only letters and digits kept: "Ab/Cd 9" gives "abcd9".
QString matchKey(const QString &text);

// matchKey(title) + "|" + matchKey(whole artist credit).
QString identityKey(const Track &track);

// The (at most 3) artists that occur most among the last 20 seeds, most frequent first.
QStringList topArtists(const QList<Track> &seeds);

// Interleaves the related lists rank by rank (at most 12 ranks), skipping names whose match key
// is a seed artist's and names already taken.
QStringList interleave(const QList<QStringList> &related, const QSet<QString> &seedArtistKeys);

} // namespace Similar
