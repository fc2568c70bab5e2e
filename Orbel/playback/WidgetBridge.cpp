#include "playback/WidgetBridge.h"

#include "core/Defaults.h"
#include "core/SettingValues.h"
#include "playback/Player.h"
#include "playback/WidgetCommand.h"

#include <QDBusPendingReply>
#include <QCoreApplication>
#include <QDateTime>

#include <qcoro/qcorodbuspendingcall.h>

#include <unistd.h>

WidgetBridge::WidgetBridge(Player *player, Defaults *store, Defaults *settings, QObject *parent)
    : QObject(parent), m_player(player),
      m_store(store ? store : &Defaults::group(QLatin1String(NowPlaying::suite))),
      m_settings(settings ? settings : &Defaults::standard()), m_expectedUser(uint(::getuid())),
      m_wallClock([] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }),
      m_lookup(sessionBusLookup()), m_writer(NowPlayingWriter::self())
{
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &WidgetBridge::publishStopped);
    // A record chosen in the settings reaches the widget at once, not at the next track.
    connect(m_settings, &Defaults::changed, this, [this](const QString &key) {
        if (key == QLatin1String(SettingValues::vinylKey) && m_player && m_player->current())
            publish(*m_player);
    });
}

WidgetBridge::SenderLookup WidgetBridge::sessionBusLookup()
{
    return [](QString uniqueName) -> QCoro::Task<Sender> {
        QDBusMessage query = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixUser"));
        query << uniqueName;
        const QDBusPendingReply<uint> reply = co_await QDBusConnection::sessionBus().asyncCall(query);
        if (!reply.isError())
            co_return Sender{Sender::State::user, reply.value()};
        if (reply.error().name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            co_return Sender{Sender::State::gone, 0};
        co_return Sender{};
    };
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
    // The bus fills in the sender's unique name (":1.42"); anything else did not come through it.
    if (!command || !sender.startsWith(QLatin1Char(':')))
        return;
    admit(sender, WidgetCommands::notificationName(*command));
}

QCoro::Task<> WidgetBridge::admit(QString sender, QString name)
{
    QPointer<WidgetBridge> self(this);
    const Sender who = co_await m_lookup(sender);
    if (!self)
        co_return;
    const bool sameUser = who.state == Sender::State::user && who.uid == m_expectedUser;
    if (!sameUser && who.state != Sender::State::gone) {
        emit commandRefused(name);
        co_return;
    }
    if (!m_player)
        co_return;
    // The player runs the command later, in a task of its own.
    Player::handleWidgetCommand(m_player, name);
    emit commandAccepted(name);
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
    snapshot.vinyl = SettingValues(*m_settings).vinyl();
    snapshot.writer = m_writer;
    return snapshot;
}

void WidgetBridge::publish(const Player &player)
{
    const auto track = player.current();
    store(track ? std::optional<NowPlaying>(snapshot(player, *track)) : std::nullopt);
}

void WidgetBridge::store(const std::optional<NowPlaying> &snapshot)
{
    write(snapshot);
    // Asked every time, also when nothing changed, and only once the store's file holds this
    // snapshot: a host that read the file before would show the previous one until the next reload.
    m_store->whenWritten(this, [] { sendReload(); });
}

void WidgetBridge::write(const std::optional<NowPlaying> &snapshot)
{
    const auto text = NowPlaying::encodeText(snapshot);
    if (text)
        m_store->setValue(QLatin1String(NowPlaying::key), *text);
    else
        m_store->remove(QLatin1String(NowPlaying::key));
}

void WidgetBridge::sendReload()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage reload = QDBusMessage::createSignal(QLatin1String(WidgetCommands::path),
                                                     QLatin1String(WidgetCommands::interface),
                                                     QLatin1String(WidgetCommands::reloadMember));
    reload << QLatin1String(WidgetCommands::nowPlayingKind);
    bus.send(reload);
}

void WidgetBridge::publishStopped()
{
    const auto track = m_player ? m_player->current() : std::nullopt;
    if (!track)
        return;
    NowPlaying stopped = snapshot(*m_player, *track);
    stopped.playing = false;
    // The event loop does not turn again: write, wait for the disk, then signal from here.
    write(stopped);
    m_store->flush();
    sendReload();
}
