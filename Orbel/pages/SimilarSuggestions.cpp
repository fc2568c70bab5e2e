/*
 * Keeps a short list of suggested tracks in step with a playlist. Every setter ends in
 * keyMayHaveChanged(), which compares a key made of service, source and track count with the last
 * one loaded and calls load() when they differ. reload() is a separate path that asks for other
 * tracks and reports its progress through the reloading flag.
 */
#include "pages/SimilarSuggestions.h"

#include "core/Variants.h"
#include "playback/Similar.h"

#include <QPointer>

namespace {

// One function shared by all instances. While it is empty, findSimilar() uses Similar::tracks.
SimilarSuggestions::Lookup &lookup()
{
    static SimilarSuggestions::Lookup function;
    return function;
}

QCoro::Task<QList<Track>> findSimilar(QList<Track> seeds, MusicProvider provider, int limit, QList<Track> leaveOut)
{
    if (lookup())
        return lookup()(std::move(seeds), provider, limit, std::move(leaveOut));
    return Similar::tracks(std::move(seeds), provider, limit, std::move(leaveOut));
}

} // namespace

SimilarSuggestions::SimilarSuggestions(QObject *parent)
    : QObject(parent)
{
}

void SimilarSuggestions::setLookupForTesting(Lookup function)
{
    lookup() = std::move(function);
}

QVariantList SimilarSuggestions::tracksList() const
{
    return toVariantList(m_tracks);
}

void SimilarSuggestions::setTracksList(const QVariantList &tracks)
{
    setTracks(fromVariantList<Track>(tracks));
}

void SimilarSuggestions::setTracks(const QList<Track> &tracks)
{
    if (tracks == m_tracks)
        return;
    m_tracks = tracks;
    emit tracksChanged();
    // The key holds only the number of tracks, so replacing 12 tracks by 12 others signals the
    // change but starts no lookup; a 13th track does.
    keyMayHaveChanged();
}

void SimilarSuggestions::setProviderText(const QString &provider)
{
    const std::optional<MusicProvider> parsed = providerFromId(provider);
    // Text that names no known service leaves the current one in place.
    if (!parsed || *parsed == m_provider)
        return;
    m_provider = *parsed;
    emit providerChanged();
    keyMayHaveChanged();
}

void SimilarSuggestions::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    keyMayHaveChanged();
}

QVariantList SimilarSuggestions::suggestedList() const
{
    return toVariantList(m_suggested);
}

void SimilarSuggestions::componentComplete()
{
    m_complete = true;
    keyMayHaveChanged();
}

void SimilarSuggestions::keyMayHaveChanged()
{
    // Until the playlist is known (its source comes with it) there is nothing to look up for.
    if (!m_complete || m_source.isEmpty() || key() == m_loadedKey)
        return;
    // Stored before the lookup starts, so setting the same values again during the wait doesn't
    // launch a second one.
    m_loadedKey = key();
    load();
}

void SimilarSuggestions::setSuggested(QList<Track> tracks)
{
    if (tracks == m_suggested)
        return;
    m_suggested = std::move(tracks);
    emit suggestedChanged();
}

QCoro::Task<> SimilarSuggestions::load()
{
    // Raised before the empty check, so emptying the playlist also invalidates a lookup still
    // under way.
    const quint64 generation = ++m_generation;
    if (m_tracks.isEmpty())
        co_return;   // an empty playlist keeps what was shown
    QPointer<SimilarSuggestions> self(this);
    const QList<Track> nothingLeftOut;
    QList<Track> found = co_await findSimilar(m_tracks, m_provider, limit, nothingLeftOut);
    if (!self || generation != m_generation)
        co_return;   // the playlist changed meanwhile: a newer set is on its way
    setSuggested(std::move(found));
}

void SimilarSuggestions::reload()
{
    // Only one reload runs at a time; further requests are ignored until the flag drops.
    if (m_reloading)
        return;
    m_reloading = true;
    emit reloadingChanged();
    reloadTask();
}

QCoro::Task<> SimilarSuggestions::reloadTask()
{
    QPointer<SimilarSuggestions> self(this);
    // A copy, because a load() finishing during the wait may replace m_suggested.
    const QList<Track> shown = m_suggested;
    QList<Track> found = co_await findSimilar(m_tracks, m_provider, limit, shown);
    if (!self)
        co_return;
    if (!found.isEmpty())
        setSuggested(std::move(found));
    m_reloading = false;
    emit reloadingChanged();
}
