/*
 * Turns raw track and card values into the text, order and records that views use. The text
 * functions take their input by argument and keep nothing from one call to the next, so they can
 * be called in any order; cardDetail() builds on trackCount(). The map builders go the other way,
 * from loose QVariantMap fields to a Track or a LibraryCard, and fill in defaults where a field is
 * absent.
 */
#include "design/Format.h"

#include "core/MusicProvider.h"
#include "core/Translation.h"
#include "core/WebUrl.h"

#include <QCollator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

QString Format::duration(double seconds)
{
    // NaN needs its own test: it compares false with everything, so it would pass `<= 0` and the
    // clamp and reach the integer cast, which is undefined for it.
    if (std::isnan(seconds) || seconds <= 0)
        return QStringLiteral("0:00");
    // Anything beyond a 64-bit count of seconds is clamped rather than overflowing the cast.
    constexpr double largest = double(std::numeric_limits<qint64>::max() / 2);
    // Half the maximum is used because the maximum itself rounds up to 2^63 as a double, one past
    // what qint64 holds. 125.7 becomes 125, then 2 minutes and 5 seconds, read "2:05".
    const qint64 whole = qint64(std::trunc(std::min(seconds, largest)));
    const qint64 minutes = whole / 60;
    const qint64 rest = whole - minutes * 60;
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

QStringList Format::splitArtists(const QString &credit)
{
    static const QStringList suffixes = {QStringLiteral("jr"), QStringLiteral("jr."), QStringLiteral("sr"),
                                         QStringLiteral("sr."), QStringLiteral("inc"), QStringLiteral("inc.")};
    // Empty parts are kept here and dropped at the end, so an empty credit gives one empty piece
    // and finally an empty list.
    const QStringList pieces = credit.split(QStringLiteral(", "), Qt::KeepEmptyParts);
    QStringList names;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        const QString lower = piece.toLower();
        // `i > 0` guarantees that names.last() exists. The space in "the " keeps a name such as
        // "Theo" apart. "A, The B, C, Jr." gives "A, The B" and "C, Jr.".
        const bool joins = i > 0 && (lower.startsWith(QStringLiteral("the ")) || suffixes.contains(lower));
        if (joins)
            names.last() += QStringLiteral(", ") + piece;
        else
            names.append(piece);
    }
    names.removeAll(QString());
    return names;
}

QString Format::trackProvider(const QString &trackId)
{
    const qsizetype colon = trackId.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {};
    // The prefix goes through the provider type and back, so an unrecognised one gives an empty
    // string instead of being echoed.
    const auto provider = providerFromId(trackId.left(colon));
    return provider ? providerId(*provider) : QString();
}

QString Format::trackCount(qint64 count)
{
    // Zero takes the plural form, with "0" as its count.
    return count == 1 ? translate(QStringLiteral("1 titre"))
                      : translate(QStringLiteral("%@ titres"), {QString::number(count)});
}

QString Format::cardDetail(const LibraryCard &card)
{
    // A playlist whose count is unknown falls through to its subtitle, and a card that is not a
    // playlist does not show its count even when it has one.
    if (card.source.contains(QStringLiteral(":playlist:")) && card.trackCount) {
        const QString count = trackCount(*card.trackCount);
        return card.subtitle.isEmpty() ? count : count + QStringLiteral(" · ") + card.subtitle;
    }
    if (!card.subtitle.isEmpty())
        return card.subtitle;
    return providerName(card.provider);
}

QList<int> Format::sortedPositions(const QList<Track> &tracks, TrackOrder order)
{
    QList<int> positions(tracks.size());
    std::iota(positions.begin(), positions.end(), 0);
    // The incoming order of `tracks` stands for the order of addition, so the identity positions
    // are already the answer.
    if (order == Added)
        return positions;
    QCollator collator(formattingLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // One key per track, so the sort compares keys instead of collating strings again.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(tracks.size()));
    for (const Track &track : tracks)
        keys.push_back(collator.sortKey(order == Title ? track.title : track.artist));
    // The keys stay in track order and only the positions move, so a position always indexes its
    // own key. Equal keys keep their order of addition: titles "b", "A", "a" give 1, 2, 0, because
    // case is ignored.
    std::stable_sort(positions.begin(), positions.end(),
                     [&keys](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    return positions;
}

QString Format::orderLabel(int order) const
{
    // `order` is a plain int, so a value outside the enum is possible and reads as Added, here and
    // in orderIcon().
    switch (order) {
    case Title: return QStringLiteral("Titre");
    case Artist: return QStringLiteral("Artiste");
    default: return QStringLiteral("Date d'ajout");
    }
}

QString Format::orderIcon(int order) const
{
    switch (order) {
    case Title: return QStringLiteral("textformat");
    case Artist: return QStringLiteral("music.mic");
    default: return QStringLiteral("calendar.badge.plus");
    }
}

Track Format::track(const QVariantMap &fields) const
{
    Track track;
    // A missing key yields an invalid QVariant, which converts to an empty string, or to 0 for the
    // duration.
    track.id = fields.value(QStringLiteral("id")).toString();
    track.title = fields.value(QStringLiteral("title")).toString();
    track.artist = fields.value(QStringLiteral("artist")).toString();
    track.album = fields.value(QStringLiteral("album")).toString();
    track.albumId = fields.value(QStringLiteral("albumId")).toString();
    track.format = fields.value(QStringLiteral("format")).toString();
    track.duration = fields.value(QStringLiteral("duration")).toDouble();
    track.label = fields.value(QStringLiteral("label")).toString();
    const QString cover = fields.value(QStringLiteral("cover")).toString();
    if (!cover.isEmpty())
        track.cover = cover;
    return track;
}

LibraryCard Format::card(const QVariantMap &fields) const
{
    LibraryCard card;
    card.source = fields.value(QStringLiteral("source")).toString();
    // A missing or unknown provider falls back to spotify, so the card always has one.
    card.provider = providerFromId(fields.value(QStringLiteral("provider")).toString()).value_or(MusicProvider::spotify);
    card.itemId = fields.value(QStringLiteral("itemId")).toString();
    card.title = fields.value(QStringLiteral("title")).toString();
    card.subtitle = fields.value(QStringLiteral("subtitle")).toString();
    const QString artwork = fields.value(QStringLiteral("artworkUrl")).toString();
    if (!artwork.isEmpty())
        card.artworkUrl = artwork;
    // Presence is tested, not the value: a count of 0 is kept and can show as a count, while an
    // absent key leaves the card without one.
    if (fields.contains(QStringLiteral("trackCount")))
        card.trackCount = fields.value(QStringLiteral("trackCount")).toLongLong();
    return card;
}

bool Format::sameTrack(const QVariant &a, const QVariant &b) const
{
    // Both conversions are checked first because value<Track>() gives a default Track for an
    // unrelated type, and two such values would then compare equal.
    return a.canConvert<Track>() && b.canConvert<Track>() && a.value<Track>() == b.value<Track>();
}

QUrl Format::artworkSource(const QUrl &url) const
{
    if (url.scheme() == QLatin1String("qrc"))
        return url;
    return webUrl(url.toString(QUrl::FullyEncoded)).value_or(QUrl());
}
