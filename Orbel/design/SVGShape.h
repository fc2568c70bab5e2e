#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Path data of the small SVG subset the logo is written in: absolute M, L, C and Z, numbers
// separated by spaces, commas or a minus sign. Anything else is dropped without a word, so a
// bad path draws less, never fails.
namespace SvgPath {

struct Command
{
    enum Kind { move, line, cubic, close };
    Kind kind;
    QList<QPointF> points;   // move/line: the end point; cubic: two control points and the end
    bool operator==(const Command &) const = default;
};

// Numbers are read as C's strtod reads them in the C locale, whatever the process locale.
QList<Command> parse(const QString &d);
// One number token in that syntax, or nothing when the whole token does not convert.
std::optional<double> number(const QString &token);
// The commands as a painter path, scaled by `scale` and moved by `offset`.
QPainterPath toPainterPath(const QList<Command> &commands, double scale = 1, QPointF offset = {});

} // namespace SvgPath

// A shape drawn from SVG path data fitted into its own rectangle: a uniform scale by the smaller
// of width/viewBox.width and height/viewBox.height, anchored at the top left.
class SVGShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString d READ d WRITE setD NOTIFY dChanged)
    Q_PROPERTY(QSizeF viewBox READ viewBox WRITE setViewBox NOTIFY viewBoxChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Reads `d` from a resource or file URL ("qrc:/logo/orbel-logo.path").
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)

public:
    explicit SVGShape(QQuickItem *parent = nullptr);

    QString d() const { return m_d; }
    void setD(const QString &d);
    QSizeF viewBox() const { return m_viewBox; }
    void setViewBox(const QSizeF &box);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);

    // The path of `d` fitted into `rect`, even-odd filled.
    QPainterPath path(const QRectF &rect) const;
    // The same for QML and tests: one entry per command, {command: "M"|"L"|"C"|"Z",
    // points: [{x, y}, …]} in the rectangle's coordinates.
    Q_INVOKABLE QVariantList commandsIn(const QRectF &rect) const;

    void paint(QPainter *painter) override;

signals:
    void dChanged();
    void viewBoxChanged();
    void colorChanged();
    void sourceChanged();

private:
    QString m_d;
    QSizeF m_viewBox{1, 1};
    QColor m_color{Qt::black};
    QUrl m_source;
};
