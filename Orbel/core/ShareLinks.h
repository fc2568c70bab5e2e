#pragma once

// Public web links of tracks and cards, computed from the value alone.

#include "core/LibraryCard.h"
#include "core/Track.h"

#include <QLocale>
#include <QString>
#include <QUrl>

#include <optional>

namespace ShareLinks {

// Each service's public web host.
QString webHost(MusicProvider provider);

// The public link of a track: "<host>/track/<id>" (Apple Music: "/song/"); none when the id has
// no provider prefix.
std::optional<QUrl> shareURL(const Track &track);

// The public page of a playlist or album card; none for an empty item id. Apple Music catalogue
// pages sit under the locale's region ("us" when it has none).
std::optional<QUrl> webURL(const LibraryCard &card, const QLocale &locale = QLocale());

// Percent-encoding that keeps RFC 3986 path-segment characters; the path form also keeps "/".
QString encodePath(const QString &text);
QString encodeSegment(const QString &text);

} // namespace ShareLinks
