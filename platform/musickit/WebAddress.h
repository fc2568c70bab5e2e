#pragma once

#include <QUrl>

// Whether an address from outside data may be fetched or played: http or https with a host.
// Anything else (file:, data:, a relative path) would reach local files or other handlers.
inline bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}
