#pragma once

#include "core/Library.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class Player;

// One collection the room page may offer to play.
struct RoomShelfItem
{
    QString source;                    // a card source, "<service>:<kind>:<id>"
    QString title;
    QString subtitle;
    std::optional<QString> artworkUrl;

    friend bool operator==(const RoomShelfItem &, const RoomShelfItem &) = default;
};

struct RoomShelf
{
    QList<RoomShelfItem> albums;
    QList<RoomShelfItem> playlists;

    friend bool operator==(const RoomShelf &, const RoomShelf &) = default;
};

// What the listening-room page draws. Two states are equal when every field is; `progress`
// compares as a number, so a NaN never equals anything and is retried, never sent.
struct RoomState
{
    bool playing = false;
    double progress = 0;               // the current track's fraction, normally 0…1
    std::optional<QString> cover;      // the current track's cover address
    QString vinyl;                     // the stored record style id, as stored
    bool reduced = false;              // the "reduceMotion" setting
    bool disabled = true;              // nothing is current
    RoomShelf shelf;

    friend bool operator==(const RoomState &, const RoomState &) = default;

    // The state for the player, the library and the two settings. The shelf holds every recent
    // album and every playlist, in the library's order.
    static RoomState build(const Player *player, const Library &library, const QString &vinyl, bool reduced);

    // The compact JSON object the page receives; absent values are left out, never null. None
    // when the state cannot be written (a progress that is not a finite number).
    std::optional<QByteArray> toJson() const;

    // The script that hands `json` to the page's `povaRoom.update`: the text goes into a
    // single-quoted script literal with backslashes doubled, then single quotes escaped.
    static QString updateScript(const QByteArray &json);
};
