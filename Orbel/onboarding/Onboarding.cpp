/*
 * Computes the motion and shapes of the first-run screens from their arguments alone, with no
 * state kept between calls. Callers pass elapsed seconds or a size and get back a progress, a
 * value or a path. The path functions chain: tick corners are scaled into a path and read back as
 * points for QML, and the loop arrow is built whole and then cut to length by trimmed().
 */
#include "onboarding/Onboarding.h"

#include "account/Session.h"   // the editor's header reads its session pointer inline
#include "account/FirstNameEditor.h"

#include <QJSEngine>
#include <QTextBoundaryFinder>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <numbers>

Onboarding *Onboarding::create(QQmlEngine *, QJSEngine *)
{
    static Onboarding *motion = new Onboarding;
    // The static pointer outlives any one engine, so the engine must not delete the object.
    QJSEngine::setObjectOwnership(motion, QJSEngine::CppOwnership);
    return motion;
}

QString Onboarding::trimmedName(const QString &name)
{
    // The same rule as the profile page's first name.
    return FirstNameEditor::trimmed(name);
}

QStringList Onboarding::letters(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    // The finder returns −1 past the end, so empty text gives an empty list. An "e" followed by a
    // combining accent stays one entry.
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        result.append(text.mid(from, at - from));
        from = at;
    }
    return result;
}

double Onboarding::letterProgress(double seconds, int index, bool reduceMotion)
{
    if (reduceMotion)
        return 1;
    // Letters start 0.07 s apart and take 0.52 s each: letter 3 moves from 0.21 s to 0.73 s.
    return std::clamp((seconds - 0.07 * index) / 0.52, 0.0, 1.0);
}

double Onboarding::letterEase(double progress)
{
    return 1 - std::pow(1 - progress, 3);
}

QList<QPointF> Onboarding::tickPoints()
{
    return {{7, 12.5}, {10.5, 16}, {17, 8.5}};
}

QPainterPath Onboarding::tickPath(const QList<QPointF> &points, double box, double width)
{
    QPainterPath path;
    // The box check also protects the division below.
    if (points.size() < 2 || box <= 0)
        return path;
    const double scale = width / box;
    path.moveTo(points.first() * scale);
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i) * scale);
    return path;
}

QVariantList Onboarding::polyline(const QVariantList &points, double box, double width)
{
    QList<QPointF> corners;
    for (const QVariant &point : points)
        corners.append(point.toPointF());
    QVariantList list;
    const QPainterPath path = tickPath(corners, box, width);
    // tickPath() makes only moves and straight lines, so each path element is one corner; a curve
    // would add its control points here.
    for (int i = 0; i < path.elementCount(); ++i)
        list.append(QPointF(path.elementAt(i)));
    return list;
}

QVariantList Onboarding::badgeTick()
{
    QVariantList list;
    for (const QPointF &point : tickPoints())
        list.append(point);
    return list;
}

double Onboarding::countUpValue(double from, double to, double seconds)
{
    // Clamping holds the start value before 0 s and the end value after 0.8 s. From 0 to 100, 0.4
    // s gives 87.5.
    const double t = std::clamp(seconds / 0.8, 0.0, 1.0);
    return from + (to - from) * (1 - std::pow(1 - t, 3));
}

qint64 Onboarding::roundHalfAway(double value)
{
    // std::llround rounds halves away from zero whatever the current rounding mode.
    return std::llround(value);
}

QPainterPath Onboarding::loopArrow(QSizeF size)
{
    // The coordinates below are on a 70 × 56 grid, stretched separately in each direction.
    const double sx = size.width() / 70.0;
    const double sy = size.height() / 56.0;
    const auto at = [&](double x, double y) { return QPointF(x * sx, y * sy); };
    QPainterPath path;
    path.moveTo(at(2, 8));
    path.cubicTo(at(20, -2), at(44, 4), at(40, 20));
    path.cubicTo(at(37, 34), at(18, 30), at(24, 18));
    path.cubicTo(at(30, 8), at(52, 22), at(56, 44));
    // A new sub-path keeps the head from being joined to the shaft, and trimmed() reaches it last.
    path.moveTo(at(50, 37));
    path.lineTo(at(56, 45));
    path.lineTo(at(63, 38));
    return path;
}

QList<QPolygonF> Onboarding::trimmed(const QPainterPath &path, double fraction)
{
    // Curves are flattened to short segments; the trim then walks them in drawing order, so a
    // later sub-path (the arrowhead) only shows once every earlier one is whole.
    const QList<QPolygonF> parts = path.toSubpathPolygons();
    double total = 0;
    for (const QPolygonF &part : parts)
        for (qsizetype i = 1; i < part.size(); ++i)
            total += QLineF(part.at(i - 1), part.at(i)).length();
    // The length still to draw, counting segments but not the jump between sub-paths. With
    // segments of 10 and 5 and a fraction of 0.8, 12 is left: the first is whole and the second
    // stops at 2 / 5.
    double left = std::clamp(fraction, 0.0, 1.0) * total;
    QList<QPolygonF> result;
    if (left <= 0)
        return result;
    for (const QPolygonF &part : parts) {
        if (part.isEmpty())
            continue;
        QPolygonF drawn{part.first()};
        for (qsizetype i = 1; i < part.size() && left > 0; ++i) {
            const QLineF segment(part.at(i - 1), part.at(i));
            const double length = segment.length();
            if (length <= left) {
                drawn.append(part.at(i));
                left -= length;
            } else {
                // Here length is greater than left, which is above 0, so the division is sound and
                // the cut lies inside the segment.
                drawn.append(segment.pointAt(left / length));
                left = 0;
            }
        }
        if (drawn.size() > 1)
            result.append(drawn);
        if (left <= 0)
            break;
    }
    return result;
}

double Onboarding::spring(double seconds, double response, double damping)
{
    if (seconds <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi / response;
    // Staying below 1 keeps omegaD above zero, since it is a divisor below; a damping of 1 or more
    // is treated as 0.999.
    const double zeta = std::clamp(damping, 0.0, 0.999);
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    const double decay = std::exp(-zeta * omega * seconds);
    return 1 - decay * (std::cos(omegaD * seconds) + zeta * omega / omegaD * std::sin(omegaD * seconds));
}

Onboarding::Hop Onboarding::hop(double seconds)
{
    Hop result;
    const double e = seconds - 1;
    if (e <= 0)
        return result;
    // After one second at rest the motion repeats every 2.2 s, with the jump in the first 0.55 s:
    // at 1.275 s, c is 0.275 and the hop is at its peak of 1.
    const double c = std::fmod(e, 2.2);
    if (c < 0.55)
        result.hop = std::sin(std::numbers::pi * c / 0.55);
    // The squash grows during take-off, is 0 in the air, and starts again from 1 on landing: c =
    // 0.625 gives 0.5.
    if (c < 0.12)
        result.squash = c / 0.12;
    else if (c > 0.55 && c < 0.7)
        result.squash = 1 - (c - 0.55) / 0.15;
    const auto cycle = static_cast<long long>(e / 2.2);
    // The tilt switches side with each cycle: +5 from 1 s, −5 from 3.2 s.
    result.tilt = cycle % 2 == 0 ? 5 : -5;
    return result;
}

QVariantMap Onboarding::hopAt(double seconds)
{
    const Hop h = hop(seconds);
    return {{QStringLiteral("hop"), h.hop}, {QStringLiteral("squash"), h.squash}, {QStringLiteral("tilt"), h.tilt}};
}
