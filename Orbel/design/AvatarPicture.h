#pragma once

#include "design/SvgShapes.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QSvgRenderer;

// One picture of the generated avatar, from the SVG text its script returned: drawn by SvgShapes
// when the text holds only what they read (the shipped script's pictures), by Qt SVG otherwise.
class AvatarPicture
{
public:
    explicit AvatarPicture(const QString &svg);
    ~AvatarPicture();

    bool isValid() const;
    // The picture's own size: its view box.
    QSizeF size() const;
    // Draws the picture into `target`, the device's whole rectangle when empty.
    void render(QPainter *painter, const QRectF &target = {}) const;
    // Null when Qt SVG draws the picture.
    const SvgShapes *shapes() const { return m_shapes ? &*m_shapes : nullptr; }
    // The SVG text the shapes were read from.
    const QString &text() const { return m_text; }

private:
    QString m_text;
    std::optional<SvgShapes> m_shapes;
    std::unique_ptr<QSvgRenderer> m_svg;
};
