#include "playback/Similar.h"

#include "core/API.h"
#include "core/Blanks.h"
#include "core/Catalog.h"
#include "core/Config.h"
#include "core/Json.h"
#include "core/Network.h"
#include "core/TransportError.h"

#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <vector>

namespace Similar {

namespace {

constexpr int countedSeeds = 20;
constexpr int topArtistCount = 3;
constexpr int relatedPerArtist = 12;

// The part of a Deezer answer that is read: the items of "data", each with an id and a name.
struct FoundItem {
    std::optional<qint64> id;
    std::optional<QString> name;
};

using Found = std::optional<QList<FoundItem>>;  // the "data" member, when there is one

// None when the body is not a JSON object or a member has another type than expected (an id
// given as text, say): such an answer is worth nothing, whatever the HTTP status.
std::optional<Found> decodeFound(const QByteArray &body)
{
    try {
        const QJsonObject object = Json::parseObject(body);
        const std::optional<QJsonArray> data = Json::optionalArray(object, QStringLiteral("data"));
        if (!data)
            return Found();
        QList<FoundItem> items;
        items.reserve(data->size());
        for (const QJsonValue &value : *data) {
            const QJsonObject item = Json::toObject(value, QStringLiteral("data"));
            items.append({Json::optionalInt64(item, QStringLiteral("id")),
                          Json::optionalString(item, QStringLiteral("name"))});
        }
        return Found(std::move(items));
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<Found>> fetchJSON(QString path)
{
    QString base = Config::serviceURL(QStringLiteral("OrbelDeezerAPIURL")).toString();
    if (!base.endsWith(u'/'))
        base += u'/';
    const QUrl url(base + path, QUrl::StrictMode);
    if (!url.isValid())
        co_return std::nullopt;
    try {
        const Network::Reply reply = co_await Network::send(QNetworkRequest(url));
        co_return decodeFound(reply.body);
    } catch (const TransportError &) {
        co_return std::nullopt;
    }
}

// The first track of the catalogue search for `name` that is credited to that artist and is not
// to be avoided. Never throws: a failed search gives no track.
QCoro::Task<std::optional<Track>> candidate(QString name, MusicProvider provider, QSet<QString> avoided)
{
    CatalogResults results;
    try {
        results = co_await API::get<CatalogResults>(QStringLiteral("/api/mobile/search?q=%1&provider=%2")
                                                        .arg(API::queryEscape(name), providerId(provider)));
    } catch (...) {
        co_return std::nullopt;
    }
    const QString wanted = matchKey(name);
    for (const Track &track : std::as_const(results.tracks)) {
        if (matchKey(track.artist).contains(wanted) && !avoided.contains(identityKey(track)))
            co_return track;
    }
    co_return std::nullopt;
}

} // namespace

QString normalizedArtist(const QString &artist)
{
    return leadArtist(artist);
}

QString matchKey(const QString &text)
{
    const QString lower = text.toLower();
    QString key;
    key.reserve(lower.size());
    bool keptBase = false;  // combining marks stay with the letter they belong to ("e" + U+0301)
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower[i];
        char32_t code = c.unicode();
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < lower.size() && lower[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, lower[i + 1]);
            length = 2;
        }
        const auto category = QChar::category(code);
        const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
                          || category == QChar::Mark_Enclosing;
        if (QChar::isLetterOrNumber(code) || (mark && keptBase)) {
            key.append(lower.sliced(i, length));
            keptBase = true;
        } else {
            keptBase = false;
        }
        i += length - 1;
    }
    return key;
}

QString identityKey(const Track &track)
{
    return matchKey(track.title) + u'|' + matchKey(track.artist);
}

QStringList topArtists(const QList<Track> &seeds)
{
    QStringList order;  // first appearance, so that equal counts come out the same way each time
    QHash<QString, int> counts;
    for (qsizetype i = std::max<qsizetype>(0, seeds.size() - countedSeeds); i < seeds.size(); ++i) {
        const QString artist = normalizedArtist(seeds[i].artist);
        if (artist.isEmpty())
            continue;
        if (!counts.contains(artist))
            order.append(artist);
        ++counts[artist];
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](const QString &a, const QString &b) { return counts.value(a) > counts.value(b); });
    return order.mid(0, topArtistCount);
}

QStringList interleave(const QList<QStringList> &related, const QSet<QString> &seedArtistKeys)
{
    QStringList names;
    QSet<QString> taken;
    for (int rank = 0; rank < relatedPerArtist; ++rank) {
        for (const QStringList &list : related) {
            if (rank >= list.size())
                continue;
            const QString &name = list[rank];
            if (seedArtistKeys.contains(matchKey(name)) || taken.contains(name))
                continue;
            taken.insert(name);
            names.append(name);
        }
    }
    return names;
}

QCoro::Task<QStringList> relatedArtists(QString name)
{
    const std::optional<Found> found =
        co_await fetchJSON(QStringLiteral("search/artist?q=%1&limit=1").arg(API::queryEscape(name)));
    if (!found || !*found || (*found)->isEmpty() || !(*found)->first().id)
        co_return QStringList();
    const qint64 id = *(*found)->first().id;

    const std::optional<Found> related =
        co_await fetchJSON(QStringLiteral("artist/%1/related?limit=%2").arg(id).arg(relatedPerArtist));
    QStringList names;
    if (!related || !*related)
        co_return names;
    for (const FoundItem &item : **related)
        if (item.name)
            names.append(*item.name);
    co_return names;
}

QCoro::Task<QList<Track>> tracks(QList<Track> seeds, MusicProvider provider, int limit, QList<Track> leaveOut)
{
    if (limit <= 0)
        co_return QList<Track>();

    QSet<QString> avoided;
    QSet<QString> seedArtistKeys;
    for (const Track &seed : std::as_const(seeds)) {
        avoided.insert(identityKey(seed));
        seedArtistKeys.insert(matchKey(normalizedArtist(seed.artist)));
    }
    for (const Track &track : std::as_const(leaveOut))
        avoided.insert(identityKey(track));

    // At most three pairs of Deezer requests, one after the other.
    QList<QStringList> related;
    for (const QString &artist : topArtists(seeds))
        related.append(co_await relatedArtists(artist));

    QStringList names = interleave(related, seedArtistKeys);
    // A reload (something to leave out) should not retry the same artists in the same order.
    if (!leaveOut.isEmpty())
        std::shuffle(names.begin(), names.end(), *QRandomGenerator::system());
    names = names.mid(0, 2 * qsizetype(limit));

    // The searches all start now and run side by side; awaiting them in name order keeps the
    // answer independent of which search finishes first.
    std::vector<QCoro::Task<std::optional<Track>>> searches;
    searches.reserve(names.size());
    for (const QString &name : std::as_const(names))
        searches.push_back(candidate(name, provider, avoided));

    QList<Track> picks;
    for (auto &search : searches) {
        std::optional<Track> pick = co_await search;
        if (pick && picks.size() < limit)
            picks.append(std::move(*pick));
    }
    co_return picks;
}

} // namespace Similar
