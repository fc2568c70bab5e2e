/*
 * Turns each image request into a response answered later, from a cache or by work shared between
 * the requests for one key. A request that finds no cached image joins the list waiting under its
 * key, or opens that list and starts the work; finishing or dropping the work takes the whole list
 * away and answers it. A response and the work share a slot, so either may end first. Where two
 * locks are held, the instance's mutex comes before a slot's, and that order must stay.
 */
#include "design/PreparedImages.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>

#include <algorithm>

namespace {

class Response;

} // namespace

// Where a finished image goes: the response while it lives. The response clears it when it is
// destroyed, so work that finishes later delivers to nobody; a cancelled one still wants its
// answer (the engine waits for it) but no longer the image.
struct PreparedImages::Slot
{
    QMutex mutex;
    Response *response = nullptr;
    bool cancelled = false;

    bool wanted()
    {
        QMutexLocker lock(&mutex);
        return response && !cancelled;
    }

    void deliver(const QImage &image, const QString &error);
};

namespace {

class Response : public QQuickImageResponse
{
public:
    Response() : m_slot(std::make_shared<PreparedImages::Slot>()) { m_slot->response = this; }
    ~Response() override
    {
        QMutexLocker lock(&m_slot->mutex);
        m_slot->response = nullptr;
    }

    std::shared_ptr<PreparedImages::Slot> slot() const { return m_slot; }

    void cancel() override
    {
        QMutexLocker lock(&m_slot->mutex);
        m_slot->cancelled = true;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return m_image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

    void finishWith(const QImage &image, const QString &error)
    {
        m_image = image;
        m_error = error.isEmpty() && image.isNull() ? QStringLiteral("no image") : error;
        emit finished();
    }

private:
    std::shared_ptr<PreparedImages::Slot> m_slot;
    QImage m_image;
    QString m_error;
};

// The live instances, stopped together while the application still exists.
QMutex registryMutex;
QList<PreparedImages *> registry;

} // namespace

void PreparedImages::Slot::deliver(const QImage &image, const QString &error)
{
    // Held until the call is posted: the response's destructor takes the same mutex, so the
    // response cannot go between the check and the posting.
    QMutexLocker lock(&mutex);
    if (!response)
        return;
    // Queued to the response itself: should it be deleted first, the call is dropped with it.
    Response *target = response;
    // Queued even on the response's own thread, so finished() comes only after the caller has
    // handed the response back.
    QMetaObject::invokeMethod(target, [target, image, error] { target->finishWith(image, error); },
                              Qt::QueuedConnection);
}

PreparedImages::PreparedImages(qint64 cacheKiB, int threads)
{
    m_cache.setMaxCost(cacheKiB);
    m_pool.setMaxThreadCount(threads);
    QMutexLocker lock(&registryMutex);
    if (registry.isEmpty()) {
        // Runs while the application object is being destroyed. A registry that emptied and filled
        // again adds it once more; the second stop() then finds nothing left to drop.
        qAddPostRoutine([] {
            QMutexLocker lock(&registryMutex);
            for (PreparedImages *images : std::as_const(registry))
                images->stop();
        });
    }
    registry.append(this);
}

PreparedImages::~PreparedImages()
{
    {
        QMutexLocker lock(&registryMutex);
        registry.removeAll(this);
    }
    stop();
}

QQuickImageResponse *PreparedImages::respond(const QString &key, const std::function<void()> &start)
{
    auto *response = new Response;
    const auto slot = response->slot();
    {
        QMutexLocker lock(&m_mutex);
        if (const QImage *cached = m_cache.object(key)) {
            slot->deliver(*cached, {});
            return response;
        }
        auto waiting = m_waiting.find(key);
        if (waiting != m_waiting.end()) {
            waiting->append(slot);
            return response;
        }
        // Entered before the work starts, so that work which ends at once finds its waiter.
        // `start` then runs with the mutex released, since it may call finish(), which takes it.
        m_waiting.insert(key, {slot});
    }
    start();
    return response;
}

QQuickImageResponse *PreparedImages::failed(const QString &error)
{
    auto *response = new Response;
    response->slot()->deliver({}, error);
    return response;
}

void PreparedImages::run(std::function<void()> job)
{
    m_pool.start(std::move(job));
}

bool PreparedImages::dropUnwanted(const QString &key)
{
    QList<std::shared_ptr<Slot>> waiters;
    {
        // The check and the take share one lock, so no new request can join the list after it was
        // found unwanted.
        QMutexLocker lock(&m_mutex);
        const auto waiting = m_waiting.constFind(key);
        if (waiting == m_waiting.cend())
            return false;
        for (const auto &slot : *waiting)
            if (slot->wanted())
                return false;
        waiters = m_waiting.take(key);
    }
    for (const auto &slot : waiters)
        slot->deliver({}, QStringLiteral("cancelled"));
    return true;
}

void PreparedImages::finish(const QString &key, const QImage &image, const QString &error)
{
    QList<std::shared_ptr<Slot>> waiters;
    {
        QMutexLocker lock(&m_mutex);
        waiters = m_waiting.take(key);
        if (!image.isNull()) {
            ++m_prepared;
            // The cost is in KiB and at least 1: 16384 bytes cost 16, while 400 bytes would cost
            // 0. A failure is not cached, so the next request for its key starts the work again.
            m_cache.insert(key, new QImage(image), std::max<qint64>(1, image.sizeInBytes() / 1024));
        }
    }
    for (const auto &slot : waiters)
        slot->deliver(image, error);
}

void PreparedImages::clear()
{
    QMutexLocker lock(&m_mutex);
    m_cache.clear();
}

void PreparedImages::stop()
{
    // Emptied first, or the wait would last until the queued jobs had run too.
    m_pool.clear();
    m_pool.waitForDone();
}
