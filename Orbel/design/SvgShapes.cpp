/*
 * Reads a narrow subset of SVG into a list of shapes and paints a range of that list. Reading is
 * all or nothing: a tag, attribute or value outside the subset refuses the whole document instead
 * of being skipped. One position runs through the text; the tag reader moves it forward, and the
 * readers for gradients and shapes interpret the tags it returns. Gradients are turned into
 * brushes as they are met and copied into the shapes that name them, so drawing needs only the
 * finished list and the view box.
 */
#include "design/SvgShapes.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// Both views point into the document's text, which has to outlive them.
struct Attribute
{
    QStringView name;
    QStringView value;
};

struct Tag
{
    QStringView name;
    // With neither flag set the tag is an opening one; readTag() never sets both.
    bool closing = false;       // </name>
    bool selfClosing = false;   // <name … />
    QList<Attribute> attributes;
};

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r';
}

// Any other character ends the name, and since a name must be followed by white space, "=", "/" or
// ">", it refuses the tag.
bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
           || c == u':';
}

// Reads the tag at `at` (after any white space) and moves past it. Text between tags, comments,
// declarations and entities are not part of what is read: they refuse the document.
std::optional<Tag> readTag(QStringView text, qsizetype &at)
{
    const qsizetype n = text.size();
    while (at < n && isSpace(text[at]))
        ++at;
    if (at >= n || text[at] != u'<')
        return std::nullopt;
    ++at;
    Tag tag;
    if (at < n && text[at] == u'/') {
        tag.closing = true;
        ++at;
    }
    const qsizetype nameStart = at;
    while (at < n && isNameChar(text[at]))
        ++at;
    tag.name = text.mid(nameStart, at - nameStart);
    if (tag.name.isEmpty())
        return std::nullopt;
    for (;;) {
        // Remembered to tell whether white space came before the next attribute.
        const qsizetype before = at;
        while (at < n && isSpace(text[at]))
            ++at;
        if (at >= n)
            return std::nullopt;
        if (text[at] == u'>') {
            ++at;
            return tag;
        }
        if (text[at] == u'/') {
            // A slash is accepted only as the end of a self-closing tag, and not in a closing one:
            // "</g/>" is refused.
            if (tag.closing || at + 1 >= n || text[at + 1] != u'>')
                return std::nullopt;
            at += 2;
            tag.selfClosing = true;
            return tag;
        }
        if (tag.closing || at == before)   // attributes are set apart by white space
            return std::nullopt;
        const qsizetype attributeStart = at;
        while (at < n && isNameChar(text[at]))
            ++at;
        const QStringView name = text.mid(attributeStart, at - attributeStart);
        // The equals sign must touch both the name and the opening quote. Testing at + 1 first
        // keeps both reads inside the text.
        if (name.isEmpty() || at + 1 >= n || text[at] != u'=' || (text[at + 1] != u'"' && text[at + 1] != u'\''))
            return std::nullopt;
        const QChar quote = text[at + 1];
        const qsizetype valueStart = at + 2;
        // The value runs to the next quote of the same kind, so it may hold the other kind, and
        // ">" as well.
        const qsizetype valueEnd = text.indexOf(quote, valueStart);
        if (valueEnd < 0)
            return std::nullopt;
        const QStringView value = text.mid(valueStart, valueEnd - valueStart);
        // Entities are not decoded, so a value with "&" would be taken literally; XML does not
        // allow "<" in a value.
        if (value.contains(u'&') || value.contains(u'<'))
            return std::nullopt;
        tag.attributes.append({name, value});
        at = valueEnd + 1;
    }
}

std::optional<qreal> number(QStringView text)
{
    bool ok = false;
    const qreal value = text.trimmed().toDouble(&ok);
    // The conversion can yield infinity or not-a-number, and neither may reach the geometry.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A length in bounding-box units: a fraction, or a percentage of the box.
std::optional<qreal> fraction(QStringView text)
{
    text = text.trimmed();
    if (text.endsWith(u'%')) {
        // "25%" becomes 0.25, the same as the plain number "0.25".
        const auto percent = number(text.chopped(1));
        return percent ? std::optional<qreal>(*percent / 100) : std::nullopt;
    }
    return number(text);
}

// "#rgb" or "#rrggbb".
std::optional<QColor> hexColour(QStringView text)
{
    text = text.trimmed();
    if (!text.startsWith(u'#') || (text.size() != 4 && text.size() != 7))
        return std::nullopt;
    // Checked digit by digit, so the colour returned is always a valid one. In the short form each
    // digit stands for two: "#f80" is "#ff8800".
    for (QChar c : text.mid(1)) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    }
    return QColor::fromString(text);
}

// Path data of absolute M, L, C, Q and Z; numbers apart by white space or commas.
std::optional<QPainterPath> pathData(QStringView d)
{
    // Each letter takes exactly one set of points. In "M 0 0 L 1 1 2 2" the second 2 pair is met
    // where a letter is due, and the path is refused.
    QPainterPath path;
    // The nonzero rule, which is SVG's default for fills.
    path.setFillRule(Qt::WindingFill);
    qsizetype at = 0;
    const qsizetype n = d.size();
    const auto skip = [&] {
        while (at < n && (isSpace(d[at]) || d[at] == u','))
            ++at;
    };
    const auto readNumber = [&]() -> std::optional<qreal> {
        skip();
        const qsizetype start = at;
        if (at < n && (d[at] == u'-' || d[at] == u'+'))
            ++at;
        // Takes the longest run that could be a number and lets number() judge it, so "1.2.3"
        // fails whole. A sign inside the run is taken only after an exponent letter: "1-2" ends at
        // 1 and leaves -2 for the next read. Looking back one character stays inside the text, as
        // a command letter was consumed before.
        while (at < n && ((d[at] >= u'0' && d[at] <= u'9') || d[at] == u'.' || d[at] == u'e' || d[at] == u'E'
                          || ((d[at] == u'-' || d[at] == u'+') && (d[at - 1] == u'e' || d[at - 1] == u'E'))))
            ++at;
        return at > start ? number(d.mid(start, at - start)) : std::nullopt;
    };
    // On failure some points may already be written; the caller gives up the path and does not use
    // them.
    const auto readPoints = [&](QPointF *points, int count) {
        for (int i = 0; i < count; ++i) {
            const auto x = readNumber();
            const auto y = x ? readNumber() : std::nullopt;
            if (!y)
                return false;
            points[i] = QPointF(*x, *y);
        }
        return true;
    };
    bool started = false;
    for (skip(); at < n; skip()) {
        const QChar command = d[at++];
        QPointF p[3];
        // When the points cannot be read, no later branch matches this letter either, so the chain
        // ends in the refusal.
        if (command == u'M' && readPoints(p, 1)) {
            path.moveTo(p[0]);
            started = true;
        } else if (command == u'L' && started && readPoints(p, 1)) {
            path.lineTo(p[0]);
        } else if (command == u'C' && started && readPoints(p, 3)) {
            path.cubicTo(p[0], p[1], p[2]);
        } else if (command == u'Q' && started && readPoints(p, 2)) {
            path.quadTo(p[0], p[1]);
        } else if (command == u'Z' && started) {
            path.closeSubpath();
        } else {
            return std::nullopt;
        }
    }
    // Empty data, or nothing but separators, is refused as well.
    if (!started)
        return std::nullopt;
    return path;
}

struct Gradient
{
    // SVG's defaults, 50% each, in units of the painted shape's bounding box.
    qreal cx = 0.5, cy = 0.5, r = 0.5;
    QGradientStops stops;
};

std::optional<Gradient> gradientAttributes(const Tag &tag, QString *id)
{
    Gradient gradient;
    for (const Attribute &a : tag.attributes) {
        if (a.name == u"id") {
            *id = a.value.toString();
            continue;
        }
        // Everything but the id must be a length, and a name other than the three below refuses
        // the gradient even when its value reads well.
        const auto value = fraction(a.value);
        if (!value)
            return std::nullopt;
        if (a.name == u"cx")
            gradient.cx = *value;
        else if (a.name == u"cy")
            gradient.cy = *value;
        else if (a.name == u"r")
            gradient.r = *value;
        else
            return std::nullopt;
    }
    // Without an id no fill could name the gradient.
    if (id->isEmpty() || gradient.r < 0)
        return std::nullopt;
    return gradient;
}

bool addStop(const Tag &tag, Gradient &gradient)
{
    std::optional<qreal> offset;
    std::optional<QColor> colour;
    for (const Attribute &a : tag.attributes) {
        if (a.name == u"offset")
            offset = fraction(a.value);
        else if (a.name == u"stop-color")
            colour = hexColour(a.value);
        else
            return false;
        // Tells a value that could not be read from an attribute that is absent: the first refuses
        // the stop, the second gets a default below.
        if ((a.name == u"offset" && !offset) || (a.name == u"stop-color" && !colour))
            return false;
    }
    // Offsets never go back, as SVG has it.
    qreal at = std::clamp(offset.value_or(0.0), 0.0, 1.0);
    // Stops given at 0.5 and then 0.3 are both stored at 0.5. A later stop without an offset
    // likewise takes the one before it, not 0.
    if (!gradient.stops.isEmpty())
        at = std::max(at, gradient.stops.constLast().first);
    gradient.stops.append({at, colour.value_or(QColor(Qt::black))});
    return true;
}

QBrush gradientBrush(const Gradient &g)
{
    // The focal point is the centre, with a focal radius of 0.
    QRadialGradient radial(g.cx, g.cy, g.r, g.cx, g.cy, 0);
    radial.setInterpolationMode(QGradient::ComponentInterpolation);
    // Coordinates from 0 to 1 span the bounding box of whatever is painted, so one brush fits
    // shapes of different sizes.
    radial.setCoordinateMode(QGradient::ObjectMode);
    // A gradient without stops must paint nothing, but Qt would fall back to black and white; one
    // transparent stop prevents that.
    radial.setStops(g.stops.isEmpty() ? QGradientStops{{0.0, QColor(0, 0, 0, 0)}} : g.stops);
    return QBrush(radial);
}

// The radial gradients of a <defs> whose opening tag was read, up to its </defs>.
bool readDefs(QStringView svg, qsizetype &at, QHash<QString, QBrush> &gradients)
{
    for (;;) {
        auto tag = readTag(svg, at);
        if (!tag)
            return false;
        if (tag->name == u"defs" && tag->closing)
            return true;
        // Nothing but radial gradients may stand here, so a nested <defs> is refused too.
        if (tag->name != u"radialGradient" || tag->closing)
            return false;
        QString id;
        auto gradient = gradientAttributes(*tag, &id);
        if (!gradient)
            return false;
        // A self-closing gradient skips the loop and has no stops. Otherwise each tag up to the
        // closing one must be a self-closing stop.
        while (!tag->selfClosing) {
            auto stop = readTag(svg, at);
            if (!stop)
                return false;
            if (stop->name == u"radialGradient" && stop->closing)
                break;
            if (stop->name != u"stop" || !stop->selfClosing || !addStop(*stop, *gradient))
                return false;
        }
        // A repeated id replaces the earlier gradient for the shapes that follow.
        gradients.insert(id, gradientBrush(*gradient));
    }
}

// Maps the view box onto the target rectangle, stretched to fill it.
void mapViewBox(QPainter *painter, const QRectF &viewBox, QRectF target)
{
    // With no target the drawing fills the paint device, or, when that has no size, keeps the view
    // box's own size at the origin.
    if (target.isEmpty()) {
        const QPaintDevice *device = painter->device();
        target = device && device->width() > 0 && device->height() > 0
                     ? QRectF(0, 0, device->width(), device->height())
                     : QRectF(QPointF(0, 0), viewBox.size());
    }
    if (viewBox.isEmpty() || viewBox == target)
        return;
    const qreal sx = target.width() / viewBox.width();
    const qreal sy = target.height() / viewBox.height();
    // The translation is set first because the painter applies the later scale to points before
    // it. With a view box from x = 10, 20 wide, and a target from 0, 40 wide, the factor is 2 and
    // the shift -20, so x = 10 lands on 0 and x = 30 on 40.
    painter->translate(target.x() - viewBox.x() * sx, target.y() - viewBox.y() * sy);
    painter->scale(sx, sy);
}

} // namespace

std::optional<SvgShapes> SvgShapes::read(QStringView svg)
{
    SvgShapes shapes;
    qsizetype at = 0;
    const auto open = readTag(svg, at);
    if (!open || open->name != u"svg" || open->closing || open->selfClosing)
        return std::nullopt;
    for (const Attribute &a : open->attributes) {
        if (a.name == u"viewBox") {
            const auto parts = a.value.split(u' ', Qt::SkipEmptyParts);
            if (parts.size() != 4)
                return std::nullopt;
            qreal box[4];
            for (int i = 0; i < 4; ++i) {
                const auto value = number(parts.at(i));
                if (!value)
                    return std::nullopt;
                box[i] = *value;
            }
            if (box[2] <= 0 || box[3] <= 0)
                return std::nullopt;
            shapes.m_viewBox = QRectF(box[0], box[1], box[2], box[3]);
        } else if (a.name == u"width" || a.name == u"height") {
            // The size must be a plain number, so "24px" refuses the document, but it is not kept:
            // the view box and the target decide the scale.
            if (!number(a.value))
                return std::nullopt;
        } else if (a.name != u"xmlns") {
            return std::nullopt;
        }
    }
    // Still empty when the tag had no viewBox, which is therefore required.
    if (shapes.m_viewBox.isEmpty())
        return std::nullopt;

    // Filled while reading, so a gradient has to be defined above the first shape that names it.
    QHash<QString, QBrush> gradients;
    for (;;) {
        auto tag = readTag(svg, at);
        if (!tag)
            return std::nullopt;
        if (tag->name == u"svg" && tag->closing) {
            // Only white space may follow the closing tag.
            while (at < svg.size() && isSpace(svg[at]))
                ++at;
            if (at != svg.size())
                return std::nullopt;
            return shapes;
        }
        if (tag->name == u"defs" && !tag->closing) {
            if (tag->selfClosing || !tag->attributes.isEmpty() || !readDefs(svg, at, gradients))
                return std::nullopt;
            continue;
        }
        // Shapes must be self-closing, which also refuses groups and shapes with children.
        if (tag->closing || !tag->selfClosing)
            return std::nullopt;

        Shape shape;
        // SVG fills with black when no fill is given.
        shape.fill = QBrush(Qt::black);
        qreal cx = 0, cy = 0;
        std::optional<qreal> rx, ry;
        bool isCircle = tag->name == u"circle", isEllipse = tag->name == u"ellipse", isPath = tag->name == u"path";
        if (!isCircle && !isEllipse && !isPath)
            return std::nullopt;
        bool hasPath = false;
        // Width, cap and colour are gathered first, since attributes come in any order, and become
        // a pen only after the loop.
        qreal strokeWidth = 1;
        Qt::PenCapStyle cap = Qt::FlatCap;
        std::optional<QColor> strokeColour;
        for (const Attribute &a : tag->attributes) {
            const QStringView name = a.name;
            if (name == u"fill") {
                if (a.value == u"none") {
                    shape.fill = Qt::NoBrush;
                } else if (a.value.startsWith(u"url(#") && a.value.endsWith(u')')) {
                    // "url(#a)" loses its first five characters and its last, leaving "a". A name
                    // not defined so far refuses the document.
                    const auto found = gradients.constFind(a.value.sliced(5).chopped(1).toString());
                    if (found == gradients.cend())
                        return std::nullopt;
                    shape.fill = *found;
                } else if (const auto colour = hexColour(a.value)) {
                    shape.fill = QBrush(*colour);
                } else {
                    return std::nullopt;
                }
            } else if (name == u"stroke") {
                if (a.value != u"none") {
                    strokeColour = hexColour(a.value);
                    if (!strokeColour)
                        return std::nullopt;
                }
            } else if (name == u"stroke-width") {
                const auto width = number(a.value);
                if (!width || *width < 0)
                    return std::nullopt;
                strokeWidth = *width;
            } else if (name == u"stroke-linecap") {
                if (a.value == u"round")
                    cap = Qt::RoundCap;
                else if (a.value == u"square")
                    cap = Qt::SquareCap;
                else if (a.value == u"butt")
                    cap = Qt::FlatCap;
                else
                    return std::nullopt;
            } else if (name == u"opacity") {
                const auto opacity = number(a.value);
                if (!opacity)
                    return std::nullopt;
                shape.opacity = std::clamp(*opacity, 0.0, 1.0);
            } else if (isPath && name == u"d") {
                auto path = pathData(a.value);
                if (!path)
                    return std::nullopt;
                shape.path = std::move(*path);
                hasPath = true;
            } else if (!isPath && (name == u"cx" || name == u"cy" || name == u"r" || name == u"rx" || name == u"ry")) {
                // A circle has only `r`, an ellipse only `rx` and `ry`; the wrong one is an error,
                // not ignored.
                if ((isCircle && (name == u"rx" || name == u"ry")) || (isEllipse && name == u"r"))
                    return std::nullopt;
                const auto value = number(a.value);
                if (!value)
                    return std::nullopt;
                if (name == u"cx")
                    cx = *value;
                else if (name == u"cy")
                    cy = *value;
                else if (name == u"r")
                    rx = ry = *value;
                else if (name == u"rx")
                    rx = *value;
                else
                    ry = *value;
            } else {
                return std::nullopt;
            }
        }
        if (isPath && !hasPath)
            return std::nullopt;
        if (!isPath) {
            // A missing or zero radius draws nothing; a negative one is an error.
            if (rx.value_or(0) < 0 || ry.value_or(0) < 0)
                return std::nullopt;
            // Centre (12, 12) with radius 5 gives the rectangle from (7, 7), 10 by 10. It is set
            // for a missing radius too, as an empty rectangle: its presence is what tells draw()
            // that the shape is not a path.
            shape.ellipse = QRectF(cx - rx.value_or(0), cy - ry.value_or(0), 2 * rx.value_or(0), 2 * ry.value_or(0));
        }
        // A width of 0 means no stroke in SVG, but a pen of width 0 in Qt draws a line one pixel
        // wide, so none is made.
        if (strokeColour && strokeWidth > 0) {
            shape.stroke = QPen(QBrush(*strokeColour), strokeWidth, Qt::SolidLine, cap, Qt::SvgMiterJoin);
            // SVG's default limit; Qt's own is 2.
            shape.stroke.setMiterLimit(4);
        }
        // The position just past the shape's tag in the text that was read.
        shape.textEnd = at;
        shapes.m_shapes.append(std::move(shape));
    }
}

void SvgShapes::draw(QPainter *painter, const QRectF &target, int from, int to) const
{
    // The range excludes `to`: from 1 to 3 draws shapes 1 and 2. A negative or too large `to`
    // means the end, and a negative `from` the beginning.
    if (to < 0 || to > count())
        to = count();
    painter->save();
    mapViewBox(painter, m_viewBox, target);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The shapes' opacities multiply the one the painter came with: 0.5 on a painter at 0.5 gives
    // 0.25.
    const qreal opacity = painter->opacity();
    for (int i = std::max(0, from); i < to; ++i) {
        const Shape &shape = m_shapes.at(i);
        // Qt would still stroke an ellipse of no width or height, where SVG draws nothing.
        if (shape.ellipse && shape.ellipse->isEmpty())
            continue;
        // Applied to fill and stroke separately, so in a translucent shape the fill shows through
        // the inner half of its stroke.
        painter->setOpacity(opacity * shape.opacity);
        // The fill, then the stroke over it, each in a pass of its own.
        if (shape.fill.style() != Qt::NoBrush) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(shape.fill);
            if (shape.ellipse)
                painter->drawEllipse(*shape.ellipse);
            else
                painter->drawPath(shape.path);
        }
        if (shape.stroke.style() != Qt::NoPen) {
            painter->setPen(shape.stroke);
            painter->setBrush(Qt::NoBrush);
            if (shape.ellipse)
                painter->drawEllipse(*shape.ellipse);
            else
                painter->drawPath(shape.path);
        }
    }
    // Gives the caller back its transform, hints, opacity, pen and brush.
    painter->restore();
}
