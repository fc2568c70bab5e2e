/*
 * Gathers the player's, the library's and the settings' values into one plain value, and turns
 * that value into script for the page. build() takes the snapshot, toJson() writes it or declines,
 * and updateScript() wraps the text in a call. The steps share no state, so each can be used
 * alone.
 */
#include "nowplaying/RoomState.h"

#include "playback/Player.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

QList<RoomShelfItem> shelfItems(const QList<LibraryCard> &cards)
{
    QList<RoomShelfItem> items;
    items.reserve(cards.size());
    for (const LibraryCard &card : cards)
        items.append(RoomShelfItem{card.source, card.title, card.subtitle, card.artworkUrl});
    return items;
}

QJsonArray shelfJson(const QList<RoomShelfItem> &items)
{
    QJsonArray array;
    for (const RoomShelfItem &item : items) {
        QJsonObject object{{QStringLiteral("source"), item.source},
                           {QStringLiteral("title"), item.title},
                           {QStringLiteral("subtitle"), item.subtitle}};
        // Without artwork the key is missing altogether, so the page can test for its presence.
        if (item.artworkUrl)
            object.insert(QStringLiteral("artworkUrl"), *item.artworkUrl);
        array.append(object);
    }
    return array;
}

} // namespace

// A null player gives the same state as one with nothing current: not playing, progress 0, no
// cover, disabled.
RoomState RoomState::build(const Player *player, const Library &library, const QString &vinyl, bool reduced)
{
    RoomState state;
    const std::optional<Track> current = player ? player->current() : std::nullopt;
    state.playing = player && player->isPlaying();
    // Position 90 of 240 gives 0.375, and 250 of 240 is held at 1. A duration of 0 or less skips
    // the division and leaves progress at 0. There is no lower limit here.
    if (current && current->duration > 0)
        state.progress = std::min(player->position() / current->duration, 1.0);
    if (current)
        state.cover = current->cover;
    state.vinyl = vinyl;
    state.reduced = reduced;
    state.disabled = !current;
    state.shelf.albums = shelfItems(library.recentAlbums);
    state.shelf.playlists = shelfItems(library.playlists);
    return state;
}

std::optional<QByteArray> RoomState::toJson() const
{
    // JSON has no NaN or infinity; writing one as null would tell the page a lie.
    if (!std::isfinite(progress))
        return std::nullopt;
    QJsonObject object{{QStringLiteral("playing"), playing},
                       {QStringLiteral("progress"), progress},
                       {QStringLiteral("vinyl"), vinyl},
                       {QStringLiteral("reduced"), reduced},
                       {QStringLiteral("disabled"), disabled},
                       {QStringLiteral("shelf"), QJsonObject{{QStringLiteral("albums"), shelfJson(shelf.albums)},
                                                             {QStringLiteral("playlists"), shelfJson(shelf.playlists)}}}};
    if (cover)
        object.insert(QStringLiteral("cover"), *cover);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString RoomState::updateScript(const QByteArray &json)
{
    QString literal = QString::fromUtf8(json);
    // Backslashes go first: done second, this step would double the ones added before quotes, and
    // the quote in "it's" would end the literal early.
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    literal.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    // The guard makes the script do nothing on a page that has not defined povaRoom yet.
    return QStringLiteral("window.povaRoom && window.povaRoom.update(JSON.parse('") + literal + QStringLiteral("'))");
}
