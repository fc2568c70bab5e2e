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

class QColor;
class QQmlWebChannel;
class QQuickItem;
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

// The listening room's web view, made inside an item of the application's own window, with an
// in-memory profile of its own that goes with it.
class RoomPage
{
public:
    // Destroys the view (when its item tree has not already) and then its profile.
    virtual ~RoomPage() = default;
    // The web view, filling the item it was made in; null once that item has gone.
    virtual QQuickItem *view() const = 0;
};

class WebEngineModule
{
public:
    struct RoomHooks {
        // Whether the main frame may go to this address; any other main-frame navigation is
        // stopped before it loads.
        std::function<bool(const QUrl &)> mayShow;
        // A main-frame navigation was stopped; `linkClicked` when the page announced it as a link
        // that was followed.
        std::function<void(const QUrl &, bool linkClicked)> refused;
        // A new document started loading in the main frame.
        std::function<void()> loadStarted;
    };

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
    // Makes the room's web view filling `container`, with `channel` as its web channel and
    // `mainFrameScript` run in the main frame (only) as each document is created. It loads
    // nothing. New windows, downloads, permission and full-screen requests of the page are
    // refused. Null when the view could not be made.
    virtual std::unique_ptr<RoomPage> openRoomPage(QQuickItem *container, QQmlWebChannel *channel,
                                                   const QString &mainFrameScript, const QColor &background,
                                                   RoomHooks hooks) = 0;
    // How many room profiles exist right now.
    virtual int liveRoomProfiles() const = 0;
};

// The module's one exported function, looked up by name.
extern "C" {
using OrbelWebEngineModuleEntry = WebEngineModule *(*)();
}
#define ORBEL_WEBENGINE_MODULE_ENTRY "orbelWebEngineModule"
