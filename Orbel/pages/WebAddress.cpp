/*
 * Turns text into a URL only when it can serve as a web address, and treats absent text as no
 * address.
 */
#include "pages/WebAddress.h"

std::optional<QUrl> webAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // QUrl lower-cases the scheme when parsing, so one written in capitals passes as well.
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

std::optional<QUrl> webAddress(const std::optional<QString> &text)
{
    return text ? webAddress(*text) : std::nullopt;
}
