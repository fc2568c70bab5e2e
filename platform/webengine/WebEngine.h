#pragma once

#include <QByteArray>
#include <QString>

class WebEngineModule;

// Qt WebEngine, loaded on first need (see WebEngineModule.h). The start of the program never
// touches it: call ensureReady() before the first web view or web profile is made, in C++ or,
// through App.ensureWebEngine(), before a QML Loader brings in a view that imports QtWebEngine.
namespace WebEngine {

// Before the application object exists: the little Qt needs for web views made later in the same
// process. On Qt's hardware path that is OpenGL contexts shared with the web engine (asked of
// RendererChoice, which makes them once it has chosen that path); under the software scene graph
// nothing. Loads nothing.
void prepareBeforeApplication();

// A URL scheme whose navigations the web sign-in must see ("pova"). Recorded here and registered
// with the web engine as soon as it is loaded, before it makes any profile.
void registerScheme(const QByteArray &scheme);

// Loads Qt WebEngine and readies it; true when it is (at once after the first time). On the GUI
// thread, after the application object exists; on the hardware path, false without
// prepareBeforeApplication().
bool ensureReady();

// Whether Qt WebEngine has been loaded in this process.
bool isLoaded();

// The loaded module, or null before ensureReady() succeeded.
WebEngineModule *module();

// Why the last ensureReady() failed, for a message in the log.
QString loadError();

} // namespace WebEngine
