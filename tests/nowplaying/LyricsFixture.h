#pragma once

#include "common/Standin.h"
#include "core/Track.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The lyrics service of a stand-in for the lyrics views' tests: tracks that no other test loads
// (the lyrics client keeps what it fetched for the life of the process) and scripted answers.
class LyricsFixture
{
public:
    LyricsFixture();
    ~LyricsFixture();

    bool isRunning() const { return m_standin && m_standin->isRunning(); }
    Standin &standin() { return *m_standin; }

    // A track of `duration` seconds whose title no other track of the run has.
    Track track(double duration = 200);
    // The exact-match request for `track` answers `status` with `body` after `delayMs`.
    void answer(const Track &track, int status, const QByteArray &body, int delayMs = 0);
    // `track` has these LRC lines ("[mm:ss.xx]text" each), or untimed `plain` text when no lines.
    void lyrics(const Track &track, const QStringList &lrcLines, const QString &plain = {});
    // Lyrics requests that named `track`.
    int requestsFor(const Track &track) const;
    void reset();

private:
    std::unique_ptr<Standin> m_standin;
    int m_tracks = 0;
};
