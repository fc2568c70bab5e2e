#pragma once

#include <QBrush>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <optional>

class QPainter;

// A picture made only of the few SVG elements the avatar script writes, read and drawn without
// Qt SVG: 30 times a second, Qt SVG's document model and XML reader took more time than the
// drawing itself. The elements: one <svg> with a viewBox; <defs> holding radial gradients in
// bounding-box units (cx, cy, r and stops with an offset and a hex colour); <circle>,
// <ellipse> and <path> (absolute M, L, C, Q and Z) filled with a hex colour, a gradient or none,
// stroked with a hex colour, a width and a line cap, at an opacity. Anything else, or anything
// malformed, is refused as a whole, and the caller draws the text with Qt SVG.
// Both draw the same pixels for what this reads, but for one thing: a gradient's cx, cy and r
// given in percent. SVG reads "50%" as half of the shape's box; Qt SVG 6.4 reads it as 50 boxes,
// which puts the gradient's middle far outside the shape and paints it in its last colour alone.
class SvgShapes
{
public:
    static std::optional<SvgShapes> read(QStringView svg);

    QRectF viewBox() const { return m_viewBox; }
    int count() const { return int(m_shapes.size()); }
    // Where in the text the shape `index` ends: two texts equal up to there draw the same shapes
    // up to that one, over the same gradients.
    qsizetype endOf(int index) const { return m_shapes.at(index).textEnd; }

    // Draws the viewBox into `target` (the device's whole rectangle when empty), shapes
    // [from, to) only when given (to -1: the last).
    void draw(QPainter *painter, const QRectF &target, int from = 0, int to = -1) const;

private:
    struct Shape
    {
        QPainterPath path;
        std::optional<QRectF> ellipse;   // circles and ellipses draw as Qt SVG draws them
        QBrush fill;
        QPen stroke{Qt::NoPen};
        qreal opacity = 1;
        qsizetype textEnd = 0;
    };

    QRectF m_viewBox;
    QList<Shape> m_shapes;
};
