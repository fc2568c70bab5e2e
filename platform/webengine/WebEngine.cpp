#include "webengine/WebEngine.h"

#include "webengine/WebEngineModule.h"

#include "rendering/RendererChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLoggingCategory>
#include <QList>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>

namespace {

struct State {
    QList<QByteArray> schemes;
    WebEngineModule *module = nullptr;
    QString error;
};

State &state()
{
    static State s;
    return s;
}

// Next to the program first (an installed or copied build), then where the build put it.
QStringList candidates()
{
    QStringList paths;
    const QString file = QStringLiteral(ORBEL_WEBENGINE_MODULE_FILE);
    if (QCoreApplication::instance())
        paths << QDir(QCoreApplication::applicationDirPath()).filePath(file);
    paths << QDir(QStringLiteral(ORBEL_WEBENGINE_MODULE_DIR)).filePath(file);
    return paths;
}

// Qt Quick's software scene graph was chosen (see RendererChoice.h).
bool softwareSceneGraph()
{
    return QQuickWindow::sceneGraphBackend() == QLatin1String("software");
}

QLoggingCategory::CategoryFilter earlierFilter = nullptr;

// Qt WebEngine 6.4 under Qt Quick's software scene graph finds no OpenGL context to share and
// composites its pages in software. As it starts it describes its OpenGL set-up in its
// "qt.webenginecontext" log category, reading the shared OpenGL context without asking whether
// there is one, and crashes: that record stays off.
void prepareForSoftwareSceneGraph()
{
    earlierFilter = QLoggingCategory::installFilter([](QLoggingCategory *category) {
        if (earlierFilter)
            earlierFilter(category);
        if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0)
            category->setEnabled(QtInfoMsg, false);
    });
}

} // namespace

namespace WebEngine {

void prepareBeforeApplication()
{
    // On Qt's hardware path web views render through OpenGL contexts shared with the windows'.
    // Under Qt Quick's software scene graph the web engine composites its pages in software (it
    // turns its own use of the GPU off) and asks nothing of OpenGL.
    RendererChoice::shareOpenGLContexts();
}

void registerScheme(const QByteArray &scheme)
{
    State &s = state();
    if (s.schemes.contains(scheme))
        return;
    s.schemes.append(scheme);
    if (s.module)
        s.module->registerSchemes({scheme});
}

bool ensureReady()
{
    State &s = state();
    if (s.module)
        return true;
    // On the hardware path, without the shared contexts asked for before the application object,
    // the web engine crashes as its first view renders: such a process (a test of views alone,
    // say) shows no web page rather than going down.
    if (!softwareSceneGraph() && !QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        s.error = QStringLiteral("web views were not prepared for before the application object was made");
        return false;
    }
    if (softwareSceneGraph())
        prepareForSoftwareSceneGraph();
    QStringList errors;
    for (const QString &path : candidates()) {
        if (!QFile::exists(path))
            continue;
        QLibrary library(path);
        // Kept loaded for the rest of the process: its objects are in use until the end.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        const auto entry = reinterpret_cast<OrbelWebEngineModuleEntry>(library.resolve(ORBEL_WEBENGINE_MODULE_ENTRY));
        if (!entry) {
            errors << library.errorString();
            continue;
        }
        s.module = entry();
        if (s.module) {
            s.module->registerSchemes(s.schemes);
            s.error.clear();
            return true;
        }
    }
    s.error = errors.isEmpty() ? QStringLiteral("the web engine module was not found") : errors.join(QLatin1String("; "));
    return false;
}

bool isLoaded()
{
    return state().module != nullptr;
}

WebEngineModule *module()
{
    return state().module;
}

QString loadError()
{
    return state().error;
}

} // namespace WebEngine
