/*
 * Builds the application's shared objects once and runs the launch around them. start() carries
 * the keychain over and calls createSharedObjects(); rootShown() begins the device sign-in and the
 * session's work, and is remembered when it comes before the objects exist. The coroutines hold a
 * QPointer to the application where they use it after a wait, since it may be destroyed meanwhile.
 * Erasing local data comes back here through the hooks given to the device sign-in, and the
 * onboarding setting is cleared only when the session allows it.
 */
#include "app/OrbelApp.h"

#include "account/DeviceSignIn.h"
#include "account/Session.h"
#include "navigation/Router.h"
#include "navigation/Toaster.h"
#include "navigation/Updater.h"
#include "core/Defaults.h"
#include "core/HostedClient.h"
#include "core/Keychain.h"
#include "playback/AppleMusicEngine.h"
#include "playback/MediaControls.h"
#include "playback/Player.h"
#include "playback/PlayerStateFile.h"
#include "webengine/WebEngine.h"

#include <QDeadlineTimer>
#include <utility>
#include <QFile>

#include <qcoro/qcorosignal.h>
#include <QJSEngine>

namespace {
OrbelApp *current = nullptr;
const QString onboardingKey = QStringLiteral("onboardingFinished");
} // namespace

OrbelApp::OrbelApp(QObject *parent)
    : QObject(parent)
{
    // The first object made is the one instance() gives; a later one does not replace it, and its
    // destructor leaves the pointer alone.
    if (!current)
        current = this;
    connect(&Defaults::standard(), &Defaults::changed, this, [this](const QString &key) {
        if (key == onboardingKey)
            emit onboardingFinishedChanged();
    });
}

OrbelApp::~OrbelApp()
{
    if (current == this)
        current = nullptr;
}

OrbelApp *OrbelApp::instance()
{
    return current;
}

OrbelApp *OrbelApp::create(QQmlEngine *, QJSEngine *)
{
    // Without a running application (a Quick Test) QML gets an empty one of its own.
    OrbelApp *app = current ? current : new OrbelApp(nullptr);
    // Keeps the QML engine from deleting an object that C++ code holds.
    QJSEngine::setObjectOwnership(app, QJSEngine::CppOwnership);
    return app;
}

QCoro::Task<> OrbelApp::start()
{
    if (m_started)
        co_return;
    // Set before the first wait, so a second call made during the migration returns at once.
    m_started = true;
    QPointer<OrbelApp> self(this);
    // The session and the hosted client must find the carried-over items, so this comes first.
    try {
        // A failed migration is not fatal: the shared objects are made all the same.
        co_await migrateLegacyKeychain();
    } catch (...) {
    }
    if (!self)
        co_return;
    createSharedObjects();
}

void OrbelApp::createSharedObjects()
{
    if (m_session)
        return;
    m_deviceSignIn = new DeviceSignIn(this);
    m_updater = new Updater(this);
    m_session = new Session(this);
    m_session->setAppleMusicAccess(musicKitAccess());
    m_player = new Player(desktopPlayerServices(), this);
    MediaControls::install(m_player);
    m_router = new Router(this);
    m_playlistStore = new PlaylistStore(this);
    m_toaster = new Toaster(this);
    // Takes five of the objects above, so it has to be made after them.
    m_playlistActions = new PlaylistActions(m_session, m_player, m_router, m_playlistStore, m_toaster, this);
    m_deviceSignIn->setEraseHooks({[this] { return stopLocalWriters(); },
                                   [this] { resetOnboardingWhenSignedOut(); },
                                   [this] {
                                       return QStringList{PlayerStateFile::folder(), m_playlistStore->cacheFolder()};
                                   }});
    connect(m_session, &Session::stateChanged, this, &OrbelApp::sessionStateChanged);
    // Connected after the forwarding above, and Qt calls slots in the order of connection: the
    // views hear of the signed-out state before the onboarding setting is cleared.
    connect(m_session, &Session::stateChanged, this, [this] {
        if (m_onboardingResetPending && m_session->state() == Session::State::signedOut)
            resetOnboardingWhenSignedOut();
    });
    // Sent only when all the objects exist, so a binding that reads several of them finds none
    // missing.
    emit sharedObjectsChanged();
    emit sessionStateChanged();
    if (std::exchange(m_rootShownPending, false))
        rootShown();
}

// Pending playlist cache writes are dropped first, then the task waits for the player to drop its
// saved state. Without a player it ends at once.
QCoro::Task<> OrbelApp::stopLocalWriters()
{
    if (m_playlistStore)
        m_playlistStore->dropPendingCacheWrites();
    QPointer<Player> player(m_player);
    if (player)
        co_await player->dropSavedState();
}

// Cleared only once the session shows signed out: cleared earlier, the still signed-in window
// would flash the onboarding before the signed-out view.
void OrbelApp::resetOnboardingWhenSignedOut()
{
    // A session that is still loading counts as not signed out, so the reset waits for a later
    // state change. Without a session the setting is removed at once.
    m_onboardingResetPending = m_session && m_session->state() != Session::State::signedOut;
    if (!m_onboardingResetPending)
        Defaults::standard().remove(onboardingKey);
}

bool OrbelApp::onboardingFinished() const
{
    return Defaults::standard().boolean(onboardingKey).value_or(false);
}

QString OrbelApp::sessionState() const
{
    if (!m_session)
        return QStringLiteral("loading");
    switch (m_session->state()) {
    case Session::State::signedIn:
        return QStringLiteral("signedIn");
    case Session::State::signedOut:
        return QStringLiteral("signedOut");
    case Session::State::loading:
        break;
    }
    return QStringLiteral("loading");
}

// Only the first call emits; the flag never goes back to false.
void OrbelApp::setFirstFrameShown()
{
    if (std::exchange(m_firstFrameShown, true))
        return;
    emit firstFrameShownChanged();
}

bool OrbelApp::ensureWebEngine()
{
    return WebEngine::ensureReady();
}

void OrbelApp::rootShown()
{
    if (!m_session) {
        m_rootShownPending = true;
        return;
    }
    // Neither task is awaited: the session's work starts when the sign-in first suspends, not when
    // it ends.
    launchTask();
    sessionTask();
}

QCoro::Task<> OrbelApp::launchTask()
{
    QPointer<OrbelApp> self(this);
    co_await m_deviceSignIn->signInDevice();
    if (!self)
        co_return;
    // A sign-in that worked reaches the session through the hosted client's change stream a
    // moment later. Ending the launch before that would flash the offline view at a user who is
    // in fact signed in, so the launch waits (briefly) for the session to say so.
    if (m_session && m_session->state() != Session::State::signedIn) {
        bool hasSession = false;
        try {
            // The result is not needed, only whether the call throws: if it does, there is no
            // sign-in to wait for and the grace period is skipped.
            co_await hostedClient().session();
            hasSession = true;
        } catch (...) {
        }
        if (!self)
            co_return;
        QDeadlineTimer deadline(sessionGrace);
        // The deadline covers the whole wait, not each signal: a change to another state after
        // 1000 ms leaves 2000 of the 3000 ms for the next pass. The objects are tested again after
        // each wait.
        while (hasSession && self && self->m_session && self->m_session->state() != Session::State::signedIn
               && !deadline.hasExpired()) {
            // The deadline can pass between the loop's test and this call, so the timeout is kept
            // at 1 ms or more.
            co_await qCoro(self->m_session.data(), &Session::stateChanged,
                           std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime())));
        }
        if (!self)
            co_return;
    }
    setLaunching(false);
}

QCoro::Task<> OrbelApp::sessionTask()
{
    QPointer<Session> session = m_session.data();
    co_await session->start();
}

void OrbelApp::setLaunching(bool launching)
{
    if (launching == m_launching)
        return;
    m_launching = launching;
    emit launchingChanged();
}

// A URL that comes before the session exists is dropped, not kept for later.
void OrbelApp::handleUrl(const QUrl &url)
{
    if (m_session)
        m_session->handle(url);
}

bool OrbelApp::resourceExists(const QString &path) const
{
    // Only Qt resource paths are looked up: ":/a.png" is tested, while "/a.png" gives false
    // without touching the disk.
    return path.startsWith(QLatin1Char(':')) && QFile::exists(path);
}

void OrbelApp::reportView(const QString &name)
{
    // Repeats in a row are reported once: A, A, B, A emits A, B, A.
    if (name == m_lastView)
        return;
    m_lastView = name;
    emit viewShown(name);
}
