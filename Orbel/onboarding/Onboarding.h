#pragma once

#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The rules of the first-run screens as plain functions (the first name's trim, and timing and
// paths as functions of time and size), so the views stay thin and every curve can be checked
// without a window. QML reaches them as the singleton Onboarding.
class Onboarding : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // A title of more letters than this is written as one wrapping text instead of a row.
    static constexpr int letterRowLimit = 22;

    static Onboarding *create(QQmlEngine *, QJSEngine *);

    // The first name as it is saved: without the spaces (any Unicode space) and tabs at its
    // ends; line breaks stay.
    Q_INVOKABLE static QString trimmedName(const QString &name);

    // When a part of a step starts gliding in, in seconds after the step shows.
    Q_INVOKABLE static double revealDelay(double index) { return index * 0.26 + 0.25; }

    // The user-perceived characters of `text`, in order.
    Q_INVOKABLE static QStringList letters(const QString &text);
    // How far letter `index` has come (0…1), `seconds` after its title's delay ran out.
    Q_INVOKABLE static double letterProgress(double seconds, int index, bool reduceMotion);
    // The eased progress of a letter of the moving row: 1 − (1 − p)³.
    Q_INVOKABLE static double letterEase(double progress);

    // The badge's tick and its corners, in the units of a 24-point box.
    static QList<QPointF> tickPoints();
    // A polyline given in `box` units, scaled to a shape `width` wide (the height is not read);
    // fewer than two points draw nothing.
    static QPainterPath tickPath(const QList<QPointF> &points, double box, double width);
    // The same for QML: `points` is a list of points; the answer the corners to draw.
    Q_INVOKABLE static QVariantList polyline(const QVariantList &points, double box, double width);
    Q_INVOKABLE static QVariantList badgeTick();
    Q_INVOKABLE static double tickStrokeWidth(double badgeSize) { return badgeSize * 2.6 / 24.0; }

    // The counters' eased count-up: from `from` to `to` over 0.8 s, `seconds` after it started.
    Q_INVOKABLE static double countUpValue(double from, double to, double seconds);
    // Halves away from zero, as the counters round.
    static qint64 roundHalfAway(double value);

    // The hand-drawn arrow of the skip hint in a rectangle of `size`, and the part of it from its
    // tail up to `fraction` of its length, as polylines.
    static QPainterPath loopArrow(QSizeF size);
    static QList<QPolygonF> trimmed(const QPainterPath &path, double fraction);

    // A spring let go from 0 towards 1, `seconds` after its start: `response` is its period in
    // seconds and `damping` the fraction of critical damping (below 1 it overshoots).
    Q_INVOKABLE static double spring(double seconds, double response, double damping);

    // The ready step's avatar, `seconds` after the step came on screen.
    struct Hop
    {
        double hop = 0;      // 0…1: the height of the jump, as a fraction of 26 points
        double squash = 0;   // 0…1
        double tilt = 0;     // degrees, +5 or −5
    };
    static Hop hop(double seconds);
    Q_INVOKABLE static QVariantMap hopAt(double seconds);
};
