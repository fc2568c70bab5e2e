#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A rounded rectangle filled with a two-colour linear gradient in any direction, antialiased and
// painted only when it changes (a Rectangle's gradient runs only across or down). `start` and
// `end` are fractions of the item's size: (0, 0) → (1, 1) runs from the top leading corner to the
// bottom trailing one.
class GradientRect : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY gradientChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY gradientChanged)
    Q_PROPERTY(QPointF start READ start WRITE setStart NOTIFY gradientChanged)
    Q_PROPERTY(QPointF end READ end WRITE setEnd NOTIFY gradientChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit GradientRect(QQuickItem *parent = nullptr);

    QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor &color);
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor &color);
    QPointF start() const { return m_start; }
    void setStart(QPointF point);
    QPointF end() const { return m_end; }
    void setEnd(QPointF point);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

signals:
    void gradientChanged();
    void radiusChanged();

private:
    QColor m_startColor{Qt::white};
    QColor m_endColor{Qt::black};
    QPointF m_start{0, 0};
    QPointF m_end{1, 1};
    qreal m_radius = 0;
};
