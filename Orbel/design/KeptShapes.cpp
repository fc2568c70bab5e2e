/*
 * Draws a picture in two parts: the leading shapes from a kept image, then the rest directly. The
 * kept image is rebuilt from the text shared with the previous picture, so the first call has
 * nothing to compare with and draws every shape itself.
 */
#include "design/KeptShapes.h"

#include "design/SvgShapes.h"

#include <QPaintDevice>
#include <QPainter>

void KeptShapes::draw(QPainter *painter, const SvgShapes &shapes, QStringView text, const QRectF &target)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The count is checked before endOf() uses it as an index. The last test makes sure that the
    // kept text still ends where a shape ends.
    const bool stillKept = m_count > 0 && m_count <= shapes.count() && target == m_target
                           && m_image.devicePixelRatio() == ratio && text.startsWith(m_text)
                           && shapes.endOf(m_count - 1) == m_text.size();
    if (!stillKept) {
        m_count = 0;
        m_image = QImage();
        m_text.clear();
        // The shapes this picture shares with the one before, whole.
        qsizetype same = 0;
        const qsizetype both = std::min(text.size(), m_previous.size());
        while (same < both && text[same] == m_previous[same])
            ++same;
        int count = 0;
        // Only shapes that end within the shared text count; one that the difference falls in is
        // drawn afresh.
        while (count < shapes.count() && shapes.endOf(count) <= same)
            ++count;
        const QSize pixels = (target.size() * ratio).toSize();
        if (count > 0 && !pixels.isEmpty()) {
            m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_image.setDevicePixelRatio(ratio);
            m_image.fill(Qt::transparent);
            QPainter kept(&m_image);
            kept.setRenderHints(painter->renderHints());
            shapes.draw(&kept, QRectF(QPointF(0, 0), target.size()), 0, count);
            kept.end();
            m_count = count;
            m_text = text.left(shapes.endOf(count - 1)).toString();
            m_target = target;
        }
    }
    // Stored on every call, even when the kept image is reused, so a rebuild compares with the
    // picture just before.
    m_previous = text.toString();
    if (m_count > 0)
        painter->drawImage(target.topLeft(), m_image);
    shapes.draw(painter, target, m_count);
}
