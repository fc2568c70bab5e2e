/*
 * Paints the item from five stored values. Each setter ignores a value equal to the current one;
 * otherwise it stores it, emits its signal and calls update(), which schedules a later paint().
 * paint() works everything out again from the stored values and the current size.
 */
#include "design/GradientRect.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

GradientRect::GradientRect(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void GradientRect::setStartColor(const QColor &color)
{
    if (color == m_startColor)
        return;
    m_startColor = color;
    emit gradientChanged();
    update();
}

void GradientRect::setEndColor(const QColor &color)
{
    if (color == m_endColor)
        return;
    m_endColor = color;
    emit gradientChanged();
    update();
}

void GradientRect::setStart(QPointF point)
{
    if (point == m_start)
        return;
    m_start = point;
    emit gradientChanged();
    update();
}

void GradientRect::setEnd(QPointF point)
{
    if (point == m_end)
        return;
    m_end = point;
    emit gradientChanged();
    update();
}

void GradientRect::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void GradientRect::paint(QPainter *painter)
{
    const QRectF rect(0, 0, width(), height());
    // Fractions become item coordinates here: (0, 0) → (1, 1) on a 200 × 100 item runs from (0, 0)
    // to (200, 100).
    QLinearGradient gradient(QPointF(m_start.x() * rect.width(), m_start.y() * rect.height()),
                             QPointF(m_end.x() * rect.width(), m_end.y() * rect.height()));
    gradient.setColorAt(0, m_startColor);
    gradient.setColorAt(1, m_endColor);
    // Only the local value is limited, so m_radius survives a small size and applies again when
    // the item grows. A radius of 50 on 100 × 40 draws as 20.
    const qreal r = std::clamp(m_radius, qreal(0), std::min(rect.width(), rect.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, gradient);
}
