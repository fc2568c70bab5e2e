#include "nowplaying/LyricsPrefetch.h"

#include "core/Variants.h"
#include "playback/Lyrics.h"

namespace {

QCoro::Task<> loadAndDrop(Track track)
{
    try {
        co_await Lyrics::load(std::move(track));
    } catch (...) {
        // No lyrics, an instrumental, a busy service or no network: the lyrics views say so
        // themselves when they open.
    }
}

} // namespace

LyricsPrefetch::LyricsPrefetch(QObject *parent)
    : QObject(parent)
    , m_loader(loadAndDrop)
{
}

void LyricsPrefetch::positionMoved(const QVariant &track, bool playing, double position)
{
    const std::optional<Track> current = fromVariant<Track>(track);
    if (!current || !playing || !(position >= after))
        return;
    if (m_prefetchedFor == current->id)
        return;
    setPrefetchedFor(current->id);
    m_loader(*current);
}

void LyricsPrefetch::trackChanged()
{
    setPrefetchedFor(std::nullopt);
}

void LyricsPrefetch::setPrefetchedFor(std::optional<QString> id)
{
    if (id == m_prefetchedFor)
        return;
    m_prefetchedFor = std::move(id);
    emit prefetchedForChanged();
}
