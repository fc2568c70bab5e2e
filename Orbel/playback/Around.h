#pragma once

#include <QString>

#include <optional>

// The neighbours of the track being played, as the player's play order sees
// them. Ids are the service's own ids (the part of a track id after the
// provider prefix and its colon). Equality lets the player skip handing an
// engine the same neighbours twice.
struct Around {
    std::optional<QString> previous;
    std::optional<QString> next;

    friend bool operator==(const Around &, const Around &) = default;
};
