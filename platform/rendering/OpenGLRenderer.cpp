/*
 * Makes a context current on an offscreen surface, copies its GL_RENDERER string and releases the
 * context; a step that fails gives std::nullopt.
 */
#include "rendering/OpenGLRenderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <memory>

std::optional<QString> openGLRenderer()
{
    // A context made for the question and dropped again (Qt's shared one when it exists).
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    std::unique_ptr<QOpenGLContext> own;
    if (!context || !context->isValid()) {
        own = std::make_unique<QOpenGLContext>();
        if (!own->create())
            return std::nullopt;
        context = own.get();
    }
    QOffscreenSurface surface;
    // A context can only be made current on a surface of a compatible format, so the surface takes
    // the context's own.
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return std::nullopt;
    // The text belongs to OpenGL, so it is copied before the context is released.
    const auto *text = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    const QString renderer = text ? QString::fromLatin1(text).trimmed() : QString();
    context->doneCurrent();
    if (renderer.isEmpty())
        return std::nullopt;
    return renderer;
}
