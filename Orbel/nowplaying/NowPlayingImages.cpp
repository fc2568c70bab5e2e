#include "nowplaying/NowPlayingImages.h"

#include "core/MusicProvider.h"
#include "design/PreparedImages.h"
#include "design/Theme.h"
#include "nowplaying/CoverImages.h"
#include "nowplaying/RecordFaces.h"
#include "nowplaying/VinylStyle.h"

#include <QCache>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QUrlQuery>

#include <cmath>
#include <optional>

namespace {

// The largest side an image is made at, whatever the address asks.
constexpr int maxSide = 4096;
constexpr qint64 cacheKiB = 32 * 1024;

enum class Operation { face, grooves, sheen, discShadow, lyricsEdge };

struct Request
{
    Operation operation = Operation::face;
    double side = 0;          // points
    double middle = 0;        // a face's middle alone, this many points wide; 0 for the whole face
    int pixels = 0;           // the side made, in pixels (for a shadow: its whole image)
    double scale = 1;         // pixels per point
    QString style;
    QString provider;
    QUrl cover;
    // The lyrics' edge: the backdrop's size and the part of it made, in points.
    QSizeF backdrop;
    QRectF part;
    bool top = true;
    double devicePixelRatio = 1;
};

QUrl address(const QString &operation, QUrlQuery query)
{
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(QStringLiteral("nowplaying"));
    url.setPath(QLatin1Char('/') + operation);
    url.setQuery(query);
    return url;
}

QString number(qreal value)
{
    return QString::number(value, 'g', 10);
}

QString encoded(const QUrl &source)
{
    return QString::fromLatin1(source.toEncoded().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The cover of an address: none without one, and none for an address the functions below would
// not make (an address made by hand gets no further); nothing at all when it is not readable.
std::optional<QUrl> coverOf(const QUrlQuery &query)
{
    if (!query.hasQueryItem(QStringLiteral("cover")))
        return QUrl();
    const auto decoded = QByteArray::fromBase64Encoding(query.queryItemValue(QStringLiteral("cover")).toLatin1(),
                                                        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return CoverImages::allowedSource(QUrl(QString::fromUtf8(*decoded), QUrl::StrictMode));
}

std::optional<double> numberOf(const QUrlQuery &query, const QString &key)
{
    bool ok = false;
    const double value = query.queryItemValue(key).toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 100'000)
        return std::nullopt;
    return value;
}

std::optional<Request> parseEdge(const QUrlQuery &query, QSize requested)
{
    Request r;
    r.operation = Operation::lyricsEdge;
    const auto w = numberOf(query, QStringLiteral("w"));
    const auto h = numberOf(query, QStringLiteral("h"));
    const auto x = numberOf(query, QStringLiteral("x"));
    const auto y = numberOf(query, QStringLiteral("y"));
    const auto bw = numberOf(query, QStringLiteral("bw"));
    const auto bh = numberOf(query, QStringLiteral("bh"));
    const auto dpr = numberOf(query, QStringLiteral("dpr"));
    const auto cover = coverOf(query);
    if (!w || !h || !x || !y || !bw || !bh || !dpr || !cover || *w <= 0 || *h <= 0 || *bw <= 0 || *bh <= 0
        || *dpr <= 0 || *dpr > 8 || *w > maxSide || *h > maxSide)
        return std::nullopt;
    r.backdrop = QSizeF(*w, *h);
    r.part = QRectF(*x, *y, *bw, *bh);
    r.top = query.queryItemValue(QStringLiteral("top")) == QLatin1String("1");
    r.devicePixelRatio = *dpr;
    r.cover = *cover;
    r.side = *bw;
    r.pixels = std::clamp(requested.width() > 0 ? requested.width() : int(std::ceil(*bw)), 1, maxSide);
    r.scale = r.pixels / *bw;
    return r;
}

// The pixel size of the backdrop's blurred cover as its `Image` asks for it: its size in whole
// points times the device pixel ratio.
QSize backdropPixels(const Request &r)
{
    return QSize(std::max(1, int(qRound(r.backdrop.width()) * r.devicePixelRatio)),
                 std::max(1, int(qRound(r.backdrop.height()) * r.devicePixelRatio)));
}

// The part of the backdrop under the lyrics' edge, from opaque at the edge to clear.
QImage lyricsEdge(const Request &r, const QImage &blurred)
{
    const QSize size(r.pixels, std::max(1, int(std::lround(r.part.height() * r.scale))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    if (!blurred.isNull()) {
        // As the view draws it: the blurred cover filling the backdrop, enlarged about its centre.
        const double k = r.scale;
        const QSizeF grown = r.backdrop * NowPlayingImages::backdropScale;
        const QRectF target((r.backdrop.width() - grown.width()) / 2 - r.part.x(),
                            (r.backdrop.height() - grown.height()) / 2 - r.part.y(), grown.width(), grown.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(NowPlayingImages::backdropCoverOpacity);
        painter.drawImage(QRectF(target.x() * k, target.y() * k, target.width() * k, target.height() * k), blurred);
        painter.setOpacity(1);
    }
    painter.fillRect(image.rect(), QColor::fromRgbF(0, 0, 0, float(NowPlayingImages::backdropShade)));
    QLinearGradient ramp(0, 0, 0, size.height());
    ramp.setColorAt(0, QColor::fromRgbF(0, 0, 0, r.top ? 1 : 0));
    ramp.setColorAt(1, QColor::fromRgbF(0, 0, 0, r.top ? 0 : 1));
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(image.rect(), ramp);
    return image;
}

std::optional<Request> parse(const QString &id, QSize requested)
{
    const qsizetype mark = id.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return std::nullopt;
    static const QHash<QString, Operation> operations{
        {QStringLiteral("face"), Operation::face},
        {QStringLiteral("grooves"), Operation::grooves},
        {QStringLiteral("sheen"), Operation::sheen},
        {QStringLiteral("discshadow"), Operation::discShadow},
        {QStringLiteral("lyricsedge"), Operation::lyricsEdge},
    };
    const auto operation = operations.constFind(id.left(mark));
    if (operation == operations.cend())
        return std::nullopt;
    const QUrlQuery query(id.mid(mark + 1));
    Request r;
    r.operation = *operation;
    if (r.operation == Operation::lyricsEdge)
        return parseEdge(query, requested);
    bool ok = false;
    r.side = query.queryItemValue(QStringLiteral("side")).toDouble(&ok);
    if (!ok || !std::isfinite(r.side) || r.side <= 0 || r.side > maxSide)
        return std::nullopt;
    if (r.operation == Operation::face && query.hasQueryItem(QStringLiteral("middle"))) {
        const auto middle = numberOf(query, QStringLiteral("middle"));
        if (!middle || !(*middle > 0) || *middle > r.side)
            return std::nullopt;
        r.middle = *middle;
    }
    // The whole image shown, in points: a shadow's margins included.
    const double shown = r.operation == Operation::discShadow
        ? r.side + 2 * RecordFaces::shadowMargin(NowPlayingImages::discShadowBlur)
        : r.middle > 0 ? r.middle : r.side;
    const int asked = requested.width() > 0 ? requested.width() : int(std::ceil(shown));
    r.pixels = std::clamp(asked, 1, maxSide);
    r.scale = r.pixels / shown;
    if (r.operation == Operation::face) {
        r.style = query.queryItemValue(QStringLiteral("style"));
        r.provider = query.queryItemValue(QStringLiteral("provider"));
        const auto cover = coverOf(query);
        if (!cover)
            return std::nullopt;
        r.cover = *cover;
    }
    return r;
}

// A record photograph from the app's images, reduced to the size it is drawn at on a face of
// `pixels`; the reduced copies are kept for the next faces (a new cover, a new track), the whole
// photograph never is.
QImage photograph(const VinylStyle &style, int pixels)
{
    static QMutex mutex;
    static QCache<QString, QImage> photographs(4 * 1024);
    const QSize drawn = RecordFaces::photographPixels(style, pixels);
    const QString key = style.file() + QStringLiteral("@%1x%2").arg(drawn.width()).arg(drawn.height());
    {
        QMutexLocker lock(&mutex);
        if (const QImage *known = photographs.object(key))
            return *known;
    }
    const QUrl url = VinylStyleCatalogue::image(style.file());
    QImage image;
    if (!url.isEmpty())
        image = QImageReader(QLatin1Char(':') + url.path()).read();
    if (image.isNull())
        return image;
    image = image.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QMutexLocker lock(&mutex);
    photographs.insert(key, new QImage(image), std::max<qint64>(1, image.sizeInBytes() / 1024));
    return image;
}

// The side, in pixels, of the whole face `r` is made from: of the image made, or of the face that
// the middle is cut from.
int facePixels(const Request &r)
{
    if (r.middle > 0)
        return std::clamp(int(std::lround(r.side * r.scale)), r.pixels, maxSide);
    return r.pixels;
}

// The side, in pixels, of the cover drawn on a face of `r`: the label's, or the whole face's.
int coverPixels(const Request &r, const VinylStyle &style)
{
    if (style.kindName() == QLatin1String("artwork"))
        return facePixels(r);
    return std::max(1, int(std::lround(style.label() * facePixels(r))));
}

QImage face(const Request &r, const QImage &cover)
{
    const VinylStyle style = VinylStyle::named(r.style);
    const auto gradient = Theme::providerGradient(providerFromId(r.provider));
    const int pixels = facePixels(r);
    if (style.kindName() == QLatin1String("artwork"))
        return RecordFaces::artwork(cover, gradient, pixels, r.scale);
    return RecordFaces::photo(style, photograph(style, pixels), cover, gradient, pixels, r.scale);
}

QImage make(const Request &r, const QImage &cover)
{
    switch (r.operation) {
    case Operation::face:
        return r.middle > 0 ? RecordFaces::middle(face(r, cover), r.pixels) : face(r, cover);
    case Operation::grooves:
        return RecordFaces::grooves(r.pixels, r.scale);
    case Operation::sheen:
        return RecordFaces::sheen(r.pixels);
    case Operation::discShadow:
        return RecordFaces::discShadow(r.side, NowPlayingImages::discShadowBlur, NowPlayingImages::discShadowOpacity, r.scale);
    case Operation::lyricsEdge:
        return lyricsEdge(r, cover);
    }
    return {};
}

// The process's turntable images: the cache, the requests waiting for an image being made, the
// threads that make them.
PreparedImages &work()
{
    static PreparedImages images(cacheKiB, 2);
    return images;
}

// Makes the image of `r` for `key` on the pool, unless nobody wants it any more.
void makeOnPool(const QString &key, const Request &r, const QImage &cover)
{
    PreparedImages &images = work();
    images.run([&images, key, r, cover] {
        if (!images.dropUnwanted(key))
            images.finish(key, make(r, cover));
    });
}

// Begins making the image of `r` for `key`: at once, or once its cover has come.
void start(const QString &key, const Request &r)
{
    if ((r.operation != Operation::face && r.operation != Operation::lyricsEdge) || r.cover.isEmpty()) {
        makeOnPool(key, r, {});
        return;
    }
    const auto made = [key, r](const QImage &cover) { makeOnPool(key, r, cover); };
    if (r.operation == Operation::lyricsEdge) {
        CoverImages::blurred(r.cover, r.backdrop, backdropPixels(r), NowPlayingImages::backdropBlur, made);
        return;
    }
    // A cover that cannot be had leaves the gradient: the face is made all the same.
    CoverImages::circle(r.cover, coverPixels(r, VinylStyle::named(r.style)), made);
}

} // namespace

NowPlayingImages *NowPlayingImages::create(QQmlEngine *engine, QJSEngine *)
{
    install(engine);
    return new NowPlayingImages(nullptr);
}

void NowPlayingImages::install(QQmlEngine *engine)
{
    if (engine && !engine->imageProvider(QStringLiteral("nowplaying")))
        engine->addImageProvider(QStringLiteral("nowplaying"), new NowPlayingImageProvider);
}

int NowPlayingImages::discShadowMargin() const
{
    return int(RecordFaces::shadowMargin(discShadowBlur));
}

QUrl NowPlayingImages::face(const QString &styleId, const QUrl &cover, const QString &provider, qreal side) const
{
    return faceMiddle(styleId, cover, provider, side, 0);
}

QUrl NowPlayingImages::faceMiddle(const QString &styleId, const QUrl &cover, const QString &provider, qreal side,
                                  qreal middle) const
{
    if (!(side > 0) || !(middle >= 0 && middle <= side))
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("side"), number(side));
    if (middle > 0)
        query.addQueryItem(QStringLiteral("middle"), number(middle));
    query.addQueryItem(QStringLiteral("style"), VinylStyle::named(styleId).id);
    if (providerFromId(provider))
        query.addQueryItem(QStringLiteral("provider"), provider);
    const QUrl source = CoverImages::allowedSource(cover);
    if (!source.isEmpty())
        query.addQueryItem(QStringLiteral("cover"), encoded(source));
    return address(QStringLiteral("face"), query);
}

QUrl NowPlayingImages::grooves(qreal side) const
{
    if (!(side > 0))
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("side"), number(side));
    return address(QStringLiteral("grooves"), query);
}

QUrl NowPlayingImages::sheen(qreal side) const
{
    if (!(side > 0))
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("side"), number(side));
    return address(QStringLiteral("sheen"), query);
}

QUrl NowPlayingImages::discShadow(qreal side) const
{
    if (!(side > 0))
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("side"), number(side));
    return address(QStringLiteral("discshadow"), query);
}

QUrl NowPlayingImages::lyricsEdge(const QUrl &cover, qreal backdropWidth, qreal backdropHeight, qreal x, qreal y,
                                  qreal width, qreal height, bool top, qreal devicePixelRatio) const
{
    if (!(backdropWidth > 0 && backdropHeight > 0 && width > 0 && height > 0 && devicePixelRatio > 0))
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("w"), number(backdropWidth));
    query.addQueryItem(QStringLiteral("h"), number(backdropHeight));
    query.addQueryItem(QStringLiteral("x"), number(x));
    query.addQueryItem(QStringLiteral("y"), number(y));
    query.addQueryItem(QStringLiteral("bw"), number(width));
    query.addQueryItem(QStringLiteral("bh"), number(height));
    query.addQueryItem(QStringLiteral("top"), top ? QStringLiteral("1") : QStringLiteral("0"));
    query.addQueryItem(QStringLiteral("dpr"), number(devicePixelRatio));
    const QUrl source = CoverImages::allowedSource(cover);
    if (!source.isEmpty())
        query.addQueryItem(QStringLiteral("cover"), encoded(source));
    return address(QStringLiteral("lyricsedge"), query);
}

QQuickImageResponse *NowPlayingImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    const auto request = parse(id, requestedSize);
    if (!request)
        return PreparedImages::failed({});
    const QString key = id + QStringLiteral("@%1x%2").arg(request->pixels).arg(requestedSize.height());
    return work().respond(key, [key, r = *request] { start(key, r); });
}

int NowPlayingImageProvider::preparedCount()
{
    return work().prepared();
}

void NowPlayingImageProvider::clearCache()
{
    work().clear();
}
