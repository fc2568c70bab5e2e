#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringView>

class QPainter;
class SvgShapes;

// Draws the pictures of a moving avatar one after another, keeping the shapes each picture begins
// with that the one before began with too: the avatar's background disc, the largest of its
// shapes, stays the same from frame to frame. Those are drawn once into an image and copied from
// it at each frame, until a picture begins otherwise or the target changes.
class KeptShapes
{
public:
    // Draws `shapes`, read from `text`, into `target`, as SvgShapes::draw() would.
    void draw(QPainter *painter, const SvgShapes &shapes, QStringView text, const QRectF &target);
    // How many shapes the last picture drawn took from the kept image.
    int keptCount() const { return m_count; }

private:
    QString m_previous;   // the text of the picture drawn before
    QImage m_image;
    QString m_text;       // the text up to the end of the kept shapes
    int m_count = 0;
    QRectF m_target;
};
