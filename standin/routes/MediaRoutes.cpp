#include "routes/Routes.h"

#include "Media.h"
#include "Service.h"
#include "StandinState.h"

#include <QHash>

#include <mutex>

namespace {

std::mutex cacheMutex;
QHash<QString, QByteArray> cache;

QByteArray cached(const QString &key, const std::function<QByteArray()> &make)
{
    {
        std::lock_guard lock(cacheMutex);
        if (const auto it = cache.constFind(key); it != cache.constEnd())
            return *it;
    }
    QByteArray data = make();
    std::lock_guard lock(cacheMutex);
    if (cache.size() > 256)
        cache.clear();
    cache.insert(key, data);
    return data;
}

void send(httplib::Response &response, const QByteArray &data, const char *type)
{
    // httplib answers Range requests of a whole body by itself (206 with Content-Range).
    response.set_header("Accept-Ranges", "bytes");
    response.set_header("Cache-Control", "public, max-age=86400");
    response.set_content(std::string(data.constData(), size_t(data.size())), type);
}

} // namespace

namespace Routes {

void media(Service &service)
{
    // Artwork: "/media/art/<key>.png", or "/media/art/<key>/<w>x<h>.png" at a given size.
    service.route("GET", R"(/media/art/([A-Za-z0-9_.-]+?)(?:/(\d{1,4})x(\d{1,4}))?\.png)",
                  [](const httplib::Request &request, httplib::Response &response) {
        const QString key = QString::fromStdString(request.matches[1]);
        int width = 600, height = 600;
        if (request.matches[2].matched) {
            width = std::clamp(std::stoi(request.matches[2]), 1, 1200);
            height = std::clamp(std::stoi(request.matches[3]), 1, 1200);
        }
        const QByteArray data = cached(QStringLiteral("art|%1|%2|%3").arg(key).arg(width).arg(height),
                                       [&] { return Media::png(key, width, height); });
        send(response, data, "image/png");
    });
    // Preview audio: "/media/audio/<key>.wav", "previewSeconds" long.
    service.route("GET", R"(/media/audio/([A-Za-z0-9_.-]+)\.wav)",
                  [&service](const httplib::Request &request, httplib::Response &response) {
        const QString key = QString::fromStdString(request.matches[1]);
        const int seconds = std::clamp(service.state().setting("previewSeconds").toInt(30), 1, 120);
        const QByteArray data = cached(QStringLiteral("audio|%1|%2").arg(key).arg(seconds),
                                       [&] { return Media::wav(key, seconds); });
        send(response, data, "audio/wav");
    });
}

} // namespace Routes
