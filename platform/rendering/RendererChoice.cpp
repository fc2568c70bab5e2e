#include "rendering/RendererChoice.h"

#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <memory>

namespace {

RendererChoice::Outcome &state()
{
    static RendererChoice::Outcome outcome;
    return outcome;
}

QByteArray overrideValue()
{
    return qgetenv("ORBEL_RENDERER");
}

// The renderer string of the platform's OpenGL, or none. Qt made a context to share with web views
// when the application object was made (the application asks for one); otherwise a context is made
// for the question and dropped again.
std::optional<QString> askOpenGL()
{
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    std::unique_ptr<QOpenGLContext> own;
    if (!context || !context->isValid()) {
        own = std::make_unique<QOpenGLContext>();
        if (!own->create())
            return std::nullopt;
        context = own.get();
    }
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return std::nullopt;
    const auto *text = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    const QString renderer = text ? QString::fromLatin1(text) : QString();
    context->doneCurrent();
    if (renderer.isEmpty())
        return std::nullopt;
    return renderer;
}

void apply(RendererChoice::Renderer renderer)
{
    if (renderer == RendererChoice::Renderer::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    else
        // Qt's own scene graph with its default graphics API, whatever QT_QUICK_BACKEND says.
        QQuickWindow::setSceneGraphBackend(QStringLiteral("rhi"));
}

} // namespace

namespace RendererChoice {

std::optional<Renderer> overrideFrom(const QByteArray &value)
{
    const QByteArray word = value.trimmed().toLower();
    if (word == "software")
        return Renderer::Software;
    if (word == "hardware")
        return Renderer::Hardware;
    return std::nullopt;
}

bool isSoftwareRasteriser(const QString &glRenderer)
{
    // Mesa's rasterisers name themselves: "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", and the
    // classic swrast's "Software Rasterizer" (a GPU driver's string may name LLVM too: "AMD Radeon
    // … (navi23, LLVM 15.0.6, …)").
    const QString text = glRenderer.toLower();
    for (const char *word : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

Renderer decide(const QByteArray &overrideValue, const std::optional<QString> &glRenderer)
{
    if (const auto forced = overrideFrom(overrideValue))
        return *forced;
    if (!glRenderer || glRenderer->trimmed().isEmpty() || isSoftwareRasteriser(*glRenderer))
        return Renderer::Software;
    return Renderer::Hardware;
}

void prepareBeforeApplication()
{
    if (const auto forced = overrideFrom(overrideValue()))
        apply(*forced);
}

Renderer choose()
{
    Outcome &outcome = state();
    if (outcome.chosen)
        return outcome.renderer;
    const QByteArray value = overrideValue();
    std::optional<QString> glRenderer;
    if (!overrideFrom(value)) {
        if (!value.trimmed().isEmpty())
            qCritical("ORBEL_RENDERER=%s is neither \"software\" nor \"hardware\": the renderer follows the "
                      "OpenGL implementation",
                      value.constData());
        QElapsedTimer timer;
        timer.start();
        glRenderer = askOpenGL();
        outcome.probeMs = double(timer.nsecsElapsed()) / 1e6;
        outcome.probed = true;
        outcome.glRenderer = glRenderer.value_or(QString());
    }
    outcome.renderer = decide(value, glRenderer);
    outcome.chosen = true;
    apply(outcome.renderer);
    return outcome.renderer;
}

Outcome outcome()
{
    return state();
}

QByteArray name(Renderer renderer)
{
    return renderer == Renderer::Software ? QByteArrayLiteral("software") : QByteArrayLiteral("hardware");
}

} // namespace RendererChoice
