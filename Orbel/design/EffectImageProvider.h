#pragma once

#include <QQuickAsyncImageProvider>

// The "effect" image provider behind EffectImages (whose header documents the addresses). Images
// are made on a small pool of worker threads, the network fetch on the GUI thread's shared
// manager, and kept in one bounded cache for the whole process (every engine shares it), keyed by
// address and pixel size; concurrent requests for the same image wait for one piece of work.
class EffectImageProvider : public QQuickAsyncImageProvider
{
public:
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // How many images have been made rather than served from the cache, since the start.
    static int preparedCount();
    // Empties the cache (tests).
    static void clearCache();
};
