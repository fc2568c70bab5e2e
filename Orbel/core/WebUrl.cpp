/*
 * Accepts an address only after strict parsing, a host check and a scheme check.
 */
#include "core/WebUrl.h"

std::optional<QUrl> webUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // A relative path can be a valid QUrl, so validity alone is not enough.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

std::optional<QUrl> webUrl(const std::optional<QString> &text)
{
    return text ? webUrl(*text) : std::nullopt;
}
