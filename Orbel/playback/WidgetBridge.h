#pragma once

#include "core/Track.h"
#include "playback/NowPlaying.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class Defaults;
class Player;

// The application's side of the widget: it stores the now-playing snapshot in
// the app-group store, asks the widget host to reload, and hands the widget's
// five command signals to the player. Commands come from the session bus only
// (never the system bus), from a sender running as the same user or one that
// has already left the bus: a widget button, a shortcut script or `dbus-send`
// sends and exits at once, and the session bus admits only its owner's
// connections, so a sender that is gone was one of the user's own.
class WidgetBridge : public QObject
{
    Q_OBJECT
public:
    // What the bus says of a signal's sender.
    struct Sender {
        enum class State { user, gone, unknown };
        State state = State::unknown;
        uint uid = 0; // for `user`
    };
    // Asks who runs the connection with this unique name; never throws.
    using SenderLookup = std::function<QCoro::Task<Sender>(QString uniqueName)>;
    // The session bus's answer (GetConnectionUnixUser), asked without blocking.
    static SenderLookup sessionBusLookup();

    // `store`: the app-group store (default: Defaults::group(NowPlaying::suite));
    // `settings`: where "vinyl" is read (default: Defaults::standard()). A change of "vinyl"
    // publishes the current track's snapshot again.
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
    // the widget host to reload, every time, once the store's file holds it.
    void store(const std::optional<NowPlaying> &snapshot);
    // Run when the application quits: the current track is stored as paused
    // where it stands and written before the process ends, so the widget never
    // shows a track playing on after the app is gone.
    void publishStopped();

    // Stands in for the bus's answer about senders.
    void setSenderLookupForTesting(SenderLookup lookup) { m_lookup = std::move(lookup); }
    // The wall clock, seconds since 1970.
    void setWallClockForTesting(std::function<double()> clock) { m_wallClock = std::move(clock); }

signals:
    // A command from a sender of this user was handed to the player.
    void commandAccepted(const QString &name);
    // A command signal was dropped: its sender runs as another user, or the
    // bus could not say who it is.
    void commandRefused(const QString &name);

private slots:
    void onCommandSignal(const QDBusMessage &message);

private:
    QCoro::Task<> admit(QString sender, QString name);
    void write(const std::optional<NowPlaying> &snapshot);
    static void sendReload();

    QPointer<Player> m_player;
    Defaults *m_store;
    Defaults *m_settings;
    uint m_expectedUser;
    std::function<double()> m_wallClock;
    SenderLookup m_lookup;
    std::optional<NowPlayingWriter> m_writer;   // this process, named in every snapshot
};
