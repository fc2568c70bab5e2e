#include "design/EffectImageProvider.h"

#include "core/Network.h"
#include "design/EffectImages.h"
#include "design/ImageEffects.h"
#include "design/PreparedImages.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QNetworkReply>
#include <QThread>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// The largest side an effect image is made at, whatever the address asks.
constexpr int maxSide = 4096;
constexpr qint64 cacheKiB = 48 * 1024;
constexpr int fetchTimeoutMs = 30'000;

enum class Operation { rounded, blurred, box, shadow, tint };

// One address taken apart, with the pixel size it is made at.
struct Request
{
    Operation operation = Operation::rounded;
    QUrl source;
    QSizeF points;           // the shape or picture, in points; empty for the minimal nine-patch
    QSize pixels;            // what is made (for shadows: the shape, without the margins)
    qreal scale = 1;         // pixels per point
    qreal radius = 0;
    qreal blur = 0;
    qreal spread = 0;
    qreal saturation = 1;
    qreal borderWidth = 1;
    QColor color;
    QColor border = Qt::transparent;
};

std::optional<qreal> number(const QUrlQuery &query, const QString &key, std::optional<qreal> fallback = {})
{
    if (!query.hasQueryItem(key))
        return fallback;
    bool ok = false;
    const qreal value = query.queryItemValue(key).toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 100'000)
        return std::nullopt;
    return value;
}

std::optional<QColor> color(const QUrlQuery &query, const QString &key, std::optional<QColor> fallback = {})
{
    if (!query.hasQueryItem(key))
        return fallback;
    const QString hex = query.queryItemValue(key);
    const QColor value(QLatin1Char('#') + hex);
    if (hex.size() != 8 || !value.isValid())
        return std::nullopt;
    return value;
}

// The pixel size for a picture of `points`: the size asked by the view (its sourceSize times the
// device pixel ratio), one side of it with the picture's aspect, or one pixel per point.
QSize pixelsFor(QSizeF points, QSize requested)
{
    QSize pixels;
    if (requested.width() > 0 && requested.height() > 0)
        pixels = requested;
    else if (requested.width() > 0)
        pixels = QSize(requested.width(), int(std::lround(requested.width() * points.height() / points.width())));
    else if (requested.height() > 0)
        pixels = QSize(int(std::lround(requested.height() * points.width() / points.height())), requested.height());
    else
        pixels = QSize(int(std::ceil(points.width())), int(std::ceil(points.height())));
    return pixels.boundedTo(QSize(maxSide, maxSide)).expandedTo(QSize(1, 1));
}

std::optional<Request> parse(const QString &id, QSize requested)
{
    const qsizetype mark = id.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return std::nullopt;
    static const QHash<QString, Operation> operations{
        {QStringLiteral("rounded"), Operation::rounded}, {QStringLiteral("blur"), Operation::blurred},
        {QStringLiteral("box"), Operation::box},         {QStringLiteral("shadow"), Operation::shadow},
        {QStringLiteral("tint"), Operation::tint},
    };
    const auto operation = operations.constFind(id.left(mark));
    if (operation == operations.cend())
        return std::nullopt;
    const QUrlQuery query(id.mid(mark + 1));
    Request r;
    r.operation = *operation;

    const auto w = number(query, QStringLiteral("w"), 0.0);
    const auto h = number(query, QStringLiteral("h"), 0.0);
    if (!w || !h || *w < 0 || *h < 0)
        return std::nullopt;
    r.points = QSizeF(*w, *h);

    if (r.operation != Operation::box) {
        const QByteArray encoded = query.queryItemValue(QStringLiteral("src")).toLatin1();
        const auto decoded = QByteArray::fromBase64Encoding(
            encoded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        // The same rule as the functions that build addresses: an address made by hand gets no
        // further than one they would refuse.
        r.source = EffectImages::allowedSource(QUrl(QString::fromUtf8(*decoded), QUrl::StrictMode));
        if (r.source.isEmpty() || r.points.isEmpty())
            return std::nullopt;
    }

    const auto radius = number(query, QStringLiteral("r"), 0.0);
    const auto blur = number(query, QStringLiteral("blur"), 0.0);
    const auto spread = number(query, QStringLiteral("spread"), 0.0);
    const auto saturation = number(query, QStringLiteral("sat"), 1.0);
    const auto borderWidth = number(query, QStringLiteral("bw"), 1.0);
    const auto paint = color(query, QStringLiteral("color"), QColor(Qt::black));
    const auto border = color(query, QStringLiteral("border"), QColor(Qt::transparent));
    if (!radius || !blur || !spread || !saturation || !borderWidth || !paint || !border || *blur < 0)
        return std::nullopt;
    r.radius = *radius;
    r.blur = *blur;
    r.spread = *spread;
    r.saturation = *saturation;
    r.borderWidth = *borderWidth;
    r.color = *paint;
    r.border = *border;

    switch (r.operation) {
    case Operation::box:
        // Soft edges lose nothing at one pixel per point, and a BorderImage's borders stay in
        // points whatever the screen.
        r.scale = 1;
        break;
    case Operation::shadow: {
        // The view shows the whole image, margins included.
        const int margin = ImageEffects::BoxShadow{0, r.blur, 0}.margin();
        const QSizeF whole = r.points + QSizeF(2 * margin, 2 * margin);
        r.scale = qreal(pixelsFor(whole, requested).width()) / whole.width();
        r.pixels = QSize(std::max(1, int(std::lround(r.points.width() * r.scale))),
                         std::max(1, int(std::lround(r.points.height() * r.scale))));
        break;
    }
    default:
        r.pixels = pixelsFor(r.points, requested);
        r.scale = r.pixels.width() / r.points.width();
        break;
    }
    return r;
}

QImage make(const Request &r, const QByteArray &data)
{
    using namespace ImageEffects;
    switch (r.operation) {
    case Operation::rounded:
        return roundedCut(decodeFilled(data, r.pixels), r.radius * r.scale, r.border, r.borderWidth * r.scale);
    case Operation::blurred: {
        const qreal sigma = r.blur / 3 * r.scale;
        // A wide blur is taken on a smaller decode.
        const qreal reduce = std::max(qreal(1), sigma / 4);
        const QSize small(std::max(1, int(std::lround(r.pixels.width() / reduce))),
                          std::max(1, int(std::lround(r.pixels.height() / reduce))));
        // It stays at that size: a blur this wide has no detail that the view's own smooth
        // scaling would lose, and the image costs a fraction of the memory.
        return saturated(blurred(decodeFilled(data, small), sigma / reduce, Edges::extend), r.saturation);
    }
    case Operation::box:
        return boxShadow(BoxShadow{r.radius, r.blur, r.spread}, r.points, r.color);
    case Operation::shadow: {
        const QImage shape = decodeStretched(data, r.pixels);
        const int margin = int(std::lround(BoxShadow{0, r.blur, 0}.margin() * r.scale));
        return alphaShadow(shape, r.blur / 3 * r.scale, r.color, margin);
    }
    case Operation::tint:
        return tinted(decodeStretched(data, r.pixels), r.color);
    }
    return {};
}

// Where the bytes of a source arrive: on whichever thread they arrive on.
using Loaded = std::function<void(const QByteArray &, const QString &)>;

// The process's effect images: the cache, the requests waiting for an image being made, the pool.
PreparedImages &work()
{
    // Half the cores, two to four: the effects must not crowd out the rest of the app.
    static PreparedImages images(cacheKiB, std::clamp(QThread::idealThreadCount() / 2, 2, 4));
    return images;
}

// The source's bytes, handed to `done` on whichever thread they arrive on.
void load(const QUrl &source, Loaded done)
{
    if (source.scheme() == QLatin1String("qrc")) {
        work().run([source, done] {
            QFile file(QLatin1Char(':') + source.path());
            if (!file.open(QIODevice::ReadOnly))
                done({}, QStringLiteral("no such resource"));
            else
                done(file.readAll(), {});
        });
        return;
    }
    auto *app = QCoreApplication::instance();
    if (!app) {
        done({}, QStringLiteral("no application"));
        return;
    }
    // The shared manager lives on the GUI thread; its disk cache answers repeated loads.
    QMetaObject::invokeMethod(app, [source, done] {
        QNetworkRequest request(source);
        request.setTransferTimeout(fetchTimeoutMs);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        // As the image loader does: redirects that stay as safe (no https to http).
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = Network::manager().get(request);
        Network::bound(reply, BodyKind::Artwork);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
                done({}, QStringLiteral("load failed (%1)").arg(reply->url().host()));
            else
                done(reply->readAll(), {});
        });
    }, Qt::QueuedConnection);
}

// Begins making the image of `r` for `key`.
void start(const QString &key, const Request &r)
{
    PreparedImages &images = work();
    if (r.operation == Operation::box) {
        images.run([&images, key, r] {
            if (!images.dropUnwanted(key))
                images.finish(key, make(r, {}));
        });
        return;
    }
    load(r.source, [&images, key, r](const QByteArray &data, const QString &error) {
        if (!error.isEmpty()) {
            images.finish(key, {}, error);
            return;
        }
        images.run([&images, key, r, data] {
            // The view that asked may have moved on (a list scrolled past, a size that changed
            // again): no image is made for nobody.
            if (images.dropUnwanted(key))
                return;
            const QImage image = make(r, data);
            images.finish(key, image, image.isNull() ? QStringLiteral("not an image") : QString());
        });
    });
}

} // namespace

QQuickImageResponse *EffectImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    const auto request = parse(id, requestedSize);
    if (!request)
        return PreparedImages::failed(QStringLiteral("not an effect image address"));
    const QString key = id + QStringLiteral("@%1x%2").arg(request->pixels.width()).arg(request->pixels.height());
    return work().respond(key, [key, r = *request] { start(key, r); });
}

int EffectImageProvider::preparedCount()
{
    return work().prepared();
}

void EffectImageProvider::clearCache()
{
    work().clear();
}
