#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Which of Qt Quick's renderers draws the program's windows, chosen once at start, before the first
// window is made.
//
// Qt's hardware path renders the whole window again for every frame, through OpenGL. With a GPU that
// is a few textured quads; with a software rasteriser standing in for one (Mesa's llvmpipe, softpipe
// or swrast: virtual machines, remote desktops, a machine without a working driver) it costs the
// processor a frame of the whole window each time anything moves. Qt Quick's software scene graph
// repaints only the areas that changed. So the software scene graph is chosen when OpenGL is a
// software rasteriser or there is none, the hardware path otherwise.
//
// ORBEL_RENDERER=software or ORBEL_RENDERER=hardware overrides the choice (any case; any other value
// is reported and ignored).
//
// OpenGL is asked in a child process (orbel-renderer-probe, beside the program), started before the
// application object and answering while the program sets itself up: a program that ends up on the
// software scene graph never loads the OpenGL implementation (for Mesa's llvmpipe, tens of megabytes
// of compiler and rasteriser). Without the probe program it is asked in this process. On a machine
// with no graphics device at all (no DRM node, no NVIDIA device) OpenGL is not asked: it could only
// be a software rasteriser.
namespace RendererChoice {

enum class Renderer { Software, Hardware };

// The override the environment's value asks for: none when it is empty or not a renderer's name.
std::optional<Renderer> overrideFrom(const QByteArray &value);

// Whether an OpenGL renderer string names a software rasteriser.
bool isSoftwareRasteriser(const QString &glRenderer);

// The choice for the value of ORBEL_RENDERER and the OpenGL implementation's renderer string (none
// when the platform offers no OpenGL, or no context could be made current).
Renderer decide(const QByteArray &overrideValue, const std::optional<QString> &glRenderer);

// Before the application object exists: an override is applied at once; otherwise the probe starts.
void prepareBeforeApplication();

// Before the application object exists, for a program that shows web views: on the hardware path
// they render through OpenGL contexts shared with the windows', which Qt makes when asked before the
// application object (an override chose the hardware path) or choose() makes when it picks it.
void shareOpenGLContexts();

// After the application object exists and before the first window: takes the probe's answer (or
// asks OpenGL here) unless an override decided, and sets Qt Quick's graphics API accordingly. Runs
// once; later calls answer the first choice.
Renderer choose();

struct Outcome
{
    Renderer renderer = Renderer::Hardware;
    bool chosen = false;
    // What OpenGL reported, when it was asked (empty otherwise, or when there was none).
    QString glRenderer;
    bool probed = false;
    // How long asking OpenGL took, from the probe's start to its answer, and how much of that
    // choose() waited for, in milliseconds (0 when OpenGL was not asked).
    double probeMs = 0;
    double waitedMs = 0;
};

// The outcome of choose() (`chosen` false before it ran).
Outcome outcome();

QByteArray name(Renderer renderer);

} // namespace RendererChoice
