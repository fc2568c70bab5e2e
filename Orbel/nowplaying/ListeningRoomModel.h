#pragma once

#include "account/Session.h"
#include "nowplaying/RoomState.h"
#include "playback/Player.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>


// The listening room's side of the page protocol: the state the page draws, rebuilt from the
// player, the session's library and the "vinyl" and "reduceMotion" settings whenever one of them
// changes, and the page's commands carried out on the player.
class ListeningRoomModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Player *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY sessionChanged)

public:
    explicit ListeningRoomModel(QObject *parent = nullptr);

    Player *player() const { return m_player; }
    Session *session() const { return m_session; }
    void setPlayer(Player *player);
    void setSession(Session *session);

    // Built afresh at each call: it copies the shelf lists and does no other work.
    RoomState state() const;

    // "play:<source>", "previous", "next" or "toggle", compared exactly; anything else, and a
    // source the room may not play, is ignored. Nothing waits for the player.
    Q_INVOKABLE void handleAction(const QString &message);

    // "<service>:album:<id>" or "<service>:playlist:<id>" with a known service and an id of 1 to
    // 199 user-perceived characters; colons after the second belong to the id.
    static bool isPlayableSource(const QString &source);

signals:
    void playerChanged();
    void sessionChanged();
    // Something the state is built from changed.
    void stateChanged();

private:
    QPointer<Player> m_player;
    QPointer<Session> m_session;
};
