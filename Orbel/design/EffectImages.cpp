/*
 * Builds the addresses that ask the "effect" image provider for a picture; nothing is drawn here.
 * A function that takes a source first checks it with allowedSource() and its size with
 * drawable(), then address() packs the parameters into a query. The provider's parser reads the
 * same keys back, so a key or number format changed here must change there too. Shadow measures
 * come from ImageEffects::BoxShadow, which the provider also draws with, so layout and image
 * agree.
 */
#include "design/EffectImages.h"

#include "core/WebUrl.h"
#include "design/EffectImageProvider.h"
#include "design/ImageEffects.h"

#include <QQmlEngine>
#include <QUrlQuery>

namespace {

// Six significant digits: 33.3333333 becomes "33.3333". The text is part of the provider's cache
// key, so sizes that differ only beyond those digits share one image.
QString number(qreal value)
{
    return QString::number(value, 'g', 6);
}

// "#80ff0000" becomes "80ff0000": a bare # would start a URL's fragment. The parser puts it back
// and refuses anything but eight digits, so alpha must stay in.
QString hex(const QColor &color)
{
    return color.name(QColor::HexArgb).mid(1);
}

// "image://effect/<operation>?<parameters>" with the source last.
QUrl address(const QString &operation, QList<std::pair<QString, QString>> parameters, const QUrl &source = {})
{
    // Base64url keeps the source's own ?, & and = from being read as parts of this query. Box
    // shadows pass no source and get no "src".
    if (!source.isEmpty()) {
        const QByteArray encoded = source.toString(QUrl::FullyEncoded).toUtf8();
        parameters.append({QStringLiteral("src"), QString::fromLatin1(encoded.toBase64(
                                                      QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))});
    }
    QUrlQuery query;
    // The parser finds items by name, but the cache key is the whole address: a fixed order lets
    // equal requests share an image.
    for (const auto &[key, value] : parameters)
        query.addQueryItem(key, value);
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(QStringLiteral("effect"));
    url.setPath(QLatin1Char('/') + operation);
    url.setQuery(query);
    return url;
}

// NaN already fails the comparisons; infinity passes them and is caught by qIsFinite().
bool drawable(qreal width, qreal height)
{
    return width > 0 && height > 0 && qIsFinite(width) && qIsFinite(height);
}

} // namespace

// QML calls this for the singleton, so the provider is in place before any address can be asked of
// it. The object gets no parent, as the engine takes ownership of it.
EffectImages *EffectImages::create(QQmlEngine *engine, QJSEngine *)
{
    install(engine);
    return new EffectImages(nullptr);
}

void EffectImages::install(QQmlEngine *engine)
{
    // The engine owns the provider once added. Adding another under the same name would replace
    // the one in use, hence the check.
    if (engine && !engine->imageProvider(QStringLiteral("effect")))
        engine->addImageProvider(QStringLiteral("effect"), new EffectImageProvider);
}

// Also called by the provider on the decoded source, so a rule changed here holds at both ends.
// Callers test for an empty address to learn of a refusal.
QUrl EffectImages::allowedSource(const QUrl &source)
{
    if (source.scheme() == QLatin1String("qrc"))
        return source.path().isEmpty() ? QUrl() : source;
    return webUrl(source.toString(QUrl::FullyEncoded)).value_or(QUrl());
}

QUrl EffectImages::rounded(const QUrl &source, qreal width, qreal height, qreal radius, const QColor &border,
                           qreal borderWidth) const
{
    const QUrl allowed = allowedSource(source);
    if (allowed.isEmpty() || !drawable(width, height))
        return {};
    QList<std::pair<QString, QString>> parameters{
        {QStringLiteral("w"), number(width)}, {QStringLiteral("h"), number(height)}, {QStringLiteral("r"), number(radius)}};
    // An invisible border is left out, along with its width: the parser falls back to transparent
    // and 1, and all borderless requests of one size and radius get the same address.
    if (border.isValid() && border.alpha() > 0) {
        parameters.append({QStringLiteral("border"), hex(border)});
        parameters.append({QStringLiteral("bw"), number(borderWidth)});
    }
    return address(QStringLiteral("rounded"), parameters, allowed);
}

QUrl EffectImages::blurred(const QUrl &source, qreal width, qreal height, qreal radius, qreal saturation) const
{
    const QUrl allowed = allowedSource(source);
    if (allowed.isEmpty() || !drawable(width, height))
        return {};
    QList<std::pair<QString, QString>> parameters{
        {QStringLiteral("w"), number(width)}, {QStringLiteral("h"), number(height)}, {QStringLiteral("blur"), number(radius)}};
    // 1 is the parser's fallback, so leaving it out changes nothing in the image.
    if (saturation != 1)
        parameters.append({QStringLiteral("sat"), number(saturation)});
    return address(QStringLiteral("blur"), parameters, allowed);
}

QUrl EffectImages::boxShadow(qreal radius, qreal blur, qreal spread, const QColor &color) const
{
    // Without "w" and "h" the parser reads a size of 0 × 0, which stands for the minimal
    // nine-patch. A negative blur is raised to 0 because the parser refuses the whole address for
    // one.
    return address(QStringLiteral("box"), {{QStringLiteral("r"), number(radius)},
                                           {QStringLiteral("blur"), number(std::max(qreal(0), blur))},
                                           {QStringLiteral("spread"), number(spread)},
                                           {QStringLiteral("color"), hex(color)}});
}

QUrl EffectImages::boxShadowSized(qreal width, qreal height, qreal radius, qreal blur, qreal spread,
                                  const QColor &color) const
{
    if (!drawable(width, height))
        return {};
    return address(QStringLiteral("box"), {{QStringLiteral("w"), number(width)},
                                           {QStringLiteral("h"), number(height)},
                                           {QStringLiteral("r"), number(radius)},
                                           {QStringLiteral("blur"), number(std::max(qreal(0), blur))},
                                           {QStringLiteral("spread"), number(spread)},
                                           {QStringLiteral("color"), hex(color)}});
}

// Blur is raised to 0 just as in the addresses, so the margin matches the image made. The border
// and stretch checks below do the same.
int EffectImages::boxShadowMargin(qreal blur, qreal spread) const
{
    return ImageEffects::BoxShadow{0, std::max(qreal(0), blur), spread}.margin();
}

int EffectImages::boxShadowBorder(qreal radius, qreal blur, qreal spread) const
{
    return ImageEffects::BoxShadow{radius, std::max(qreal(0), blur), spread}.border();
}

bool EffectImages::boxShadowStretches(qreal width, qreal height, qreal radius, qreal blur, qreal spread) const
{
    return ImageEffects::BoxShadow{radius, std::max(qreal(0), blur), spread}.stretches(QSizeF(width, height));
}

// No spread is sent: the provider works out this margin from the blur alone, as shadowMargin()
// does.
QUrl EffectImages::shadowOf(const QUrl &source, qreal width, qreal height, qreal blur, const QColor &color) const
{
    const QUrl allowed = allowedSource(source);
    if (allowed.isEmpty() || !drawable(width, height))
        return {};
    return address(QStringLiteral("shadow"), {{QStringLiteral("w"), number(width)},
                                              {QStringLiteral("h"), number(height)},
                                              {QStringLiteral("blur"), number(std::max(qreal(0), blur))},
                                              {QStringLiteral("color"), hex(color)}},
                   allowed);
}

// The colour is sent even when black, with its alpha.
QUrl EffectImages::tinted(const QUrl &source, qreal width, qreal height, const QColor &color) const
{
    const QUrl allowed = allowedSource(source);
    if (allowed.isEmpty() || !drawable(width, height))
        return {};
    return address(QStringLiteral("tint"), {{QStringLiteral("w"), number(width)},
                                            {QStringLiteral("h"), number(height)},
                                            {QStringLiteral("color"), hex(color)}},
                   allowed);
}
