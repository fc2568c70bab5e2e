#pragma once

#include "nowplaying/ListeningRoomModel.h"
#include "nowplaying/RoomState.h"

#include <QElapsedTimer>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlWebChannel;
class QQuickWindow;
class RoomMessageHandler;
class RoomPage;

// The link between the listening-room page and the app. It has the room's web view made (with a
// private in-memory profile, the page's "pova" message handler in its main frame, a web channel
// that publishes one single-slot object), hands the page each new state and hands the room the
// page's commands. Qt WebEngine itself is reached only through its on-demand module, loaded when
// the first room view is made.
//
// Nothing reaches the page before it has said "ready", and a state equal to the last one sent is
// not sent again; each "ready" (a reload) gets the whole state once more. Messages count only
// from the room page itself: other frames, even inside it, are never heard. The main frame stays
// on the room page: other http(s) links the user follows open in the browser (a link counts as
// followed by the user when a click or a key press came just before it).
class RoomBridge : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The room's web view once attach() has made it; null before, and when it could not be made.
    Q_PROPERTY(QQuickItem *view READ view NOTIFY viewChanged)
    Q_PROPERTY(ListeningRoomModel *room READ room WRITE setRoom NOTIFY roomChanged)
    // True from the page's first "ready" on; nothing sets it back.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    explicit RoomBridge(QObject *parent = nullptr);
    ~RoomBridge() override;

    // The room page: the backend's base URL with "room/embed" appended as a path component.
    static QUrl pageUrl(const QUrl &apiUrl);
    static QUrl pageUrl();
    // Whether a frame at `address` shows the room page of the backend at `apiUrl`: the room page's
    // path or one under it, on the backend's host (any case), over https, or over http when that
    // host is this machine.
    static bool isRoomFrame(const QUrl &address, const QUrl &apiUrl);
    static bool isRoomFrame(const QUrl &address);

    QQuickItem *view() const;
    ListeningRoomModel *room() const { return m_room; }
    void setRoom(ListeningRoomModel *room);
    bool ready() const { return m_ready; }
    bool loaded() const { return m_loaded; }
    const std::optional<RoomState> &sent() const { return m_sent; }

    // Makes the room's web view filling `container` and loads the page. False when the web engine
    // or the view could not be made (the room then stays covered, as for a page that fails).
    Q_INVOKABLE bool attach(QQuickItem *container);
    // Hands the page `state` once it is ready and only when it differs from the last one sent.
    void push(const RoomState &state);
    // A message from the page's handler; `key` proves it came through the main frame's script.
    void receive(const QString &key, const QJsonValue &body);

    // How many room profiles exist right now (none before the room is first opened).
    static int liveProfiles();
    // Tests: where links leaving the room go instead of the desktop's browser.
    static void setOpenExternallyForTesting(std::function<void(const QUrl &)> open);

signals:
    void roomChanged();
    void readyChanged();
    void viewChanged();
    // Every accepted message other than "ready".
    void action(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refused(const QUrl &url, bool linkClicked);
    void loadStarted();
    QUrl currentUrl() const;
    void runScript(const QString &script);
    void watchWindow(QQuickWindow *window);

    QString m_key;
    QQmlWebChannel *m_channel = nullptr;
    RoomMessageHandler *m_handler = nullptr;
    std::unique_ptr<RoomPage> m_page;
    QPointer<QQuickWindow> m_window;
    QPointer<ListeningRoomModel> m_room;
    bool m_fullScreen = false;
    QElapsedTimer m_lastUserInput;
    bool m_ready = false;
    bool m_loaded = false;
    std::optional<RoomState> m_sent;
    RoomState m_latest;
};
