#include "rendering/RendererChoice.h"

#include "rendering/OpenGLRenderer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSurfaceFormat>
#include <QThreadPool>

#include <cerrno>
#include <climits>
#include <csignal>
#include <memory>
#include <string>

#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// Qt's own: the context that OpenGL contexts share with when the application asks for sharing
// (Qt WebEngine makes it this way too when it is readied late).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

// How long the probe may take before the software scene graph is chosen without its answer (an
// OpenGL implementation that hangs would hang the hardware path too).
constexpr int probeTimeoutMs = 8000;

struct State
{
    RendererChoice::Outcome outcome;
    bool shareContexts = false;
    pid_t probe = -1;
    int probeOutput = -1;
    QElapsedTimer sinceProbe;
};

State &state()
{
    static State s;
    return s;
}

QByteArray overrideValue()
{
    return qgetenv("ORBEL_RENDERER");
}

// Whether the machine shows any graphics device a GPU driver could drive: a DRM node (Mesa's and
// most drivers') or NVIDIA's own. Without one, OpenGL can only be a software rasteriser, so there is
// nothing to ask it and the choice costs the start nothing.
bool hasGraphicsDevice()
{
    for (const char *pattern : {"/dev/dri/renderD*", "/dev/dri/card*", "/dev/nvidia[0-9]*"}) {
        glob_t found{};
        const bool any = glob(pattern, GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
        globfree(&found);
        if (any)
            return true;
    }
    return false;
}

// The probe program: beside this program first (an installed or copied build), then where the
// build put it.
std::string probeProgram()
{
    const char *const name = "orbel-renderer-probe";
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string beside(self, size_t(length));
        beside = beside.substr(0, beside.rfind('/') + 1) + name;
        if (access(beside.c_str(), X_OK) == 0)
            return beside;
    }
    const std::string built = std::string(ORBEL_RENDERER_PROBE_DIR) + '/' + name;
    return access(built.c_str(), X_OK) == 0 ? built : std::string();
}

// Starts the probe with its output on a pipe; false when it cannot run.
bool startProbe()
{
    State &s = state();
    const std::string program = probeProgram();
    int pipeEnds[2];
    if (program.empty() || pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char *const argv[] = {const_cast<char *>(program.c_str()), nullptr};
    pid_t child = -1;
    const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (failed) {
        close(pipeEnds[0]);
        return false;
    }
    s.probe = child;
    s.probeOutput = pipeEnds[0];
    s.sinceProbe.start();
    return true;
}

// The probe's answer: the renderer string, or none (no OpenGL, no answer in time). Nothing at all
// when it was not running.
std::optional<std::optional<QString>> probeAnswer()
{
    State &s = state();
    if (s.probe < 0)
        return std::nullopt;
    QByteArray text;
    bool complete = false;
    while (!complete) {
        const qint64 left = probeTimeoutMs - s.sinceProbe.elapsed();
        pollfd readable{s.probeOutput, POLLIN, 0};
        const int ready = left > 0 ? poll(&readable, 1, int(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[512];
        const ssize_t n = read(s.probeOutput, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            complete = true;   // the probe closed its output: it has said all it will
        else
            text.append(buffer, n);
    }
    close(s.probeOutput);
    if (!complete)
        kill(s.probe, SIGKILL);
    int status = 0;
    while (waitpid(s.probe, &status, 0) < 0 && errno == EINTR) {
    }
    s.probe = -1;
    s.outcome.probeMs = double(s.sinceProbe.nsecsElapsed()) / 1e6;
    const QString renderer = QString::fromUtf8(text).trimmed();
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || renderer.isEmpty())
        return std::optional<QString>();
    return std::optional<QString>(renderer);
}

void apply(RendererChoice::Renderer renderer)
{
    // Text as the software scene graph draws it, whichever renderer draws the window: glyphs
    // rasterised by the font engine (Qt's distance-field text, the hardware path's default, differs
    // from it in weight and edges), so a view looks the same on every machine.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    if (renderer == RendererChoice::Renderer::Software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // Every frame is then painted on the GUI thread by the raster engine, which cuts each
        // large fill into pieces for Qt's global thread pool and waits for them. Spread over
        // every core, the hand-overs cost more processor time than they save: one pooled thread
        // paints the same pixels for about a quarter less while a record turns.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        return;
    }
    // Qt's own scene graph, whatever QT_QUICK_BACKEND says; when web views share its contexts,
    // through a graphics API they render with.
    QQuickWindow::setSceneGraphBackend(QStringLiteral("rhi"));
    const auto api = QQuickWindow::graphicsApi();
    if (state().shareContexts && api != QSGRendererInterface::OpenGLRhi && api != QSGRendererInterface::Vulkan)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
}

// The shared context Qt makes with the application object when it is asked before; made here when
// the hardware path was chosen after the application object.
void makeSharedContext()
{
    if (!QOpenGLContext::globalShareContext()) {
        auto *context = new QOpenGLContext;   // lives as long as the process, as Qt's own would
        context->setFormat(QSurfaceFormat::defaultFormat());
        if (context->create())
            qt_gl_set_global_share_context(context);
        else
            delete context;
    }
    // Qt warns that the attribute belongs before the application object; what it governs, the
    // windows' contexts sharing with this one, is read when the first window is exposed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
    // Under the software scene graph a window is painted into an image that X reads. With X's
    // shared memory, Qt has to wait for an answer from the X server before it paints an area it
    // sent at the previous frame again: a round trip at every frame of the avatar or of a turning
    // record. The small areas these frames repaint cost both programs less sent over the
    // connection (bench/turntable.sh while playing: 14 % less for Orbel, and less for the X
    // server). Windows on the hardware path paint no such image, so nothing changes there.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    if (const auto forced = overrideFrom(overrideValue()))
        apply(*forced);
    else if (state().probe < 0 && hasGraphicsDevice())
        startProbe();
}

void shareOpenGLContexts()
{
    State &s = state();
    s.shareContexts = true;
    const auto forced = overrideFrom(overrideValue());
    if (forced && *forced == Renderer::Hardware) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        apply(Renderer::Hardware);
    }
}

Renderer choose()
{
    State &s = state();
    Outcome &outcome = s.outcome;
    if (outcome.chosen)
        return outcome.renderer;
    const QByteArray value = overrideValue();
    std::optional<QString> glRenderer;
    if (!overrideFrom(value)) {
        if (!value.trimmed().isEmpty())
            qCritical("ORBEL_RENDERER=%s is neither \"software\" nor \"hardware\": the renderer follows the "
                      "OpenGL implementation",
                      value.constData());
        if (s.probe >= 0 || hasGraphicsDevice()) {
            QElapsedTimer waited;
            waited.start();
            if (const auto answer = probeAnswer()) {
                glRenderer = *answer;
            } else {
                glRenderer = openGLRenderer();
                outcome.probeMs = double(waited.nsecsElapsed()) / 1e6;
            }
            outcome.waitedMs = double(waited.nsecsElapsed()) / 1e6;
            outcome.probed = true;
            outcome.glRenderer = glRenderer.value_or(QString());
        }
    }
    outcome.renderer = decide(value, glRenderer);
    outcome.chosen = true;
    apply(outcome.renderer);
    if (outcome.renderer == Renderer::Hardware && s.shareContexts && !overrideFrom(value))
        makeSharedContext();
    return outcome.renderer;
}

Outcome outcome()
{
    return state().outcome;
}

QByteArray name(Renderer renderer)
{
    return renderer == Renderer::Software ? QByteArrayLiteral("software") : QByteArrayLiteral("hardware");
}

} // namespace RendererChoice
