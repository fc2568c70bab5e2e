/*
 * Works out the track position for an entry's date from the snapshot's position and time.
 */
#include "Entry.h"

#include <algorithm>

double heldWithinTrack(double position, double duration)
{
    if (!(position >= 0))   // also not a number
        return 0;
    return std::min(position, duration);
}

double Entry::elapsed() const
{
    if (!state)
        return 0;
    if (!state->playing)
        return state->position;
    // With position 50, `at` 10 seconds before `date` and duration 200, this gives 60; 180 seconds
    // later it stays at 200.
    return heldWithinTrack(state->position + (date - state->at), state->duration);
}

std::optional<double> Entry::turn() const
{
    if (state && state->playing)
        return date;
    return std::nullopt;
}
