#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRandomGenerator>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The ready step's one-shot confetti shower: 0.9 s after `start`, 54 pieces are thrown up from a
// point a little above the middle, fall under a constant gravity while they turn, and fade over
// the last 0.9 s of the shower's 3.8 s. Every position is a closed-form function of the time, so
// a frame keeps no state; the item redraws each frame only while the shower is on. It takes no
// clicks.
class Confetti : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // Milliseconds since the epoch, as Date.now() gives them.
    Q_PROPERTY(double start READ start WRITE setStart NOTIFY startChanged)

public:
    static constexpr int pieceCount = 54;
    static constexpr double burstDelay = 0.9;
    static constexpr double showerLength = 3.8;
    static constexpr double fadeLength = 0.9;

    struct Piece
    {
        double vx = 0;
        double vy = 0;
        double size = 0;
        double spin = 0;
        QColor color;
        bool round = false;
    };
    // Where a piece is drawn: its position, its turn in radians and the shower's opacity.
    struct Placement
    {
        QPointF at;
        double angle = 0;
        double opacity = 0;
    };

    static const QList<QColor> &palette();
    static Piece makePiece(QRandomGenerator &random);
    static QList<Piece> makePieces(QRandomGenerator &random);
    // Nothing is drawn at or before the burst (t ≤ 0) and from the end of the shower on.
    static bool showing(double t) { return t > 0 && t < showerLength; }
    static double opacityAt(double t);
    // `t` seconds after the burst, in an area of `area`.
    static Placement place(const Piece &piece, double t, QSizeF area);
    // The piece's shape around its position, before the turn.
    static QRectF shapeRect(const Piece &piece);

    explicit Confetti(QQuickItem *parent = nullptr);

    double start() const { return m_start; }
    void setStart(double start);
    const QList<Piece> &pieces() const { return m_pieces; }

    // Tests: pieces from a fixed seed and a clock of their own (milliseconds since the epoch).
    void setPiecesForTesting(QList<Piece> pieces) { m_pieces = std::move(pieces); }
    static void setClockForTesting(std::function<double()> now);

    void paint(QPainter *painter) override;

signals:
    void startChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    double secondsSinceBurst() const;
    void follow();

    double m_start = 0;
    QList<Piece> m_pieces;
    QMetaObject::Connection m_frames;
};
