#pragma once

#include "core/MusicProvider.h"
#include "core/Track.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class PlaylistStore;
class Session;

// The heart of the now-playing panel. A tap changes the liked-tracks list at once and sends
// "like" or "unlike" to the track's service; a refused edit leaves its text in `failure` for the
// panel's alert, and the list is put back to what the service holds.
//
// Edits of one track are sent one after another, each after the previous one answered, so the
// service applies them in the order of the taps and the answers tell what it ends up holding.
// An edit runs to its end even when the panel goes away; only `failure` needs the panel.
class TrackLike : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(PlaylistStore *store READ store WRITE setStore NOTIFY storeChanged)
    // The current track (a Track value, or nothing).
    Q_PROPERTY(QVariant track READ trackVariant WRITE setTrackVariant NOTIFY trackChanged)
    Q_PROPERTY(bool liked READ liked NOTIFY likedChanged)
    // False when the track's id names no service: the heart is then disabled.
    Q_PROPERTY(bool available READ available NOTIFY trackChanged)
    Q_PROPERTY(QString failure READ failureText NOTIFY failureChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY failureChanged)

public:
    explicit TrackLike(QObject *parent = nullptr);

    Session *session() const { return m_session; }
    void setSession(Session *session);
    PlaylistStore *store() const { return m_store; }
    void setStore(PlaylistStore *store);
    QVariant trackVariant() const;
    void setTrackVariant(const QVariant &track);

    bool liked() const;
    bool available() const;
    QString failureText() const { return m_failure.value_or(QString()); }
    bool hasFailure() const { return m_failure.has_value(); }
    const std::optional<QString> &failure() const { return m_failure; }

    static bool isLiked(const Session *session, const Track &track);

    // The heart's action for `track`; the task ends once the edit's answer is applied.
    QCoro::Task<> toggle(Track track);
    // QML: toggles the current track.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void dismissFailure() { setFailure(std::nullopt); }

signals:
    void sessionChanged();
    void storeChanged();
    void trackChanged();
    void likedChanged();
    void failureChanged();

private:
    struct Outcome
    {
        std::optional<QString> failure;
        // Set when this edit was the last in line and one of the line was refused: whether the
        // service holds the track as liked.
        std::optional<bool> settled;
    };
    // Waits for the earlier edits of the same track, then sends this one.
    static QCoro::Task<Outcome> sendInTurn(QPointer<PlaylistStore> store, MusicProvider provider,
                                                          QString serviceId, QString trackId, bool wasLiked);
    void setFailure(std::optional<QString> failure);
    void refreshLiked();

    QPointer<Session> m_session;
    QPointer<PlaylistStore> m_store;
    std::optional<Track> m_track;
    bool m_liked = false;
    std::optional<QString> m_failure;
    QMetaObject::Connection m_libraryConnection;
};
