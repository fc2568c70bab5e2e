/*
 * Animates a burst of coloured pieces whose random traits are drawn once, when the item is built.
 * Setting a start time, entering a window or changing visibility runs follow(), which hooks the
 * item to the window's frames while the shower lasts. Each frame asks for a repaint, and paint()
 * turns the clock into seconds since the burst and places the pieces from that one number. The
 * clock is a process-wide slot, so a test clock applies to all items at once.
 */
#include "onboarding/Confetti.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

// An empty function here means the system clock; the function-local static is built on first use.
std::function<double()> &testClock()
{
    static std::function<double()> now;
    return now;
}

double nowMs()
{
    return testClock() ? testClock()() : double(QDateTime::currentMSecsSinceEpoch());
}

// A uniform draw over the closed range [low, high]: both ends can come out.
double closedUniform(QRandomGenerator &random, double low, double high)
{
    // The step runs from 0 to 2^53 − 1 and is divided by that same maximum, so the factor reaches
    // exactly 0 and exactly 1.
    const quint64 step = random.generate64() >> 11;   // 53 bits
    return low + (high - low) * double(step) / double((quint64(1) << 53) - 1);
}

} // namespace

const QList<QColor> &Confetti::palette()
{
    static const QList<QColor> colors{QColor(0xF9, 0x73, 0x16), QColor(0xEC, 0x48, 0x99), QColor(0x8B, 0x5C, 0xF6),
                                      QColor(0x22, 0xC5, 0x5E), QColor(0x3B, 0x82, 0xF6), QColor(0xFA, 0xCC, 0x15)};
    return colors;
}

Confetti::Piece Confetti::makePiece(QRandomGenerator &random)
{
    Piece piece;
    piece.vx = closedUniform(random, -190, 190);
    // y grows downwards, so a negative speed throws the piece up. At −560 it peaks after 560 / 720
    // ≈ 0.78 s, about 218 units above the origin.
    piece.vy = closedUniform(random, -560, -260);
    piece.size = closedUniform(random, 6, 11);
    piece.spin = closedUniform(random, -9, 9);
    // The bound must match the palette's six colours: a shorter palette would be indexed past its
    // end.
    piece.color = palette().at(int(random.bounded(6)));
    piece.round = random.bounded(2) == 1;
    return piece;
}

QList<Confetti::Piece> Confetti::makePieces(QRandomGenerator &random)
{
    QList<Piece> pieces;
    pieces.reserve(pieceCount);
    for (int i = 0; i < pieceCount; ++i)
        pieces.append(makePiece(random));
    return pieces;
}

double Confetti::opacityAt(double t)
{
    // Full until t = 2.9, then 0.5 at t = 3.35; past 3.8 it would turn negative, which paint()
    // avoids by asking showing() first.
    return std::min((showerLength - t) / fadeLength, 1.0);
}

Confetti::Placement Confetti::place(const Piece &piece, double t, QSizeF area)
{
    const QPointF origin(0.5 * area.width(), 0.36 * area.height());
    return {origin + QPointF(piece.vx * t, piece.vy * t + 360 * t * t), piece.spin * t, opacityAt(t)};
}

QRectF Confetti::shapeRect(const Piece &piece)
{
    const double s = piece.size;
    return QRectF(-s / 2, -s / 3, s, piece.round ? s : 0.6 * s);
}

Confetti::Confetti(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_pieces(makePieces(*QRandomGenerator::global()))
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAntialiasing(true);
}

void Confetti::setClockForTesting(std::function<double()> now)
{
    testClock() = std::move(now);
}

void Confetti::setStart(double start)
{
    if (m_start == start)
        return;
    m_start = start;
    emit startChanged();
    // follow() reads m_start, so it comes after the assignment. The update() after it repaints
    // even when follow() finds the shower already over.
    follow();
    update();
}

double Confetti::secondsSinceBurst() const
{
    return (nowMs() - m_start) / 1000.0 - burstDelay;
}

void Confetti::follow()
{
    // Redraw on every frame of the window until the shower is over; then stay idle.
    QObject::disconnect(m_frames);
    // The old connection is gone by now, so a repeated call or a new window never leaves two
    // running.
    QQuickWindow *shown = window();
    if (!shown || !isVisible() || secondsSinceBurst() >= showerLength)
        return;
    m_frames = connect(shown, &QQuickWindow::afterAnimating, this, [this] {
        update();
        // update() comes before this check, so a last repaint past the end clears the pieces.
        if (secondsSinceBurst() >= showerLength + 0.1)
            QObject::disconnect(m_frames);
    });
    // afterAnimating comes with a frame, so an idle window needs this push to start.
    shown->update();
}

void Confetti::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        follow();
}

void Confetti::paint(QPainter *painter)
{
    const double t = secondsSinceBurst();
    if (!showing(t))
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QSizeF area(width(), height());
    for (const Piece &piece : m_pieces) {
        const Placement placement = place(piece, t, area);
        painter->save();
        painter->setOpacity(placement.opacity);
        painter->translate(placement.at);
        // QPainter turns in degrees, and translating first makes the piece turn about its own
        // position.
        painter->rotate(placement.angle * 180.0 / std::numbers::pi);
        painter->setBrush(piece.color);
        const QRectF rect = shapeRect(piece);
        if (piece.round)
            painter->drawEllipse(rect);
        else
            painter->drawRoundedRect(rect, 1.5, 1.5);
        painter->restore();
    }
}
