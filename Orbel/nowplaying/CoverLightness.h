#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

// How light a cover is, 0 (black) to 1 (white): the mean luma of the brightest 35 % of its pixels
// once it is reduced to 16 × 16 (transparent parts count as black). The record made from a cover
// draws fainter grooves on a lighter one.
//
// Each http or https URL is downloaded once (through the shared network stack, the body capped)
// and measured off the GUI thread; results are kept in memory for the run under "v2:" + the URL.
// A failure gives no value and is not kept, so the next showing tries again. Views of the same
// cover at once share one download.
//
// QML: `CoverLightness { url: … }` measures its url and exposes `lightness` (undefined until
// measured, and for a failure); a new url drops the old value and measures again.
class CoverLightness : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QVariant lightness READ lightness NOTIFY lightnessChanged)

public:
    // The largest image decoded, in pixels: 64 MiB of 32-bit pixels.
    static constexpr qint64 maxPixels = 16 * 1024 * 1024;
    static constexpr int entries = 2048;

    explicit CoverLightness(QObject *parent = nullptr);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    QVariant lightness() const { return m_lightness ? QVariant(*m_lightness) : QVariant(); }

    // The measure of a cover URL (see above); never throws.
    static QCoro::Task<std::optional<double>> measure(QUrl url);
    // The measure of encoded image data, or none when it does not decode within the limits.
    static std::optional<double> ofData(const QByteArray &data);
    static std::optional<double> ofImage(const QImage &image);
    static QString cacheKey(const QUrl &url);
    static std::optional<double> cached(const QUrl &url);
    // Tests: forgets every kept measure.
    static void clearCache();

signals:
    void urlChanged();
    void lightnessChanged();

private:
    QCoro::Task<> run(QUrl url, quint64 generation);
    void setLightness(std::optional<double> value);

    QUrl m_url;
    std::optional<double> m_lightness;
    quint64 m_generation = 0;
};
