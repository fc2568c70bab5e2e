/*
 * Strokes the arrow by asking Onboarding for the path at the item's current size and for its
 * visible share on each paint.
 */
#include "onboarding/LoopArrow.h"

#include "onboarding/Onboarding.h"

#include <QPainter>

LoopArrow::LoopArrow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void LoopArrow::setDrawn(double drawn)
{
    // The comparison is relative, so from 0 even a tiny step counts as a change.
    if (qFuzzyCompare(m_drawn, drawn))
        return;
    m_drawn = drawn;
    emit drawnChanged();
    update();
}

void LoopArrow::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void LoopArrow::paint(QPainter *painter)
{
    const auto parts = Onboarding::trimmed(Onboarding::loopArrow(QSizeF(width(), height())), m_drawn);
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Both joins and caps are round, so the miter limit has no effect on them.
    pen.setMiterLimit(10);
    painter->setPen(pen);
    for (const QPolygonF &part : parts)
        painter->drawPolyline(part);
}
