#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The painted line of a ShimmerText: `text` in `baseColor`, elided to the item's width, with the
// highlight band over it in `color` (strongest in its middle, nothing at its edges) `band` wide,
// its leading edge at `bandOffset`, while `showBand` is true. Only this line repaints as the band
// moves.
class ShimmerPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY changed)
    Q_PROPERTY(QColor baseColor READ baseColor WRITE setBaseColor NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal band READ band WRITE setBand NOTIFY changed)
    Q_PROPERTY(qreal bandOffset READ bandOffset WRITE setBandOffset NOTIFY changed)
    Q_PROPERTY(bool showBand READ showBand WRITE setShowBand NOTIFY changed)

public:
    explicit ShimmerPainter(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor baseColor() const { return m_baseColor; }
    void setBaseColor(const QColor &color);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal band() const { return m_band; }
    void setBand(qreal band);
    qreal bandOffset() const { return m_bandOffset; }
    void setBandOffset(qreal offset);
    bool showBand() const { return m_showBand; }
    void setShowBand(bool show);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    template <typename T>
    void assign(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        emit changed();
        update();
    }

    QString m_text;
    QFont m_font;
    QColor m_baseColor;
    QColor m_color;
    qreal m_band = 60;
    qreal m_bandOffset = 0;
    bool m_showBand = false;
};
