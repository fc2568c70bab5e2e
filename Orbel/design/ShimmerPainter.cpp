#include "design/ShimmerPainter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

ShimmerPainter::ShimmerPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ShimmerPainter::setText(const QString &text) { assign(m_text, text); }
void ShimmerPainter::setFont(const QFont &font) { assign(m_font, font); }
void ShimmerPainter::setBaseColor(const QColor &color) { assign(m_baseColor, color); }
void ShimmerPainter::setColor(const QColor &color) { assign(m_color, color); }
void ShimmerPainter::setBand(qreal band) { assign(m_band, band); }
void ShimmerPainter::setBandOffset(qreal offset) { assign(m_bandOffset, offset); }
void ShimmerPainter::setShowBand(bool show) { assign(m_showBand, show); }

namespace {

// `top` laid over `under` at `amount` of its alpha (source over, on premultiplied components).
QColor over(const QColor &under, const QColor &top, qreal amount)
{
    const qreal ta = top.alphaF() * amount;
    const qreal ua = under.alphaF();
    const qreal a = ta + ua * (1 - ta);
    if (a <= 0)
        return Qt::transparent;
    const auto mix = [&](qreal t, qreal u) { return (t * ta + u * ua * (1 - ta)) / a; };
    return QColor::fromRgbF(float(mix(top.redF(), under.redF())), float(mix(top.greenF(), under.greenF())),
                            float(mix(top.blueF(), under.blueF())), float(a));
}

} // namespace

void ShimmerPainter::paint(QPainter *painter)
{
    if (m_text.isEmpty())
        return;
    const QFontMetricsF metrics(m_font);
    const QString shown = metrics.elidedText(m_text, Qt::ElideRight, width());
    QBrush ink(m_baseColor);
    if (m_showBand && m_band > 0) {
        // The band's profile rises linearly to its middle and falls back; blended over the base
        // colour at a few steps it reads as the highlight text laid over the base through the band.
        QLinearGradient gradient(m_bandOffset, 0, m_bandOffset + m_band, 0);
        constexpr int steps = 8;
        for (int i = 0; i <= steps; ++i) {
            const qreal t = qreal(i) / steps;
            gradient.setColorAt(t, over(m_baseColor, m_color, 1 - std::abs(2 * t - 1)));
        }
        ink = QBrush(gradient);
    }
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(m_font);
    painter->setPen(QPen(ink, 1));
    painter->drawText(QPointF(0, metrics.ascent()), shown);
}
