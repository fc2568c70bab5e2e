#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "account/DeviceSignIn.h"
#include "account/Session.h"
#include "navigation/Router.h"
#include "navigation/Toaster.h"
#include "navigation/Updater.h"
#include "playback/Player.h"
#include "playlists/PlaylistActions.h"
#include "playlists/PlaylistStore.h"

class QJSEngine;
class QQmlEngine;

// The application object: it owns the shared model objects, makes each of them once, in a fixed
// order, after the keychain items of the earlier service name have been carried over, and runs
// the launch work. QML reaches the objects through the `App` singleton (App.session, App.player,
// App.router, App.playlistStore, App.toaster, App.playlistActions, App.updater, App.deviceSignIn);
// views never make their own.
class OrbelApp : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(Updater *updater READ updater NOTIFY sharedObjectsChanged)
    Q_PROPERTY(Session *session READ session NOTIFY sharedObjectsChanged)
    Q_PROPERTY(Player *player READ player NOTIFY sharedObjectsChanged)
    Q_PROPERTY(Router *router READ router NOTIFY sharedObjectsChanged)
    Q_PROPERTY(PlaylistStore *playlistStore READ playlistStore NOTIFY sharedObjectsChanged)
    Q_PROPERTY(Toaster *toaster READ toaster NOTIFY sharedObjectsChanged)
    Q_PROPERTY(PlaylistActions *playlistActions READ playlistActions NOTIFY sharedObjectsChanged)
    Q_PROPERTY(DeviceSignIn *deviceSignIn READ deviceSignIn NOTIFY sharedObjectsChanged)
    // True from start-up until the launch's device sign-in has ended, whatever its outcome.
    Q_PROPERTY(bool launching READ launching NOTIFY launchingChanged)
    // The session's state by name: "loading", "signedOut" or "signedIn".
    Q_PROPERTY(QString sessionState READ sessionState NOTIFY sessionStateChanged)
    // The onboarding has been finished on this computer (setting "onboardingFinished").
    Q_PROPERTY(bool onboardingFinished READ onboardingFinished NOTIFY onboardingFinishedChanged)
    // The window's first frame is on screen: what waits for it (the splash's video) may start.
    Q_PROPERTY(bool firstFrameShown READ firstFrameShown NOTIFY firstFrameShownChanged)

public:
    // The longest the launch waits for the session to report a sign-in that succeeded.
    static constexpr int sessionGrace = 3000;

    // No default argument: QML must make its instance through create(), which hands out this one.
    explicit OrbelApp(QObject *parent);
    ~OrbelApp() override;

    // The running application's object, or null (tests that make none).
    static OrbelApp *instance();
    static OrbelApp *create(QQmlEngine *, QJSEngine *);

    // Carries the keychain over, then makes the shared objects in their order:
    // Updater, Session, Player, Router, PlaylistStore, Toaster (then the menus' actions over them).
    // Runs once.
    QCoro::Task<> start();
    void createSharedObjects();

    Updater *updater() const { return m_updater; }
    Session *session() const { return m_session; }
    Player *player() const { return m_player; }
    Router *router() const { return m_router; }
    PlaylistStore *playlistStore() const { return m_playlistStore; }
    Toaster *toaster() const { return m_toaster; }
    PlaylistActions *playlistActions() const { return m_playlistActions; }
    DeviceSignIn *deviceSignIn() const { return m_deviceSignIn; }
    bool launching() const { return m_launching; }
    bool onboardingFinished() const;
    bool firstFrameShown() const { return m_firstFrameShown; }
    void setFirstFrameShown();
    QString sessionState() const;

    // Called by the root view when it comes on screen: the device sign-in (which ends the launch
    // phase) and the session's follow-up of the hosted sign-in state start together, at once or,
    // when the shared objects do not exist yet, as soon as they do.
    Q_INVOKABLE void rootShown();
    // Loads Qt WebEngine if it is not yet (WebEngine::ensureReady()): call it before bringing in
    // a view that imports QtWebEngine. False when it cannot be loaded.
    Q_INVOKABLE bool ensureWebEngine();
    // Every URL opened in the application goes to the session, which acts on link callbacks only.
    Q_INVOKABLE void handleUrl(const QUrl &url);
    Q_INVOKABLE bool resourceExists(const QString &path) const;
    // Test automation (ORBEL_AUTOMATION=1): the root view reports what it shows.
    Q_INVOKABLE void reportView(const QString &name);

signals:
    void sharedObjectsChanged();
    void launchingChanged();
    void onboardingFinishedChanged();
    void sessionStateChanged();
    void firstFrameShownChanged();
    void viewShown(const QString &name);

private:
    // The erase of this computer's data: what must stop writing before files go, and the
    // onboarding to come back once the session is signed out.
    QCoro::Task<> stopLocalWriters();
    void resetOnboardingWhenSignedOut();
    QCoro::Task<> launchTask();
    QCoro::Task<> sessionTask();
    void setLaunching(bool launching);

    QPointer<Updater> m_updater;
    QPointer<Session> m_session;
    QPointer<Player> m_player;
    QPointer<Router> m_router;
    QPointer<PlaylistStore> m_playlistStore;
    QPointer<Toaster> m_toaster;
    QPointer<PlaylistActions> m_playlistActions;
    QPointer<DeviceSignIn> m_deviceSignIn;
    bool m_launching = true;
    bool m_started = false;
    bool m_firstFrameShown = false;
    bool m_rootShownPending = false;
    bool m_onboardingResetPending = false;
    QString m_lastView;
};
