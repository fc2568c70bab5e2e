#pragma once

#include "NowPlayingWidget.h"
#include "Record.h"
#include "playback/NowPlaying.h"

#include <QImage>

#include <optional>

// One moment of the widget's timeline: what the views draw from the entry's date on. Every entry
// of one timeline shares the same snapshot and images (QImage shares its pixels); only `date` and
// `spins` differ.
struct Entry {
    double date = 0;   // seconds since 1970: when the host shows this entry
    WidgetBackground background = WidgetBackground::automatic;
    std::optional<NowPlaying> state;
    std::optional<Record> record;
    QImage vinyl;   // null: none
    QImage cover;   // null: none
    bool spins = false;   // the disc turns on its way into this entry

    // The track position this entry shows: the snapshot's position moved on to `date` and held
    // within 0…duration while playing, the stored position as it is while paused, 0 without a
    // snapshot.
    double elapsed() const;
    // A quarter turn per second of track.
    double angle() const { return elapsed() * 90; }
    // The turning face's identity: the entry's date while playing; none when still.
    std::optional<double> turn() const;
    bool discSpins() const { return spins && state && state->playing; }
};

// `position` held within 0…`duration`: below 0 or not a number gives 0, above gives `duration`
// (so a duration of 0 or less gives the duration for anything not negative).
double heldWithinTrack(double position, double duration);
