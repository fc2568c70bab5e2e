/*
 * Keeps the description of one line and strokes it on each paint. A sweep other than 0 selects the
 * arc, and the points are then ignored; otherwise they are joined in order. The setters signal and
 * ask for a repaint only when the value differs.
 */
#include "design/StrokedPath.h"

#include <QPainter>
#include <QPainterPath>

StrokedPath::StrokedPath(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StrokedPath::setPoints(const QVariantList &points)
{
    if (points == m_points)
        return;
    m_points = points;
    emit pointsChanged();
    update();
}

void StrokedPath::setStartAngle(qreal angle)
{
    // The comparison is relative, so against 0 only 0 itself counts as equal and the smallest step
    // away from it is a change.
    if (qFuzzyCompare(angle, m_startAngle))
        return;
    m_startAngle = angle;
    emit arcChanged();
    update();
}

void StrokedPath::setSweepAngle(qreal angle)
{
    if (qFuzzyCompare(angle, m_sweepAngle))
        return;
    m_sweepAngle = angle;
    emit arcChanged();
    update();
}

void StrokedPath::setArcRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_arcRadius))
        return;
    m_arcRadius = radius;
    emit arcChanged();
    update();
}

void StrokedPath::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void StrokedPath::setLineWidth(qreal width)
{
    if (qFuzzyCompare(width, m_lineWidth))
        return;
    m_lineWidth = width;
    emit lineWidthChanged();
    update();
}

void StrokedPath::paint(QPainter *painter)
{
    QPainterPath path;
    if (m_sweepAngle != 0) {
        const QPointF centre(width() / 2, height() / 2);
        // The arc is given by the square around its circle: radius 10 in an item of 40 by 40 spans
        // (10, 10) to (30, 30).
        const QRectF box(centre - QPointF(m_arcRadius, m_arcRadius), QSizeF(2 * m_arcRadius, 2 * m_arcRadius));
        // QPainterPath turns counter-clockwise for positive angles; the item's y axis points down.
        path.arcMoveTo(box, -m_startAngle);
        // Start 0 and sweep 90 run from three o'clock down to six o'clock.
        path.arcTo(box, -m_startAngle, -m_sweepAngle);
    } else {
        for (qsizetype i = 0; i < m_points.size(); ++i) {
            // An entry that cannot be read as a point becomes (0, 0).
            const QPointF p = m_points.at(i).toPointF();
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        if (m_points.size() < 2)
            return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(m_color, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}
