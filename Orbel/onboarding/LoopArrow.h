#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The skip hint's hand-drawn arrow, stroked from its tail up to `drawn` (0…1) of its length, so
// the arrowhead only shows at the end of the drawing.
class LoopArrow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double drawn READ drawn WRITE setDrawn NOTIFY drawnChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit LoopArrow(QQuickItem *parent = nullptr);

    double drawn() const { return m_drawn; }
    void setDrawn(double drawn);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void drawnChanged();
    void colorChanged();

private:
    double m_drawn = 0;
    QColor m_color;
};
