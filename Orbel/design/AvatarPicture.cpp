/*
 * Tries SvgShapes first and creates a Qt SVG renderer only when that reading fails, so one of the
 * two serves every later call.
 */
#include "design/AvatarPicture.h"

#include <QPainter>
#include <QSvgRenderer>

AvatarPicture::AvatarPicture(const QString &svg)
    : m_shapes(SvgShapes::read(svg))
{
    if (m_shapes)
        m_text = svg;
    else
        m_svg = std::make_unique<QSvgRenderer>(svg.toUtf8());
}

// Defined here, where QSvgRenderer is a complete type, as its unique_ptr needs.
AvatarPicture::~AvatarPicture() = default;

bool AvatarPicture::isValid() const
{
    return m_shapes || (m_svg && m_svg->isValid());
}

QSizeF AvatarPicture::size() const
{
    if (m_shapes)
        return m_shapes->viewBox().size();
    if (!m_svg)
        return {};
    const QSizeF own = m_svg->defaultSize();
    // Falls back to the view box when the default size is empty.
    return own.isEmpty() ? m_svg->viewBoxF().size() : own;
}

void AvatarPicture::render(QPainter *painter, const QRectF &target) const
{
    if (m_shapes)
        m_shapes->draw(painter, target);
    else if (m_svg)
        target.isEmpty() ? m_svg->render(painter) : m_svg->render(painter, target);
}
