#pragma once

// What the application asks of Qt WebEngine. Qt WebEngine is a library of well over a hundred
// megabytes: linked into the program, it is mapped and relocated at every start and adds tens of
// megabytes of resident memory, while most runs never show a web page. So everything that needs it
// lives in a library of its own (orbel-webengine, built from platform/webengine-module/), loaded
// by WebEngine::ensureReady() the first time a web view is needed.
//
// This header is all the two sides share: plain C++ and Qt types, no Qt WebEngine ones, no moc.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QQuickWindow;

// One in-app sign-in window with its own off-the-record profile.
class WebAuthWindow
{
public:
    virtual ~WebAuthWindow() = default;
    virtual QQuickWindow *window() const = 0;
    // Hides the window and lets it go; the profile stays until this object is destroyed.
    virtual void close() = 0;
};

class WebEngineModule
{
public:
    struct AuthHooks {
        // A navigation or request reached the callback scheme (possibly more than once).
        std::function<void(const QUrl &)> reachedCallback;
        // The user closed the window.
        std::function<void()> closed;
    };

    virtual ~WebEngineModule() = default;
    // URL schemes whose navigations must reach the application. Takes effect only before the
    // first profile exists, which is why the module registers them as soon as it is loaded.
    virtual void registerSchemes(const QList<QByteArray> &schemes) = 0;
    // Opens a window on `url`, or, when `html` is given, on that page as if it came from `url`
    // (its origin, and the base of its relative addresses). Navigations to `callbackScheme` are
    // stopped and reported; a window the page opens (a sign-in popup) shows over it. Null when the
    // window could not be made.
    virtual std::unique_ptr<WebAuthWindow> openAuthWindow(const QUrl &url, const QString &html,
                                                          const QString &callbackScheme, const QString &title,
                                                          AuthHooks hooks) = 0;
};

// The module's one exported function, looked up by name.
extern "C" {
using OrbelWebEngineModuleEntry = WebEngineModule *(*)();
}
#define ORBEL_WEBENGINE_MODULE_ENTRY "orbelWebEngineModule"
