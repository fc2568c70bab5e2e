/*
 * Carries room states into an embedded web page and the page's messages back out. attach() makes
 * the view, with a script that stamps each message with a key; setRoom() connects the model, whose
 * states go through push(), which only remembers them until the page has said "ready". receive()
 * takes what comes back: "ready" opens the way and sends the remembered state, while other text
 * leaves as the action signal. loadStarted() closes the way again for each new document. setRoom()
 * and attach() may come in either order, since the latest state is kept.
 */
#include "nowplaying/RoomBridge.h"

#include "core/Config.h"
#include "nowplaying/ListeningRoomModel.h"
#include "nowplaying/RoomMessageHandler.h"
#include "webengine/WebEngine.h"
#include "webengine/WebEngineModule.h"

#include <QColor>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTimer>
#include <QtWebChannel/QQmlWebChannel>

namespace {
// How long after a click or a key press a link the page follows counts as the user's.
constexpr qint64 userLinkWindowMs = 1000;
constexpr int pageTimeoutMs = 60000;

// Where links go instead of the desktop's browser. The static is made on first use, and while it
// is empty refused() uses QDesktopServices.
std::function<void(const QUrl &)> &openExternallyOverride()
{
    static std::function<void(const QUrl &)> open;
    return open;
}

// Frames other than the top one leave at once. The web channel opens asynchronously, so messages
// posted before it is up wait in order and go out once its object arrives. The key stays inside
// the closure, and the frozen handler exposes postMessage alone. attach() fills in @KEY@ and
// @CLIENT@.
const char *const handlerScript = R"JS(
(function () {
    'use strict';
    if (window.top !== window)
        return;
    var transport = window.qt && window.qt.webChannelTransport;
    if (!transport)
        return;
    var key = '@KEY@';
@CLIENT@
    var room = null;
    var waiting = [];
    new QWebChannel(transport, function (channel) {
        room = channel.objects.pova;
        waiting.forEach(function (body) { room.postMessage(key, body); });
        waiting = [];
    });
    var handler = Object.freeze({
        postMessage: function (body) {
            if (room)
                room.postMessage(key, body);
            else
                waiting.push(body);
        }
    });
    var webkit = window.webkit || (window.webkit = {});
    var handlers = webkit.messageHandlers || (webkit.messageHandlers = {});
    handlers.pova = handler;
})();
)JS";

// A fresh random key per room: the page's frames can reach the channel, but only the main frame's
// own script knows the key, so only its messages count.
QString newKey()
{
    // Four 32-bit words make 16 bytes, written as 32 hex digits, which need no escaping inside the
    // script's quotes.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

QString webChannelClient()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool isWebLink(const QUrl &url)
{
    return url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
}

} // namespace

RoomBridge::RoomBridge(QObject *parent)
    : QObject(parent)
    , m_key(newKey())
{
}

RoomBridge::~RoomBridge()
{
    // The window may outlive the bridge or go first; in the second case the QPointer is already
    // null.
    if (m_window)
        m_window->removeEventFilter(this);
}

QUrl RoomBridge::pageUrl(const QUrl &apiUrl)
{
    QUrl url = apiUrl;
    QString path = url.path();
    // A base path of "/api" or "/api/" gives "/api/room/embed", and an empty one gives
    // "/room/embed".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("room/embed"));
    return url;
}

QUrl RoomBridge::pageUrl()
{
    return pageUrl(Config::apiURL());
}

bool RoomBridge::isRoomFrame(const QUrl &address, const QUrl &apiUrl)
{
    if (!address.isValid() || address.host().isEmpty() || apiUrl.host().isEmpty())
        return false;
    const QString roomPath = pageUrl(apiUrl).path();
    const QString path = address.path();
    // The added slash keeps "/room/embedded" from passing as a page under "/room/embed".
    if (path != roomPath && !path.startsWith(roomPath + QLatin1Char('/')))
        return false;
    if (address.host().compare(apiUrl.host(), Qt::CaseInsensitive) != 0)
        return false;
    if (address.scheme() == QLatin1String("https"))
        return true;
    return address.scheme() == QLatin1String("http")
        && (address.host() == QLatin1String("127.0.0.1") || address.host() == QLatin1String("localhost"));
}

bool RoomBridge::isRoomFrame(const QUrl &address)
{
    return isRoomFrame(address, Config::apiURL());
}

QQuickItem *RoomBridge::view() const
{
    return m_page ? m_page->view() : nullptr;
}

int RoomBridge::liveProfiles()
{
    // Asks the web engine only when it is already loaded: before, there is no profile to count.
    WebEngineModule *module = WebEngine::isLoaded() ? WebEngine::module() : nullptr;
    return module ? module->liveRoomProfiles() : 0;
}

void RoomBridge::setOpenExternallyForTesting(std::function<void(const QUrl &)> open)
{
    openExternallyOverride() = std::move(open);
}

void RoomBridge::setRoom(ListeningRoomModel *room)
{
    if (room == m_room)
        return;
    if (m_room)
        disconnect(m_room, nullptr, this, nullptr);
    m_room = room;
    if (room) {
        connect(room, &ListeningRoomModel::stateChanged, this, [this] {
            if (m_room)
                push(m_room->state());
        });
        connect(this, &RoomBridge::action, room, &ListeningRoomModel::handleAction);
        // A new room's state is taken at once, even before the page is ready, so that the first
        // "ready" has it to send.
        push(room->state());
    }
    emit roomChanged();
}

bool RoomBridge::attach(QQuickItem *container)
{
    // One view per bridge: a call is refused while a page exists. A failed attempt leaves m_page
    // null, so attach() can be called again.
    if (!container || m_page)
        return false;
    if (!WebEngine::ensureReady()) {
        qWarning() << "listening room: the web engine could not be loaded:" << WebEngine::loadError();
        return false;
    }

    m_handler = new RoomMessageHandler(
        [this](const QString &key, const QJsonValue &body) { receive(key, body); }, this);
    m_channel = new QQmlWebChannel(this);
    // The one object the page's frames can reach: it hears only messages carrying the key.
    m_channel->registerObject(QStringLiteral("pova"), m_handler);

    WebEngineModule::RoomHooks hooks;
    hooks.mayShow = [](const QUrl &url) { return isRoomFrame(url); };
    hooks.refused = [this](const QUrl &url, bool linkClicked) { refused(url, linkClicked); };
    hooks.loadStarted = [this] { loadStarted(); };
    const QString script = QString::fromLatin1(handlerScript)
                               .replace(QStringLiteral("@KEY@"), m_key)
                               .replace(QStringLiteral("@CLIENT@"), webChannelClient());
    m_page = WebEngine::module()->openRoomPage(container, m_channel, script, QColor(18, 9, 4), std::move(hooks));
    QQuickItem *view = this->view();
    if (!view) {
        qWarning() << "listening room: its web view could not be made";
        m_page.reset();
        return false;
    }
    emit viewChanged();

    connect(view, &QQuickItem::windowChanged, this, &RoomBridge::watchWindow);
    // windowChanged reports later moves only, so the window the view is already in is taken up
    // here.
    watchWindow(view->window());

    // Set last, once the channel, the hooks and the window watch are in place for the first load.
    view->setProperty("url", pageUrl());
    // A page still loading after a minute is given up: the room stays covered, as for a failure.
    QTimer::singleShot(pageTimeoutMs, this, [this] {
        // The view is looked up afresh when the timer fires, and one that is not loading by then
        // is left alone.
        if (QQuickItem *view = this->view(); view && view->property("loading").toBool())
            QMetaObject::invokeMethod(view, "stop");
    });
    return true;
}

void RoomBridge::watchWindow(QQuickWindow *window)
{
    if (m_window) {
        // The old window is let go first, so that its input and state changes no longer count for
        // this view.
        disconnect(m_window, nullptr, this, nullptr);
        m_window->removeEventFilter(this);
    }
    m_window = window;
    m_fullScreen = window && (window->windowStates() & Qt::WindowFullScreen);
    if (!window)
        return;
    window->installEventFilter(this);
    connect(window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        const bool fullScreen = state == Qt::WindowFullScreen;
        const bool entered = fullScreen && !m_fullScreen;
        // Stored before the early return, so that leaving full screen is remembered and the next
        // entry counts as new.
        m_fullScreen = fullScreen;
        QQuickItem *view = this->view();
        if (!entered || !view)
            return;
        // Some pages measure themselves only on resize events, which the change of window state
        // does not always bring them.
        runScript(QStringLiteral("window.dispatchEvent(new Event('resize'))"));
        view->polish();
    });
}

bool RoomBridge::eventFilter(QObject *watched, QEvent *event)
{
    // Only notes the moment for refused() to measure from; the filter holds no event back.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress)
        m_lastUserInput.start();
    return QObject::eventFilter(watched, event);
}

QUrl RoomBridge::currentUrl() const
{
    const QQuickItem *view = this->view();
    return view ? view->property("url").toUrl() : QUrl();
}

void RoomBridge::runScript(const QString &script)
{
    if (QQuickItem *view = this->view())
        QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, script));
}

void RoomBridge::push(const RoomState &state)
{
    // Kept even when nothing can be sent now, because the next "ready" sends whatever is here.
    m_latest = state;
    if (!m_loaded || !isRoomFrame(currentUrl()))
        return;
    if (m_sent && *m_sent == state)
        return;
    const std::optional<QByteArray> json = state.toJson();
    if (!json)
        return;
    // Recorded only once the JSON exists, so a state that could not be written is not mistaken for
    // one the page has.
    m_sent = state;
    runScript(RoomState::updateScript(*json));
}

void RoomBridge::receive(const QString &key, const QJsonValue &body)
{
    if (key != m_key || !isRoomFrame(currentUrl()) || !body.isString())
        return;
    const QString message = body.toString();
    if (message == QLatin1String("ready")) {
        m_loaded = true;
        if (!m_ready) {
            m_ready = true;
            emit readyChanged();
        }
        // m_loaded has to be true and m_sent empty before push(), which would otherwise return
        // early for an unready page or an equal state.
        m_sent.reset();
        push(m_latest);
        return;
    }
    emit action(message);
}

void RoomBridge::refused(const QUrl &url, bool linkClicked)
{
    // Pages announce their own navigations as link clicks too: only one that follows the user's
    // click or key press leaves for the browser.
    const bool byUser = m_lastUserInput.isValid() && m_lastUserInput.elapsed() < userLinkWindowMs;
    // An https link refused 300 ms after a click opens outside; at 1000 ms or more, or with no
    // input yet, it is dropped.
    if (!linkClicked || !byUser || !isWebLink(url))
        return;
    if (const auto &open = openExternallyOverride())
        open(url);
    else
        QDesktopServices::openUrl(url);
}

// From here on push() only remembers states, until the new document says "ready".
void RoomBridge::loadStarted()
{
    // A new document in the main frame knows nothing of what the last one was sent.
    m_loaded = false;
    m_sent.reset();
}
