#pragma once

#include <QtGlobal>

// How much of a body read from outside the app takes before it drops the answer, per kind of
// answer. Every figure is far above what the service really sends, so only a broken or hostile
// server reaches it; the reader stops as the body streams in, never after reading it whole.
// (Header-only: the desktop widget reads it too.)
enum class BodyKind {
    Answer,       // JSON answers: backend, hosted project, Spotify, Deezer, Apple Music catalogue
    Lyrics,       // the lyrics service's answers
    Artwork,      // covers and artwork, wherever they are shown
    UpdateFeed,   // the release feed
    Preview,      // a 30-second preview's audio, fetched whole before it plays
    ErrorBody,    // the body of an error status, whatever the request
};

constexpr qint64 bodyBound(BodyKind kind)
{
    constexpr qint64 MiB = 1024 * 1024;
    switch (kind) {
    case BodyKind::Answer:
        // A whole library of tens of thousands of rows fits many times over.
        return 64 * MiB;
    case BodyKind::Lyrics:
        return 4 * MiB;
    case BodyKind::Artwork:
        // A 3000-pixel cover as PNG.
        return 16 * MiB;
    case BodyKind::UpdateFeed:
        return 4 * MiB;
    case BodyKind::Preview:
        return 8 * MiB;
    case BodyKind::ErrorBody:
        return 1 * MiB;
    }
    return 0;
}
