/*
 * Builds public web addresses as text: the provider's host, a path chosen by provider and kind of
 * item, then the percent-encoded service id. Both builders end in parse, which turns the finished
 * text into a QUrl or gives none. Nothing is stored or requested, so the same input, with the same
 * locale for a card, gives the same link.
 */
#include "core/ShareLinks.h"

namespace ShareLinks {
namespace {

// RFC 3986 path-segment characters besides the unreserved ones, which are never encoded.
const QByteArray segmentMarks = QByteArrayLiteral("!$&'()*+,;=:@");

std::optional<QUrl> parse(const QString &text)
{
    // The text is already percent-encoded, so it is read as such: a "%2F" made from an id stays an
    // escaped slash and does not split the path.
    const QUrl url = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

QString webHost(MusicProvider provider)
{
    switch (provider) {
    case MusicProvider::spotify:
        return QStringLiteral("https://open.spotify.com");
    case MusicProvider::appleMusic:
        return QStringLiteral("https://music.apple.com");
    case MusicProvider::deezer:
        return QStringLiteral("https://www.deezer.com");
    }
    Q_UNREACHABLE();
}

// Keeps "/" as a separator: "a/b c" becomes "a/b%20c", while encodeSegment gives "a%2Fb%20c".
// Encoded output is pure ASCII, so reading it as Latin-1 loses nothing.
QString encodePath(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, segmentMarks + '/'));
}

QString encodeSegment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, segmentMarks));
}

std::optional<QUrl> shareURL(const Track &track)
{
    // The provider comes from the id's prefix; without one there is no host to choose.
    const auto provider = providerOfTrackId(track.id);
    if (!provider)
        return std::nullopt;
    const QString id = encodePath(serviceIdOfTrackId(track.id));
    const QString prefix = *provider == MusicProvider::appleMusic ? QStringLiteral("/song/") : QStringLiteral("/track/");
    return parse(webHost(*provider) + prefix + id);
}

std::optional<QUrl> webURL(const LibraryCard &card, const QLocale &locale)
{
    const QString kind = card.kind();
    const QString id = encodeSegment(card.itemId);
    // Stops here because an empty id would still parse, as an address ending in "/".
    if (id.isEmpty())
        return std::nullopt;
    const QString host = webHost(card.provider);
    switch (card.provider) {
    case MusicProvider::spotify:
    case MusicProvider::deezer:
        return parse(host + QLatin1Char('/') + kind + QLatin1Char('/') + id);
    case MusicProvider::appleMusic:
        // Library ids come before the kind: a "p." id is a library playlist even on an album card.
        if (card.itemId.startsWith(QLatin1String("p.")))
            return parse(host + QLatin1String("/library/playlist/") + id);
        if (card.itemId.startsWith(QLatin1String("l.")))
            return parse(host + QLatin1String("/library/albums/") + id);
        {
            // The territory code is upper case and the path wants lower case: a French locale
            // gives "FR", then "/fr/". A locale without a territory, such as the C locale, keeps
            // "us".
            QString region = QStringLiteral("us");
            if (locale.territory() != QLocale::AnyTerritory)
                region = QLocale::territoryToCode(locale.territory()).toLower();
            return parse(host + QLatin1Char('/') + region + QLatin1Char('/') + kind + QLatin1Char('/') + id);
        }
    }
    Q_UNREACHABLE();
}

} // namespace ShareLinks
