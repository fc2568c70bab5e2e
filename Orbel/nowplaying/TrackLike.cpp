#include "nowplaying/TrackLike.h"

#include "account/Session.h"
#include "core/Translation.h"
#include "core/Variants.h"
#include "playlists/PlaylistStore.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace {

// The edits of one track waiting for their turn: tickets are served in the order they were
// issued.
class EditLine : public QObject
{
    Q_OBJECT
public:
    quint64 issued = 0;
    quint64 served = 0;
    // What the service holds as far as its answers tell: liked or not before the first edit in
    // line, then after each edit it accepted.
    bool confirmed = false;
    bool failed = false;
signals:
    void advanced();
};

QHash<QString, EditLine *> &editLines()
{
    static QHash<QString, EditLine *> lines;
    return lines;
}

} // namespace

TrackLike::TrackLike(QObject *parent)
    : QObject(parent)
{
}

void TrackLike::setSession(Session *session)
{
    if (session == m_session)
        return;
    disconnect(m_libraryConnection);
    m_session = session;
    if (session)
        m_libraryConnection = connect(session, &Session::libraryChanged, this, &TrackLike::refreshLiked);
    emit sessionChanged();
    refreshLiked();
}

void TrackLike::setStore(PlaylistStore *store)
{
    if (store == m_store)
        return;
    m_store = store;
    emit storeChanged();
}

QVariant TrackLike::trackVariant() const
{
    return m_track ? QVariant::fromValue(*m_track) : QVariant();
}

void TrackLike::setTrackVariant(const QVariant &track)
{
    const std::optional<Track> value = fromVariant<Track>(track);
    if ((value ? value->id : QString()) == (m_track ? m_track->id : QString()) && value.has_value() == m_track.has_value())
        return;
    m_track = value;
    emit trackChanged();
    refreshLiked();
}

bool TrackLike::liked() const
{
    return m_liked;
}

bool TrackLike::available() const
{
    return m_track && m_track->provider().has_value();
}

bool TrackLike::isLiked(const Session *session, const Track &track)
{
    if (!session)
        return false;
    const QList<Track> &saved = session->library().savedTracks;
    return std::any_of(saved.cbegin(), saved.cend(), [&](const Track &t) { return t.id == track.id; });
}

void TrackLike::refreshLiked()
{
    const bool now = m_track && isLiked(m_session, *m_track);
    if (now == m_liked)
        return;
    m_liked = now;
    emit likedChanged();
}

void TrackLike::setFailure(std::optional<QString> failure)
{
    if (failure == m_failure)
        return;
    m_failure = std::move(failure);
    emit failureChanged();
}

void TrackLike::toggle()
{
    if (m_track)
        toggle(*m_track);
}

QCoro::Task<> TrackLike::toggle(Track track)
{
    const std::optional<MusicProvider> provider = track.provider();
    if (!provider)
        co_return;
    QPointer<TrackLike> self(this);
    QPointer<Session> session = m_session;
    const bool wasLiked = isLiked(session, track);
    if (session) {
        if (wasLiked)
            session->removeSavedTrack(track.id);
        else
            session->addSavedTrack(track);
    }

    const Outcome outcome = co_await sendInTurn(m_store, *provider, track.serviceId(), track.id, wasLiked);
    if (self)
        self->setFailure(outcome.failure);
    // Once the last edit of the track has answered after a refusal, the list shows what the
    // service holds, whether or not the panel is still there. Undoing each refused edit on its
    // own would leave a track liked here after a refused like and a refused unlike.
    if (outcome.settled && session) {
        if (*outcome.settled)
            session->addSavedTrack(track);
        else
            session->removeSavedTrack(track.id);
    }
}

QCoro::Task<TrackLike::Outcome> TrackLike::sendInTurn(QPointer<PlaylistStore> store, MusicProvider provider,
                                                      QString serviceId, QString trackId, bool wasLiked)
{
    EditLine *line = editLines().value(trackId);
    if (!line) {
        line = new EditLine;
        line->confirmed = wasLiked;
        editLines().insert(trackId, line);
    }
    const quint64 ticket = line->issued++;
    while (line->served != ticket)
        co_await qCoro(line, &EditLine::advanced);

    Outcome outcome;
    if (store) {
        const QJsonObject body{{QStringLiteral("action"), wasLiked ? QStringLiteral("unlike") : QStringLiteral("like")},
                               {QStringLiteral("trackIds"), QJsonArray{serviceId}}};
        outcome.failure = co_await store->edit(provider, body);
    } else {
        outcome.failure = translate(QStringLiteral("Ça n'a pas marché, réessaie."));
    }
    if (outcome.failure)
        line->failed = true;
    else
        line->confirmed = !wasLiked;

    ++line->served;
    if (line->served == line->issued) {
        if (line->failed)
            outcome.settled = line->confirmed;
        editLines().remove(trackId);
        line->deleteLater();
    } else {
        emit line->advanced();
    }
    co_return outcome;
}

#include "TrackLike.moc"
