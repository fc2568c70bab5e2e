/*
 * Puts together the short texts around a track list: the meta line with its service, count and
 * duration, and the play button's label. The static functions do the work on typed values, while
 * the callable ones turn their variants into tracks first and then go through them. No state is
 * kept, so a text reflects only its arguments and the language at the time of the call.
 */
#include "pages/CollectionTexts.h"

#include "core/Translation.h"
#include "core/Variants.h"
#include "design/Format.h"

#include <cmath>

namespace {
const QString separator = QStringLiteral(" · ");
}

std::optional<QString> CollectionTexts::totalDuration(const QList<Track> &tracks)
{
    double seconds = 0;
    for (const Track &track : tracks)
        seconds += track.duration;
    // Cuts off the started minute: 3725 s gives 62, shown as 1 h 2 min, while 59 s gives 0 and so
    // no text.
    const double minutes = std::trunc(seconds / 60);
    // A sum that is not a number (a corrupt duration) or far beyond any real list shows nothing.
    if (!(minutes >= 1) || minutes > 1e12)
        return std::nullopt;
    // Converted only after the range check, because casting a NaN or an oversized double to an
    // integer is undefined.
    const qint64 m = qint64(minutes);
    if (m >= 60)
        return translate(QStringLiteral("%@ h %@ min"), {QString::number(m / 60), QString::number(m % 60)});
    return translate(QStringLiteral("%@ min"), {QString::number(m)});
}

QString CollectionTexts::collectionMeta(const LibraryCard &card, const std::optional<QList<Track>> &tracks)
{
    QStringList parts{providerName(card.provider)};
    if (tracks)
        parts.append(Format::trackCount(tracks->size()));
    else if (card.trackCount)
        parts.append(Format::trackCount(*card.trackCount));
    if (tracks) {
        if (const auto duration = totalDuration(*tracks))
            parts.append(*duration);
    }
    return parts.join(separator);
}

QString CollectionTexts::likedMeta(const QList<Track> &tracks)
{
    QString meta = Format::trackCount(tracks.size());
    if (const auto duration = totalDuration(tracks))
        meta += separator + *duration;
    return meta;
}

QString CollectionTexts::meta(const LibraryCard &card, const QVariant &tracks) const
{
    // An empty list does not count as missing: it is a loaded collection and shows its own count,
    // not the card's.
    if (!tracks.isValid() || tracks.isNull())
        return collectionMeta(card, std::nullopt);
    return collectionMeta(card, trackList(tracks.toList()));
}

QVariantMap CollectionTexts::playPauseLabel(bool playing, const QString &playText) const
{
    return {
        {QStringLiteral("text"), translate(playing ? QStringLiteral("Pause") : playText)},
        {QStringLiteral("symbol"), playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")},
    };
}

QList<Track> CollectionTexts::trackList(const QVariantList &tracks)
{
    return fromVariantList<Track>(tracks);
}
