#pragma once

#include "core/LibraryCard.h"
#include "core/MusicProvider.h"
#include "core/Track.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

class Player;
class PlaylistStore;
class Router;
class Session;
class Toaster;

// What the track and playlist menus do, kept apart from the menus themselves: a menu closes (or
// its row leaves the screen) long before an edit answers, and the local changes around an edit
// must still be rolled back, and an undoable removal still committed, when it does. The failure
// of a track-menu edit stays in `failure` until its alert is dismissed: the main window shows it,
// since the row whose menu sent the edit may be gone by then (the library it lists changed).
//
// Every operation runs on the GUI thread and never throws. The application makes the one
// instance (App.playlistActions).
class PlaylistActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created once by the application")
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)

public:
    PlaylistActions(Session *session, Player *player, Router *router, PlaylistStore *store, Toaster *toaster,
                    QObject *parent = nullptr);

    // The text of the last failed track-menu edit sent from QML, "" once its alert is dismissed.
    QString failure() const { return m_failure; }
    Q_INVOKABLE void clearFailure() { setFailure(QString()); }

    // The success sound of removals, deletes and renames (tests silence it).
    void setSuccessSound(std::function<void()> sound) { m_successSound = std::move(sound); }

    // A track id cut at its first colon: the service and the service's own id; none when the
    // prefix names no service.
    struct TrackRef
    {
        MusicProvider provider;
        QString serviceId;
    };
    static std::optional<TrackRef> trackRef(const Track &track);
    // The album page of a track; none without a service or an album id.
    static std::optional<LibraryCard> albumCard(const Track &track);
    // `text` without tabs and Unicode spaces at either end (line breaks stay).
    static QString trimmedName(const QString &text);
    // Only http and https links leave the application.
    static bool isWebLink(const QUrl &url);

    // ---- the track menu: each answers the failure text of its edit, or nothing ----
    QCoro::Task<std::optional<QString>> like(Track track);
    QCoro::Task<std::optional<QString>> addToPlaylist(Track track, QString playlistId);
    // Nothing is sent for a blank name or a track of no service.
    QCoro::Task<std::optional<QString>> createPlaylist(Track track, QString name);
    // Takes the track out of the playlist's local list at once and sends the removal when its
    // undo toast expires. Answers the toast's id (null when the track names no service).
    QUuid removeFromPlaylist(const Track &track, const QString &playlistId);
    QCoro::Task<> startStation(Track track);
    QCoro::Task<> addToQueue(Track track);
    QCoro::Task<> playNext(Track track);

    // ---- the playlist menu: outcomes show as toasts ----
    QCoro::Task<> togglePin(LibraryCard card);
    QCoro::Task<> rename(LibraryCard card, QString name);
    // Takes the card out of the library at once (leaving its page) and sends the delete when
    // its undo toast expires. Answers the toast's id.
    QUuid deletePlaylist(const LibraryCard &card);

    // ---- QML: tracks and cards as their value types; texts resolve as "" for nothing; a failed
    // like, add or create also sets `failure` ----
    Q_INVOKABLE QCoro::QmlTask like(const QVariant &track);
    Q_INVOKABLE QCoro::QmlTask addToPlaylist(const QVariant &track, const QString &playlistId);
    Q_INVOKABLE QCoro::QmlTask createPlaylist(const QVariant &track, const QString &name);
    Q_INVOKABLE void removeFromPlaylist(const QVariant &track, const QString &playlistId);
    Q_INVOKABLE QCoro::QmlTask startStation(const QVariant &track);
    Q_INVOKABLE QCoro::QmlTask addToQueue(const QVariant &track);
    Q_INVOKABLE QCoro::QmlTask playNext(const QVariant &track);
    Q_INVOKABLE QCoro::QmlTask togglePin(const QVariant &card);
    Q_INVOKABLE QCoro::QmlTask rename(const QVariant &card, const QString &name);
    Q_INVOKABLE void deletePlaylist(const QVariant &card);

    // The service of a track ("" when none), and whether its menu offers the service's rows.
    Q_INVOKABLE QString trackProvider(const QVariant &track) const;
    // A track's public page, or a card's, as text; "" when there is none.
    Q_INVOKABLE QString shareLink(const QVariant &track) const;
    Q_INVOKABLE QString webLink(const QVariant &card) const;
    // Goes to the album page of a track (nothing when it has none).
    Q_INVOKABLE void openAlbum(const QVariant &track);
    Q_INVOKABLE QString trimmed(const QString &text) const { return trimmedName(text); }
    // Puts a link on the clipboard, or hands it to the desktop's browser; false for a link that
    // is not http or https.
    Q_INVOKABLE bool copyLink(const QString &link) const;
    Q_INVOKABLE bool openLink(const QString &link) const;

signals:
    void failureChanged();

private:
    void setFailure(const QString &text);
    QCoro::Task<QString> reported(QCoro::Task<std::optional<QString>> edit);
    // Closes nothing and shows nothing: the liked track and the pending card are the local
    // changes it makes and takes back on failure; `reload` rebuilds the library on success.
    QCoro::Task<std::optional<QString>> sendEdit(MusicProvider provider, QJsonObject body, Track track,
                                                 bool reload, bool liked);
    void playSuccessSound() const;

    QPointer<Session> m_session;
    QPointer<Player> m_player;
    QPointer<Router> m_router;
    QPointer<PlaylistStore> m_store;
    QPointer<Toaster> m_toaster;
    std::function<void()> m_successSound;
    QString m_failure;
};
