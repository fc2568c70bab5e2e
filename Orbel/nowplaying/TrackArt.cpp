#include "nowplaying/TrackArt.h"

#include "core/Track.h"

QUrl TrackArt::webUrl(const std::optional<QString> &text)
{
    if (!text)
        return {};
    const QUrl url(*text, QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

QUrl TrackArt::coverUrl(const QVariant &track) const
{
    return track.canConvert<Track>() && track.isValid() ? webUrl(track.value<Track>().cover) : QUrl();
}
