#pragma once

#include "core/Track.h"
#include "playback/NowPlaying.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class Defaults;
class Player;

// The application's side of the widget: it stores the now-playing snapshot in
// the app-group store, asks the widget host to reload, and hands the widget's
// five command signals to the player. Commands come from the session bus only,
// and only from a sender running as the same user.
class WidgetBridge : public QObject
{
    Q_OBJECT
public:
    // `store`: the app-group store (default: Defaults::group(NowPlaying::suite));
    // `settings`: where "vinyl" is read (default: Defaults::standard()).
    explicit WidgetBridge(Player *player, Defaults *store = nullptr, Defaults *settings = nullptr,
                          QObject *parent = nullptr);

    // Starts receiving the widget's command signals on the session bus.
    bool listen();

    // The snapshot of `track` as the player shows it now.
    NowPlaying snapshot(const Player &player, const Track &track) const;
    // Stores the snapshot of the player's current track (removes it when there
    // is none), then asks the widget host to reload.
    void publish(const Player &player);
    // Stores `snapshot` (removing the key when absent or unencodable) and asks
    // the widget host to reload, every time.
    void store(const std::optional<NowPlaying> &snapshot);

    // The user id a sender must run as; the process's own by default.
    void setExpectedUserForTesting(uint uid) { m_expectedUser = uid; }
    // The wall clock, seconds since 1970.
    void setWallClockForTesting(std::function<double()> clock) { m_wallClock = std::move(clock); }

signals:
    // A command from a sender of this user was handed to the player.
    void commandAccepted(const QString &name);
    // A command signal was dropped because its sender runs as another user.
    void commandRefused(const QString &name);

private slots:
    void onCommandSignal(const QDBusMessage &message);

private:
    QPointer<Player> m_player;
    Defaults *m_store;
    Defaults *m_settings;
    uint m_expectedUser;
    std::function<double()> m_wallClock;
};
