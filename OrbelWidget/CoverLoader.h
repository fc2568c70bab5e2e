#pragma once

#include "core/BodyBounds.h"

#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QNetworkAccessManager;

// Downloads a track's cover for the widget and decodes it as a thumbnail. Only http and https
// addresses are fetched; a transfer that stalls past the time-out, one that is not over by the
// deadline (a server that trickles bytes never stalls) or a body past the cap is dropped, and
// decoding is bounded, so a slow or hostile server costs the timeline a missing cover and nothing
// more. Answers go through a disk cache, so reloads do not fetch again.
class CoverLoader
{
public:
    struct Limits {
        int timeoutMs = 10000;    // silence
        int deadlineMs = 15000;   // the whole transfer
        qint64 maxBytes = bodyBound(BodyKind::Artwork);
        int allocationLimitMiB = 64;
    };

    // `manager` must outlive every load.
    explicit CoverLoader(QNetworkAccessManager *manager, Limits limits);

    // The loader of the host process, over one manager with its disk cache under
    // $XDG_CACHE_HOME/Pova/widget-covers.
    static CoverLoader &shared();

    // The cover at `url` decoded to at most `maxPixelSize` on its longer side; null when there is
    // no address, it is not http(s), the fetch fails or the body is not an image. The answer's
    // status is not looked at: a body that is not an image fails to decode.
    QCoro::Task<QImage> load(std::optional<QString> url, int maxPixelSize) const;

private:
    QNetworkAccessManager *m_manager;
    Limits m_limits;
};
