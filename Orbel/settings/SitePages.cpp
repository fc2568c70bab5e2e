/*
 * Takes page addresses from the configuration and passes to the desktop only those whose scheme is
 * http or https.
 */
#include "settings/SitePages.h"

#include "core/Config.h"

#include <QDesktopServices>

QUrl SitePages::url(const QString &page) const
{
    return Config::site(page);
}

void SitePages::open(const QString &page) const
{
    const QUrl address = url(page);
    if (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(address);
}
