#include "nowplaying/CoverImages.h"

#include "design/EffectImageProvider.h"
#include "design/EffectImages.h"

#include <QQuickTextureFactory>

QUrl CoverImages::allowedSource(const QUrl &cover)
{
    return EffectImages::allowedSource(cover);
}

namespace {

// The image the effect provider makes for `address` at `pixels`, handed to `done`.
void request(const QUrl &address, QSize pixels, std::function<void(const QImage &)> done)
{
    // The effect provider serves what a view would ask it for: the same address, at this size,
    // from the same cache.
    static EffectImageProvider provider;
    if (address.isEmpty() || pixels.isEmpty()) {
        done({});
        return;
    }
    const QString id = address.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
    QQuickImageResponse *response = provider.requestImageResponse(id, pixels);
    QObject::connect(response, &QQuickImageResponse::finished, response, [response, done] {
        QImage image;
        if (response->errorString().isEmpty()) {
            if (QQuickTextureFactory *factory = response->textureFactory()) {
                image = factory->image();
                delete factory;
            }
        }
        response->deleteLater();
        done(image);
    });
}

} // namespace

void CoverImages::circle(const QUrl &cover, int pixels, std::function<void(const QImage &)> done)
{
    request(EffectImages(nullptr).rounded(cover, pixels, pixels, pixels / 2.0), QSize(pixels, pixels), std::move(done));
}

void CoverImages::blurred(const QUrl &cover, QSizeF points, QSize pixels, double radius,
                          std::function<void(const QImage &)> done)
{
    request(EffectImages(nullptr).blurred(cover, points.width(), points.height(), radius), pixels, std::move(done));
}
