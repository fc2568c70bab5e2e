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

// Answers the whole body, or the byte range asked for when the stand-in serves ranges (setting
// "mediaByteRanges", on by default). A server without ranges ignores the Range header and sends
// everything with 200, as plain HTTP servers do.
void send(Service &service, const httplib::Request &request, httplib::Response &response, const QByteArray &data,
          const char *type)
{
    response.set_header("Cache-Control", "public, max-age=86400");
    if (!service.state().setting("mediaByteRanges").toBool(true)) {
        // httplib slices the body by the request's ranges after the handler: forget them.
        const_cast<httplib::Request &>(request).ranges.clear();
        response.set_content(std::string(data.constData(), size_t(data.size())), type);
        return;
    }
    response.set_header("Accept-Ranges", "bytes");
    if (!request.ranges.empty()) {
        const auto [first, last] = request.ranges.front();
        if (request.ranges.size() > 1 || first >= data.size() || (first < 0 && last <= 0)) {
            // Several ranges, or one that starts past the end: not satisfiable here.
            const_cast<httplib::Request &>(request).ranges.clear();
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(data.size()));
            return;
        }
        // httplib cuts the body and writes Content-Range; the status is ours to set.
        response.status = 206;
    }
    response.set_content(std::string(data.constData(), size_t(data.size())), type);
}

// Sends `data` again and again without end, whatever range was asked.
void sendEndless(const httplib::Request &request, httplib::Response &response, const QByteArray &data,
                 const char *type)
{
    const_cast<httplib::Request &>(request).ranges.clear();
    Reply::endless(response, data, type);
}

} // namespace

namespace Routes {

void media(Service &service)
{
    // Artwork: "/media/art/<key>.png", or "/media/art/<key>/<w>x<h>.png" at a given size.
    service.route("GET", R"(/media/art/([A-Za-z0-9_.-]+?)(?:/(\d{1,4})x(\d{1,4}))?\.png)",
                  [&service](const httplib::Request &request, httplib::Response &response) {
        const QString key = QString::fromStdString(request.matches[1]);
        int width = 600, height = 600;
        if (request.matches[2].matched) {
            width = std::clamp(std::stoi(request.matches[2]), 1, 1200);
            height = std::clamp(std::stoi(request.matches[3]), 1, 1200);
        }
        const QByteArray data = cached(QStringLiteral("art|%1|%2|%3").arg(key).arg(width).arg(height),
                                       [&] { return Media::png(key, width, height); });
        send(service, request, response, data, "image/png");
    });
    // Preview audio: "/media/audio/<key>.wav", "previewSeconds" long; with "mediaEndless" a body
    // that does not end, as a broken or hostile server sends.
    service.route("GET", R"(/media/audio/([A-Za-z0-9_.-]+)\.wav)",
                  [&service](const httplib::Request &request, httplib::Response &response) {
        const QString key = QString::fromStdString(request.matches[1]);
        const int seconds = std::clamp(service.state().setting("previewSeconds").toInt(30), 1, 120);
        const QByteArray data = cached(QStringLiteral("audio|%1|%2").arg(key).arg(seconds),
                                       [&] { return Media::wav(key, seconds); });
        if (service.state().setting("mediaEndless").toBool(false)) {
            sendEndless(request, response, data, "audio/wav");
            return;
        }
        send(service, request, response, data, "audio/wav");
    });
}

} // namespace Routes
