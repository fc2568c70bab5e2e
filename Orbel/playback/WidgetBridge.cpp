#include "playback/WidgetBridge.h"

#include "core/Defaults.h"
#include "playback/Player.h"
#include "playback/WidgetCommand.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>

#include <unistd.h>

WidgetBridge::WidgetBridge(Player *player, Defaults *store, Defaults *settings, QObject *parent)
    : QObject(parent), m_player(player),
      m_store(store ? store : &Defaults::group(QLatin1String(NowPlaying::suite))),
      m_settings(settings ? settings : &Defaults::standard()), m_expectedUser(uint(::getuid())),
      m_wallClock([] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; })
{
}

bool WidgetBridge::listen()
{
    // The session bus only: the widget runs in the user's own session.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    bool all = true;
    for (WidgetCommand command : WidgetCommands::all()) {
        all = bus.connect(QString(), QLatin1String(WidgetCommands::path), QLatin1String(WidgetCommands::interface),
                          WidgetCommands::caseName(command), this, SLOT(onCommandSignal(QDBusMessage)))
            && all;
    }
    return all;
}

void WidgetBridge::onCommandSignal(const QDBusMessage &message)
{
    const auto command = WidgetCommands::fromMember(message.member());
    const QString sender = message.service();
    if (!command || sender.isEmpty())
        return;
    const QString name = WidgetCommands::notificationName(*command);
    // Ask the bus which user runs the sender, without waiting on the GUI thread.
    QDBusMessage query = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixUser"));
    query << sender;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(query), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, name](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isError() || reply.value() != m_expectedUser) {
            emit commandRefused(name);
            return;
        }
        if (!m_player)
            return;
        // The player runs the command later, in a task of its own.
        Player::handleWidgetCommand(m_player, name);
        emit commandAccepted(name);
    });
}

NowPlaying WidgetBridge::snapshot(const Player &player, const Track &track) const
{
    NowPlaying snapshot;
    snapshot.title = track.title;
    snapshot.artist = track.artist;
    snapshot.cover = track.cover;
    snapshot.duration = track.duration;
    snapshot.position = player.position();
    snapshot.at = m_wallClock();
    snapshot.playing = player.isPlaying();
    snapshot.shuffle = player.shuffle();
    snapshot.repeatOne = player.repeatMode() == Player::Repeat::One;
    snapshot.vinyl = m_settings->string(QStringLiteral("vinyl")).value_or(QStringLiteral("classic"));
    return snapshot;
}

void WidgetBridge::publish(const Player &player)
{
    const auto track = player.current();
    store(track ? std::optional<NowPlaying>(snapshot(player, *track)) : std::nullopt);
}

void WidgetBridge::store(const std::optional<NowPlaying> &snapshot)
{
    const auto text = NowPlaying::encodeText(snapshot);
    if (text)
        m_store->setValue(QLatin1String(NowPlaying::key), *text);
    else
        m_store->remove(QLatin1String(NowPlaying::key));
    // Asked every time, also when nothing changed.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage reload = QDBusMessage::createSignal(QLatin1String(WidgetCommands::path),
                                                         QLatin1String(WidgetCommands::interface),
                                                         QLatin1String(WidgetCommands::reloadMember));
        reload << QLatin1String(WidgetCommands::nowPlayingKind);
        bus.send(reload);
    }
}
