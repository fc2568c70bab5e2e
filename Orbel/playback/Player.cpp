// Creation, the field setters, the playback settings and volume, the QML
// entry points and the widget commands. The transport, the clock, the state
// file and the user queue live in the other Player*.cpp files.

#include "playback/Player.h"

#include "core/API.h"
#include "core/Defaults.h"
#include "core/SettingValues.h"
#include "core/Json.h"
#include "core/Variants.h"
#include "playback/PlayMemory.h"
#include "playback/PlayerStateFile.h"
#include "playback/WeightedShuffle.h"
#include "playback/Similar.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QMetaObject>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

// widgetNotificationName() puts this before the command word, as in
// "com.drumvex.ganto.widget.next", and handleWidgetCommand() compares against those same built
// names.
const QString widgetPrefix = QStringLiteral("com.drumvex.ganto.widget.");

constexpr double defaultVolume = 0.7;
// Floor for the level that unmuting returns to at startup. With a saved volume of 0, toggleMute()
// would otherwise go from 0 to 0 and stay silent.
constexpr double lowestUnmuteVolume = 0.05;

// The track list of a card source or playlist key, in the answer's order.
QCoro::Task<QList<Track>> fetchTracksFromBackend(QString source)
{
    // The source goes into the query string, so it is escaped to keep characters such as & or #
    // inside the one value.
    const QByteArray body =
        co_await API::request(QStringLiteral("/api/mobile/tracks?source=") + API::queryEscape(source));
    co_return Json::requiredList<Track>(Json::parseObject(body), QStringLiteral("tracks"));
}

} // namespace

// Null clock, defaults and random pointers and empty functions are replaced here. A null memory
// stays null and is resolved by memory() at each use, while the sink and the output volume may
// stay null and are checked before use. The raw pointers are borrowed: the player does not delete
// them, so they must outlive it.
Player::Player(Services services, QObject *parent)
    : QObject(parent)
    , m_clock(services.clock ? services.clock : &PlayerClock::system())
    , m_defaults(services.defaults ? services.defaults : &Defaults::standard())
    , m_memory(services.memory)
    , m_random(services.random ? services.random : QRandomGenerator::global())
    , m_fetchTracks(services.fetchTracks ? std::move(services.fetchTracks) : TrackFetcher(fetchTracksFromBackend))
    , m_similar(services.similar ? std::move(services.similar) : SimilarLookup(Similar::tracks))
    , m_nowPlaying(services.nowPlaying)
    , m_outputVolume(services.outputVolume)
    , m_stateFilePath(std::move(services.stateFilePath))
{
    // Settings are read once; from here on the fields are the truth and the
    // defaults only mirror them. Creation writes none of them.
    m_shuffle = m_defaults->boolean(QStringLiteral("shuffleMode")).value_or(false);
    // Just the exact text "one" selects repeating; a missing or different value reads as off.
    m_repeat = m_defaults->string(QStringLiteral("repeatMode")) == QStringLiteral("one") ? Repeat::One
                                                                                        : Repeat::Off;
    // Read even when the volume is not to be remembered, because the unmute level below is also
    // taken from it.
    const double savedVolume = m_defaults->number(QStringLiteral("volume")).value_or(defaultVolume);
    m_volume = SettingValues(*m_defaults).rememberVolume() ? savedVolume : defaultVolume;
    // A saved 0.4 gives 0.4, while a saved 0 gives 0.05.
    m_volumeBeforeMute = std::max(lowestUnmuteVolume, savedVolume);
    m_lastTick = now();

    if (services.engines)
        m_engines = services.engines();

    restore();

    // Without an application object there is no quit signal to wait for. The save at quit is
    // synchronous because a background write might not finish before the process ends. With this
    // as the context, the connection ends with the player.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            save(true);
        });
    }
}

Player::~Player()
{
    // The timer callbacks reach into the player, so both timers go before any other member is
    // destroyed.
    m_clockTimer.reset();
    m_persistTimer.reset();
}

// A null sink detaches the integration. With no current track nothing is published here, and the
// sink waits for the next update.
void Player::setNowPlayingSink(NowPlayingSink *sink)
{
    m_nowPlaying = sink;
    if (m_nowPlaying && hasCurrent())
        m_nowPlaying->updateNowPlaying(*this);
}

double Player::now() const
{
    return m_clock->now();
}

// Looked up on each call, unlike shuffle, repeat and volume, which the constructor copies into
// fields, so a changed setting counts without a restart.
bool Player::demoMode() const
{
    return m_defaults->boolean(QStringLiteral("OrbelDemo")).value_or(false);
}

bool Player::isDemoSource() const
{
    return m_source == QStringLiteral("demo");
}

bool Player::stopsAtEndOfList() const
{
    return SettingValues(*m_defaults).stopsAtEndOfList();
}

void Player::updateNowPlaying()
{
    if (m_nowPlaying)
        m_nowPlaying->updateNowPlaying(*this);
}

void Player::publishWidget()
{
    if (m_nowPlaying)
        m_nowPlaying->publishWidget(*this);
}

// --- Field setters --------------------------------------------------------

void Player::setQueue(QList<Track> queue)
{
    if (queue == m_queue)
        return;
    m_queue = std::move(queue);
    // Both upNext() and current() are computed from the queue, the order and the cursor, so a new
    // queue announces them too. Order and cursor are left as they were and may not fit the new
    // queue until the caller sets them; the range checks in those getters cover slots that read in
    // between.
    emit queueChanged();
    emit upNextChanged();
    emit currentChanged();
}

void Player::setOrder(QList<int> order)
{
    if (order == m_order)
        return;
    m_order = std::move(order);
    emit upNextChanged();
    emit currentChanged();
}

void Player::setCursor(int cursor)
{
    if (cursor == m_cursor)
        return;
    // Stored without a range check: a cursor outside the order simply means that the list has no
    // current track.
    m_cursor = cursor;
    emit upNextChanged();
    emit currentChanged();
}

void Player::setUserQueue(QList<Track> userQueue)
{
    if (userQueue == m_userQueue)
        return;
    m_userQueue = std::move(userQueue);
    emit userQueueChanged();
}

void Player::setQueuedCurrent(std::optional<Track> track)
{
    if (track == m_queuedCurrent)
        return;
    // This track takes precedence in current(), so clearing it brings back the list track under
    // the cursor. What comes next in the list does not depend on it, hence no upNextChanged.
    m_queuedCurrent = std::move(track);
    emit currentChanged();
}

void Player::setSource(std::optional<QString> source)
{
    if (source == m_source)
        return;
    m_source = std::move(source);
    emit sourceChanged();
}

void Player::setLoadingSource(std::optional<QString> source)
{
    if (source == m_loadingSource)
        return;
    m_loadingSource = std::move(source);
    emit loadingSourceChanged();
}

void Player::setIsPlaying(bool playing)
{
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    emit isPlayingChanged();
}

void Player::setAudible(bool audible)
{
    if (audible == m_audible)
        return;
    m_audible = audible;
    emit audibleChanged();
}

void Player::setPosition(double position)
{
    m_position = position;
    emit positionChanged(); // the clock's advance always notifies
}

void Player::setError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    m_error = std::move(error);
    emit errorChanged();
}

// --- Queue model ---------------------------------------------------------

std::optional<Track> Player::current() const
{
    // A track from the user's queue hides the list without moving the cursor, so the place in the
    // list is kept.
    if (m_queuedCurrent)
        return m_queuedCurrent;
    // The cursor is a place in the play order, not in the queue. With order 2, 0, 1 and cursor 1
    // the index is 0, so the first track of the queue is current.
    if (m_cursor >= 0 && m_cursor < m_order.size()) {
        const int index = m_order.at(m_cursor);
        if (index >= 0 && index < m_queue.size())
            return m_queue.at(index);
    }
    return std::nullopt;
}

double Player::duration() const
{
    const auto track = current();
    return track ? track->duration : 0.0;
}

std::optional<double> Player::playableLength() const
{
    const auto track = current();
    // The stored length carries the id of its track, so a value read for an earlier track is not
    // reported for this one.
    if (track && m_playable && m_playable->first == track->id)
        return m_playable->second;
    return std::nullopt;
}

int Player::queueIndexAtCursor() const
{
    // Gives -1 when the cursor is outside the order. The index itself is not checked against the
    // queue, so callers must do that, as toggleShuffle() does.
    return m_cursor >= 0 && m_cursor < m_order.size() ? m_order.at(m_cursor) : -1;
}

QList<int> Player::allIndices() const
{
    // The unshuffled play order: three tracks give 0, 1, 2.
    QList<int> indices(m_queue.size());
    for (int i = 0; i < indices.size(); ++i)
        indices[i] = i;
    return indices;
}

std::shared_ptr<PlaybackEngine> Player::engine(MusicProvider provider) const
{
    for (const auto &entry : m_engines) {
        if (entry.first == provider)
            return entry.second;
    }
    return nullptr;
}

std::shared_ptr<PlaybackEngine> Player::engineFor(const Track &track) const
{
    // Null both when the id names no provider and when that provider has no engine, so callers
    // must check the result.
    const auto provider = providerOfTrackId(track.id);
    return provider ? engine(*provider) : nullptr;
}

QList<Track> Player::upNext() const
{
    QList<Track> tracks;
    if (m_cursor < 0 || m_cursor >= m_order.size())
        return tracks;
    // The check above keeps this from going negative: five entries with the cursor at 1 leave 3,
    // and the last entry leaves 0. Tracks in the user's own queue are not part of this list.
    tracks.reserve(m_order.size() - m_cursor - 1);
    for (qsizetype k = m_cursor + 1; k < m_order.size(); ++k) {
        const int index = m_order.at(k);
        if (index >= 0 && index < m_queue.size())
            tracks.append(m_queue.at(index));
    }
    return tracks;
}

// --- Settings and volume -----------------------------------------------

void Player::setShuffle(bool on)
{
    // This changes the flag alone and leaves the play order as it is; toggleShuffle() is what
    // rearranges the list.
    if (on != m_shuffle) {
        m_shuffle = on;
        emit shuffleChanged();
    }
    // The side effects run on every set, also when nothing changed.
    m_defaults->setValue(QStringLiteral("shuffleMode"), m_shuffle);
    schedulePersist();
    publishWidget();
}

void Player::toggleShuffle()
{
    // Taken before the order is replaced, since it identifies the track that must stay current.
    const int c = queueIndexAtCursor();
    // Without a valid place in the queue there is no track to arrange the order around, so just
    // the flag flips.
    if (m_queue.isEmpty() || c < 0 || c >= m_queue.size()) {
        setShuffle(!m_shuffle);
        return;
    }
    setShuffle(!m_shuffle);
    if (m_shuffle) {
        QList<int> others;
        others.reserve(m_queue.size() - 1);
        for (int i = 0; i < m_queue.size(); ++i) {
            if (i != c)
                others.append(i);
        }
        // The current track goes first and the rest follow shuffled, so playback is not
        // interrupted. With four tracks and c at 2, the others 0, 1, 3 might come out as 3, 0, 1,
        // giving order 2, 3, 0, 1 with the cursor at 0.
        QList<int> order { c };
        order.append(weightedShuffle(others));
        setOrder(std::move(order));
        setCursor(0);
    } else {
        // In the plain order each index equals its place, so setting the cursor to c keeps the
        // same track current and the list goes on from there.
        setOrder(allIndices());
        setCursor(c);
    }
    // The tracks on either side of the cursor are different now. The task is started and not
    // waited for.
    prepareNeighbours();
}

void Player::setRepeatMode(Repeat mode)
{
    if (mode != m_repeat) {
        m_repeat = mode;
        emit repeatModeChanged();
    }
    m_defaults->setValue(QStringLiteral("repeatMode"),
                         m_repeat == Repeat::One ? QStringLiteral("one") : QStringLiteral("off"));
    schedulePersist();
    publishWidget();
}

void Player::setVolume(double volume)
{
    if (std::isnan(volume))
        return; // a NaN would poison every later comparison and the stored setting
    if (volume != m_volume) {
        m_volume = volume;
        emit volumeChanged();
    }
    // Runs even for an unchanged value, so setting the same volume again still stores it and sends
    // it to the engines.
    onVolumeSet();
}

void Player::onVolumeSet()
{
    // Zero is not recorded, so muting from 0.6 keeps 0.6 to return to. This comes before the check
    // below, so a level followed from the system is remembered as well.
    if (m_volume > 0)
        m_volumeBeforeMute = m_volume;
    if (m_followingSystem)
        return; // came from the machine's own volume: neither stored nor sent back
    m_volumeChangedAt = now();
    m_defaults->setValue(QStringLiteral("volume"), m_volume);
    sendVolumeToEngines();
}

QCoro::Task<> Player::sendVolumeToEngines()
{
    // The player can be destroyed while an engine is awaited, so self is checked before m_volume
    // is read again.
    QPointer<Player> self(this);
    // The copy keeps the loop valid and, through its shared pointers, the engines alive even if
    // the player goes away during a wait.
    const EngineTable engines = m_engines;
    for (const auto &entry : engines) {
        // Each engine gets the volume of the moment its turn comes, so an
        // overtaking change still leaves every engine at the latest value.
        co_await entry.second->setVolume(m_volume);
        if (!self)
            co_return;
    }
}

void Player::toggleMute()
{
    setVolume(m_volume > 0 ? 0.0 : m_volumeBeforeMute);
}

void Player::followSystemVolume()
{
    if (!m_outputVolume)
        return;
    const std::optional<double> system = m_outputVolume->systemOutputVolume();
    // Differences up to 0.01 count as equal: at 0.50, a system volume of 0.505 changes nothing
    // while 0.52 is adopted.
    if (!system || std::abs(*system - m_volume) <= 0.01)
        return;
    // The flag must be up before setVolume(), which calls onVolumeSet() before returning. It must
    // come down again at once, or later changes by the user would be neither stored nor sent.
    m_followingSystem = true;
    setVolume(*system);
    m_followingSystem = false;
}

// --- Shuffle weights ---------------------------------------------------

double Player::shuffleWeight(int index) const
{
    const int count = int(m_queue.size());
    // Stays empty for an index outside the queue, so no play history is looked up for it.
    std::optional<qint64> age;
    if (index >= 0 && index < count)
        age = memory().age(m_queue.at(index).id);
    return WeightedShuffle::weight(index, count, WeightedShuffle::isPlaylistSource(m_source), age);
}

QList<int> Player::weightedShuffle(const QList<int> &indices) const
{
    // The draws come from m_random, so a generator passed in through the services decides the
    // order.
    return WeightedShuffle::order(indices, [this](int index) { return shuffleWeight(index); },
                                  *m_random);
}

PlayMemory &Player::memory() const
{
    return m_memory ? *m_memory : PlayMemory::shared();
}

// --- Widget commands ---------------------------------------------------

QCoro::Task<> Player::runCommand(Command command)
{
    QPointer<Player> self(this);
    switch (command) {
    case Command::Toggle:
        toggle();
        break;
    case Command::Next:
        // next() only selects the item, and its true result means that it still has to be loaded.
        // self is tested after the wait, because the player may be gone by then.
        if (co_await next() && self)
            co_await loadCurrent(0);
        break;
    case Command::Previous:
        co_await previous();
        break;
    case Command::Shuffle:
        toggleShuffle();
        break;
    case Command::RepeatOne:
        setRepeatMode(m_repeat == Repeat::One ? Repeat::Off : Repeat::One);
        break;
    }
}

QString Player::widgetNotificationName(Command command)
{
    switch (command) {
    case Command::Toggle:
        return widgetPrefix + QStringLiteral("toggle");
    case Command::Next:
        return widgetPrefix + QStringLiteral("next");
    case Command::Previous:
        return widgetPrefix + QStringLiteral("previous");
    case Command::Shuffle:
        return widgetPrefix + QStringLiteral("shuffle");
    case Command::RepeatOne:
        return widgetPrefix + QStringLiteral("repeatOne");
    }
    return QString();
}

void Player::handleWidgetCommand(Player *observer, const std::optional<QString> &name)
{
    if (!observer || !name)
        return;
    // A new command must be added here as well as in widgetNotificationName(), or its notification
    // is ignored.
    static const Command commands[] = { Command::Toggle, Command::Next, Command::Previous,
                                        Command::Shuffle, Command::RepeatOne };
    for (const Command command : commands) {
        if (*name != widgetNotificationName(command))
            continue;
        // Outside commands never run inline: the caller returns at once.
        QMetaObject::invokeMethod(
            observer, [observer, command] { observer->runCommand(command); }, Qt::QueuedConnection);
        // The queued call has the observer as its context, so Qt drops it if the player is
        // destroyed before the event loop gets to it.
        return;
    }
}

// --- QML entry points ----------------------------------------------------

QVariant Player::currentVariant() const
{
    const auto track = current();
    // With no current track the variant is invalid, which QML sees as undefined.
    return track ? QVariant::fromValue(*track) : QVariant();
}

QVariantList Player::queueVariant() const
{
    return toVariantList(m_queue);
}

QVariantList Player::upNextVariant() const
{
    return toVariantList(upNext());
}

QVariantList Player::userQueueVariant() const
{
    return toVariantList(m_userQueue);
}

void Player::playSource(const QString &source)
{
    // The returned task is discarded: a QCoro task starts at once and carries on by itself, so QML
    // gets control back at the first real wait.
    play(source, std::nullopt, 0, false);
}

void Player::playTracks(const QString &source, const QVariantList &tracks, int index, bool shuffle)
{
    play(source, fromVariantList<Track>(tracks), index, shuffle);
}

void Player::skipForward()
{
    // Goes through runCommand() because next() alone would select the track without loading it.
    runCommand(Command::Next);
}

void Player::skipBack()
{
    previous();
}

void Player::switchRepeatOne()
{
    runCommand(Command::RepeatOne);
}

void Player::queueTrack(const QVariant &track)
{
    // A value that is not a Track is ignored without an error.
    if (track.canConvert<Track>())
        addToQueue(track.value<Track>());
}

void Player::queueTrackNext(const QVariant &track)
{
    if (track.canConvert<Track>())
        playNext(track.value<Track>());
}

void Player::playQueued(int index)
{
    playFromUserQueue(index);
}

void Player::jumpTo(int offset)
{
    jump(offset);
}
