/*
 * Merges the change signals of settings, player and session into one stateChanged(), and keeps no
 * state of its own: state() reads the sources as they are at that moment. Commands run the other
 * way, from handleAction() to the player, and what they change comes back through the player's
 * signals. Player and session may each be null.
 */
#include "nowplaying/ListeningRoomModel.h"

#include "account/Session.h"
#include "core/Defaults.h"
#include "core/MusicProvider.h"
#include "playback/Player.h"

#include <QTextBoundaryFinder>

namespace {

const QString vinylKey = QStringLiteral("vinyl");
const QString reduceMotionKey = QStringLiteral("reduceMotion");
constexpr int maxIdLength = 200;

// Whether `text` holds fewer than `limit` user-perceived characters; stops counting at the limit.
bool fewerGraphemesThan(const QString &text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each boundary after the start closes one character, and -1 ends the loop. With a limit of
    // 200, 199 characters pass and the 200th returns false. Empty text passes too, so callers must
    // check for it.
    while (finder.toNextBoundary() > 0) {
        if (++count >= limit)
            return false;
    }
    return true;
}

} // namespace

ListeningRoomModel::ListeningRoomModel(QObject *parent)
    : QObject(parent)
{
    connect(&Defaults::standard(), &Defaults::changed, this, [this](const QString &key) {
        if (key == vinylKey || key == reduceMotionKey)
            emit stateChanged();
    });
}

void ListeningRoomModel::setPlayer(Player *player)
{
    if (player == m_player)
        return;
    // Otherwise the former player would go on triggering stateChanged().
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (player) {
        connect(player, &Player::currentChanged, this, &ListeningRoomModel::stateChanged);
        connect(player, &Player::isPlayingChanged, this, &ListeningRoomModel::stateChanged);
        // This makes stateChanged() fire as often as the player reports a position, so its
        // receivers should be cheap.
        connect(player, &Player::positionChanged, this, &ListeningRoomModel::stateChanged);
    }
    emit playerChanged();
    emit stateChanged();
}

void ListeningRoomModel::setSession(Session *session)
{
    if (session == m_session)
        return;
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    if (session)
        connect(session, &Session::libraryChanged, this, &ListeningRoomModel::stateChanged);
    emit sessionChanged();
    emit stateChanged();
}

RoomState ListeningRoomModel::state() const
{
    const Defaults &defaults = Defaults::standard();
    // Without a session the shelves come from the empty library; unset settings fall back to
    // "classic" and to motion not reduced.
    return RoomState::build(m_player, m_session ? m_session->library() : Library::empty(),
                            defaults.string(vinylKey).value_or(QStringLiteral("classic")),
                            defaults.boolean(reduceMotionKey).value_or(false));
}

void ListeningRoomModel::handleAction(const QString &message)
{
    Player *player = m_player;
    if (!player)
        return;
    static const QString playPrefix = QStringLiteral("play:");
    if (message.startsWith(playPrefix)) {
        const QString source = message.mid(playPrefix.size());
        // The source comes from the page's message, so it is checked before the player sees it.
        if (!isPlayableSource(source))
            return;
        // Asking for the source already loaded pauses or resumes it instead of starting it over.
        if (player->source() == source)
            player->toggle();
        else
            player->play(source, std::nullopt, 0, false);
    } else if (message == QLatin1String("previous")) {
        player->runCommand(Player::Command::Previous);
    } else if (message == QLatin1String("next")) {
        // Like every other caller of next: the new current item is loaded from its start.
        player->runCommand(Player::Command::Next);
    } else if (message == QLatin1String("toggle")) {
        player->toggle();
    }
}

bool ListeningRoomModel::isPlayableSource(const QString &source)
{
    const qsizetype first = source.indexOf(QLatin1Char(':'));
    if (first < 0)
        return false;
    // Searching on from the first colon splits off the kind: in "s:album:a:b" the colons found are
    // at 1 and 7, giving the kind "album" and the id "a:b".
    const qsizetype second = source.indexOf(QLatin1Char(':'), first + 1);
    if (second < 0)
        return false;
    const QString kind = source.mid(first + 1, second - first - 1);
    const QString id = source.mid(second + 1);
    // The service part must also be known to providerFromId(), so a well-formed source can still
    // be refused.
    return providerFromId(source.left(first)).has_value()
        && (kind == QLatin1String("album") || kind == QLatin1String("playlist"))
        && !id.isEmpty() && fewerGraphemesThan(id, maxIdLength);
}
