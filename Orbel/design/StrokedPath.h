#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A line stroked with round caps and joins, antialiased, painted once and repainted only when it
// changes: either a polyline through `points` (in the item's coordinates) or, when `sweepAngle` is
// not 0, an arc centred in the item of radius `arcRadius` from `startAngle` over `sweepAngle`
// (degrees, clockwise from three o'clock, as PathAngleArc reads them).
class StrokedPath : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(qreal startAngle READ startAngle WRITE setStartAngle NOTIFY arcChanged)
    Q_PROPERTY(qreal sweepAngle READ sweepAngle WRITE setSweepAngle NOTIFY arcChanged)
    Q_PROPERTY(qreal arcRadius READ arcRadius WRITE setArcRadius NOTIFY arcChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)

public:
    explicit StrokedPath(QQuickItem *parent = nullptr);

    QVariantList points() const { return m_points; }
    void setPoints(const QVariantList &points);
    qreal startAngle() const { return m_startAngle; }
    void setStartAngle(qreal angle);
    qreal sweepAngle() const { return m_sweepAngle; }
    void setSweepAngle(qreal angle);
    qreal arcRadius() const { return m_arcRadius; }
    void setArcRadius(qreal radius);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);

    void paint(QPainter *painter) override;

signals:
    void pointsChanged();
    void arcChanged();
    void colorChanged();
    void lineWidthChanged();

private:
    QVariantList m_points;
    qreal m_startAngle = 0;
    qreal m_sweepAngle = 0;
    qreal m_arcRadius = 0;
    QColor m_color{Qt::black};
    qreal m_lineWidth = 1;
};
