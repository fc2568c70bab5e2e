#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

class QQuickImageResponse;

// The machinery behind an asynchronous image provider whose images are made rather than loaded:
// one bounded cache of finished images keyed by the provider's own key (address and pixel size),
// the requests waiting for an image being made, and a small pool of threads to make them on.
// Concurrent requests for one key wait for one piece of work, and work whose every requester has
// gone or cancelled is answered without an image and not done.
//
//   QQuickImageResponse *requestImageResponse(const QString &id, const QSize &size) override
//   {
//       ...
//       return images.respond(key, [=] {
//           images.run([=] {
//               if (!images.dropUnwanted(key))
//                   images.finish(key, make(...));
//           });
//       });
//   }
//
// Every member may be called from any thread; responses finish on the thread they were made on.
class PreparedImages
{
public:
    PreparedImages(qint64 cacheKiB, int threads);
    ~PreparedImages();
    PreparedImages(const PreparedImages &) = delete;
    PreparedImages &operator=(const PreparedImages &) = delete;

    // A response for `key`: answered from the cache, joined to the work already making the image,
    // or else `start` is called (on this thread) to begin that work, which ends with finish(key).
    QQuickImageResponse *respond(const QString &key, const std::function<void()> &start);
    // A response that has already failed with `error`.
    static QQuickImageResponse *failed(const QString &error);

    // Runs `job` on the pool.
    void run(std::function<void()> job);
    // When no response still wants `key`, answers every one waiting for it without an image and
    // forgets the work: true when it did, and the image need not be made.
    bool dropUnwanted(const QString &key);
    // Hands the image made for `key` (or its failure) to every response waiting for it, and keeps
    // it in the cache. A null image without an error is reported as "no image".
    void finish(const QString &key, const QImage &image, const QString &error = {});

    // How many images have been made rather than served from the cache, since the start.
    int prepared() const { return m_prepared.load(); }
    // Empties the cache (tests).
    void clear();

    struct Slot;

private:
    // Work still queued when the application ends is dropped, and what runs is awaited, while the
    // application still exists: painting during the static teardown that follows would reach the
    // painter's shared state after it is gone.
    void stop();

    QMutex m_mutex;
    QCache<QString, QImage> m_cache;
    QHash<QString, QList<std::shared_ptr<Slot>>> m_waiting;
    std::atomic<int> m_prepared{0};
    QThreadPool m_pool;
};
