/*
 * Carries out what the track and playlist menus ask for, pairing edits sent through the playlist
 * store with local changes that can be taken back. Likes, additions and creations go out at once
 * through one shared coroutine, which undoes its local changes when a failure text comes back.
 * Removals and deletes change the local state first and post a toast with two callbacks, one that
 * restores the item and one that sends the edit later. Coroutines keep guarded pointers across
 * their waits, because the objects may be destroyed meanwhile. The QML overloads unpack their
 * variants and forward to the typed methods.
 */
#include "playlists/PlaylistActions.h"

#include "account/Session.h"
#include "navigation/Router.h"
#include "navigation/Toaster.h"
#include "core/Blanks.h"
#include "core/ShareLinks.h"
#include "core/Translation.h"
#include "core/Variants.h"
#include "design/UISounds.h"
#include "playback/Player.h"
#include "playlists/PlaylistStore.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QJsonArray>

namespace {

QJsonObject editBody(const QString &action)
{
    QJsonObject body;
    body.insert(QStringLiteral("action"), action);
    return body;
}

QJsonArray oneTrack(const QString &serviceId)
{
    return QJsonArray{serviceId};
}

// Takes a plain pointer so that guarded pointers convert at the call; when the toaster is gone the
// text is dropped.
void showFailure(Toaster *toaster, const QString &text)
{
    if (toaster)
        toaster->push(Toast::make(text, Toast::Failure));
}

// The commits run from the toaster after their toast expired; they hold nothing of a view and
// take every object they touch by guarded pointer, as parameters of the coroutine itself.
QCoro::Task<> commitRemoval(QPointer<PlaylistStore> store, QPointer<Toaster> toaster, MusicProvider provider,
                            QString key, QJsonObject body, std::optional<std::pair<Track, int>> removed)
{
    if (!store)
        co_return;
    const std::optional<QString> text = co_await store->edit(provider, body);
    // No text means success, and the local list already lost the track when the toast was posted.
    if (!text)
        co_return;
    // `removed` is empty when the list was not in memory or did not hold the track; then there is
    // nothing to put back. The store is tested again because it may have gone during the wait.
    if (store && removed)
        store->insertLocal(key, removed->first, removed->second);
    showFailure(toaster, *text);
}

// Sends a delete whose card has already left the library. A failure puts the card back at its old
// index, while a success reads the library again.
QCoro::Task<> commitDelete(QPointer<PlaylistStore> store, QPointer<Session> session, QPointer<Toaster> toaster,
                           LibraryCard card, QJsonObject body, std::optional<int> index)
{
    if (!store)
        co_return;
    const std::optional<QString> text = co_await store->edit(card.provider, body);
    if (text) {
        if (session && index)
            session->insertPlaylistCard(card, *index);
        showFailure(toaster, *text);
        co_return;
    }
    if (session)
        co_await session->reload();
}

// An already finished task for a variant that holds no track, so that QML still gets something to
// wait on. It and `nothing` differ in result type because both branches of the callers'
// conditional expressions must have the same type.
QCoro::Task<QString> noText()
{
    co_return QString();
}

QCoro::Task<> nothing()
{
    co_return;
}

} // namespace

PlaylistActions::PlaylistActions(Session *session, Player *player, Router *router, PlaylistStore *store,
                                 Toaster *toaster, QObject *parent)
    : QObject(parent), m_session(session), m_player(player), m_router(router), m_store(store), m_toaster(toaster),
      m_successSound([] { UISounds::playSound(QStringLiteral("success"), QStringLiteral("wav"), 1.0f); })
{
}

// Emits only on a real change. A null and an empty string compare equal, so clearing twice is
// silent, and so is the same failure text arriving again before the first was cleared.
void PlaylistActions::setFailure(const QString &text)
{
    if (text == m_failure)
        return;
    m_failure = text;
    emit failureChanged();
}

// Turns an edit's optional text into the plain string QML receives and records a failure on the
// way. A success writes nothing, so an older failure text stands until it is cleared.
QCoro::Task<QString> PlaylistActions::reported(QCoro::Task<std::optional<QString>> edit)
{
    // Taken before the wait: this object may be destroyed while the edit runs, and the text must
    // still reach the caller.
    QPointer<PlaylistActions> self(this);
    const std::optional<QString> text = co_await std::move(edit);
    if (self && text)
        self->setFailure(*text);
    co_return text.value_or(QString());
}

void PlaylistActions::playSuccessSound() const
{
    if (m_successSound)
        m_successSound();
}

std::optional<PlaylistActions::TrackRef> PlaylistActions::trackRef(const Track &track)
{
    const std::optional<MusicProvider> provider = providerOfTrackId(track.id);
    if (!provider)
        return std::nullopt;
    return TrackRef{*provider, serviceIdOfTrackId(track.id)};
}

// Builds the card from the track alone, without asking the library or the service; fields not set
// here keep their defaults.
std::optional<LibraryCard> PlaylistActions::albumCard(const Track &track)
{
    const std::optional<TrackRef> ref = trackRef(track);
    if (!ref || track.albumId.isEmpty())
        return std::nullopt;
    LibraryCard card;
    card.source = LibraryCard::makeSource(ref->provider, QStringLiteral("album"), track.albumId);
    card.provider = ref->provider;
    card.itemId = track.albumId;
    card.title = track.album;
    card.subtitle = track.artist;
    card.artworkUrl = track.cover;
    return card;
}

QString PlaylistActions::trimmedName(const QString &text)
{
    return trimBlanks(text).toString();
}

bool PlaylistActions::isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// ---- track menu --------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> PlaylistActions::sendEdit(MusicProvider provider, QJsonObject body, Track track,
                                                              bool reload, bool liked)
{
    QPointer<PlaylistActions> self(this);
    QPointer<Session> session = m_session;
    QPointer<PlaylistStore> store = m_store;
    if (!store)
        co_return translate(QStringLiteral("Ça n'a pas marché, réessaie."));

    // Remembers whether the track was already saved, so that a failed like takes back only what
    // this call added and not an earlier like.
    bool heldBefore = false;
    if (liked && session) {
        const QList<Track> &saved = session->library().savedTracks;
        heldBefore = std::any_of(saved.cbegin(), saved.cend(), [&](const Track &t) { return t.id == track.id; });
        session->addSavedTrack(track);
    }
    // The action in the body, not a flag, decides whether a placeholder card is made. It is kept
    // here because a failure must remove exactly that card.
    std::optional<LibraryCard> pending;
    if (body.value(QStringLiteral("action")).toString() == QLatin1String("create") && session) {
        const QString title = trimmedName(body.value(QStringLiteral("name")).toString());
        pending = session->addPendingPlaylist(title, provider, track);
        // The list is stored under the placeholder's own source, so looking up that card's tracks
        // finds the one it was created with.
        store->setTracks(pending->source, {track});
    }

    // The store uses the track only for an "add", where it appends it to a list already in memory
    // and rolls that back itself; hence no undo for additions below.
    const std::optional<QString> text = co_await store->edit(provider, body, track);
    if (text) {
        if (session && liked && !heldBefore)
            session->removeSavedTrack(track.id);
        if (session && pending)
            session->removePlaylistCard(*pending);
        co_return text;
    }
    // Only `createPlaylist` asks for this; `like` and `addToPlaylist` pass false and keep their
    // local changes as they are.
    if (reload && session)
        co_await session->reload();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> PlaylistActions::like(Track track)
{
    const std::optional<TrackRef> ref = trackRef(track);
    // A track of no service sends nothing and answers like a success, so no failure is shown.
    if (!ref)
        co_return std::nullopt;
    QJsonObject body = editBody(QStringLiteral("like"));
    body.insert(QStringLiteral("trackIds"), oneTrack(ref->serviceId));
    // The two flags are `reload` and `liked`, in that order.
    co_return co_await sendEdit(ref->provider, body, track, false, true);
}

QCoro::Task<std::optional<QString>> PlaylistActions::addToPlaylist(Track track, QString playlistId)
{
    const std::optional<TrackRef> ref = trackRef(track);
    if (!ref)
        co_return std::nullopt;
    QJsonObject body = editBody(QStringLiteral("add"));
    body.insert(QStringLiteral("playlistId"), playlistId);
    body.insert(QStringLiteral("trackIds"), oneTrack(ref->serviceId));
    co_return co_await sendEdit(ref->provider, body, track, false, false);
}

QCoro::Task<std::optional<QString>> PlaylistActions::createPlaylist(Track track, QString name)
{
    const std::optional<TrackRef> ref = trackRef(track);
    const QString title = trimmedName(name);
    if (!ref || title.isEmpty())
        co_return std::nullopt;
    QJsonObject body = editBody(QStringLiteral("create"));
    body.insert(QStringLiteral("name"), title);
    body.insert(QStringLiteral("trackIds"), oneTrack(ref->serviceId));
    co_return co_await sendEdit(ref->provider, body, track, true, false);
}

QUuid PlaylistActions::removeFromPlaylist(const Track &track, const QString &playlistId)
{
    const std::optional<TrackRef> ref = trackRef(track);
    // Without a toaster neither the undo nor the later commit could run, so the removal is not
    // even begun locally.
    if (!ref || !m_toaster)
        return {};
    // Must be built the same way as the store's own key for a playlist, or `removeLocal` would
    // find no list.
    const QString key = LibraryCard::makeSource(ref->provider, QStringLiteral("playlist"), playlistId);
    // Holds the track with its former index. The undo and the failed commit both need it to
    // restore the entry where it was.
    const std::optional<std::pair<Track, int>> removed =
        m_store ? m_store->removeLocal(key, track.id) : std::nullopt;

    playSuccessSound();
    const Toast toast =
        Toast::make(translate(QStringLiteral("« %@ » retiré de la playlist"), {track.title}), Toast::TrackRemoved);

    QJsonObject body = editBody(QStringLiteral("remove"));
    body.insert(QStringLiteral("playlistId"), playlistId);
    body.insert(QStringLiteral("trackIds"), oneTrack(ref->serviceId));

    // The callbacks run after this call has returned, so they capture guarded pointers and copies,
    // not `this`.
    QPointer<PlaylistStore> store = m_store;
    QPointer<Toaster> toaster = m_toaster;
    const MusicProvider provider = ref->provider;
    // The first callback is the undo and touches only the local list, since nothing has been sent
    // yet. The second sends the removal.
    m_toaster->post(
        toast,
        [store, key, removed] {
            if (store && removed)
                store->insertLocal(key, removed->first, removed->second);
        },
        [store, toaster, provider, key, body, removed] {
            return commitRemoval(store, toaster, provider, key, body, removed);
        });
    return toast.id;
}

QCoro::Task<> PlaylistActions::startStation(Track track)
{
    // Copied before the wait, so nothing is read through `this` once the player has answered.
    QPointer<Toaster> toaster = m_toaster;
    if (!m_player)
        co_return;
    const bool found = co_await m_player->startStation(track);
    if (!found)
        showFailure(toaster, translate(QStringLiteral("Aucun titre proche trouvé")));
}

QCoro::Task<> PlaylistActions::addToQueue(Track track)
{
    if (m_player)
        co_await m_player->addToQueue(track);
}

QCoro::Task<> PlaylistActions::playNext(Track track)
{
    if (m_player)
        co_await m_player->playNext(track);
}

// ---- playlist menu -----------------------------------------------------------------------------

QCoro::Task<> PlaylistActions::togglePin(LibraryCard card)
{
    QPointer<Toaster> toaster = m_toaster;
    if (!m_session)
        co_return;
    const std::optional<QString> text = co_await m_session->togglePin(card.source);
    if (text)
        showFailure(toaster, *text);
}

QCoro::Task<> PlaylistActions::rename(LibraryCard card, QString name)
{
    const QString title = trimmedName(name);
    // Comparing the trimmed name means that " Mix " for a playlist called "Mix" counts as
    // unchanged, and nothing is sent.
    if (title.isEmpty() || title == card.title || !m_store)
        co_return;
    QPointer<PlaylistActions> self(this);
    QPointer<Session> session = m_session;
    QPointer<Toaster> toaster = m_toaster;
    QPointer<Router> router = m_router;
    // The open page of the playlist, its crumb and the sidebar's selection follow the card.
    const auto follow = [router](const std::optional<LibraryCard> &shown) {
        if (router && shown)
            router->followCard(*shown);
    };
    // The local rename comes before the request, so the new title shows at once. The returned card
    // is kept because it is the one to rename back on failure.
    const std::optional<LibraryCard> renamed = session ? session->renamePlaylistCard(card, title) : std::nullopt;
    follow(renamed);

    QJsonObject body = editBody(QStringLiteral("rename"));
    body.insert(QStringLiteral("name"), title);
    body.insert(QStringLiteral("playlistId"), card.itemId);
    // After this wait the members may be gone: only the guarded locals are used, and `self` covers
    // the one member call near the end.
    const std::optional<QString> text = co_await m_store->edit(card.provider, body);
    if (text) {
        // Starts from `renamed`, the card as the library now has it, and gives it the old title;
        // the router then follows it back.
        if (session && renamed)
            follow(session->renamePlaylistCard(*renamed, card.title));
        showFailure(toaster, *text);
        co_return;
    }
    if (session) {
        co_await session->reload();
        // The library read again may bring the card back with more than its new name changed.
        if (session) {
            // Matched by source, since the title is the very thing that changed.
            for (const LibraryCard &read : session->library().playlists) {
                if (read.source == card.source)
                    follow(read);
            }
        }
    }
    // Sound and toast wait until the reload has finished; without a session they follow the edit
    // directly.
    if (self)
        playSuccessSound();
    if (toaster)
        toaster->push(Toast::make(translate(QStringLiteral("Playlist renommée")), Toast::Renamed));
}

QUuid PlaylistActions::deletePlaylist(const LibraryCard &card)
{
    if (!m_toaster)
        return {};
    // The answered index is what the undo and a failed commit use to put the card back; without
    // one, neither inserts it.
    const std::optional<int> index = m_session ? m_session->removePlaylistCard(card) : std::nullopt;
    // Goes back only when the page on screen is this playlist's own; the user stays on any other
    // page.
    if (m_router && m_router->route() == Route::collection(card))
        m_router->goBack();

    playSuccessSound();
    const Toast toast = Toast::make(translate(QStringLiteral("« %@ » supprimée"), {card.title}), Toast::PlaylistDeleted);

    QJsonObject body = editBody(QStringLiteral("delete"));
    body.insert(QStringLiteral("playlistId"), card.itemId);

    QPointer<PlaylistStore> store = m_store;
    QPointer<Session> session = m_session;
    QPointer<Toaster> toaster = m_toaster;
    // The card is captured by value, so it can be restored whole even if the library has been read
    // again before the undo.
    m_toaster->post(
        toast,
        [session, card, index] {
            if (session && index)
                session->insertPlaylistCard(card, *index);
        },
        [store, session, toaster, card, body, index] { return commitDelete(store, session, toaster, card, body, index); });
    return toast.id;
}

// ---- QML ---------------------------------------------------------------------------------------

QCoro::QmlTask PlaylistActions::like(const QVariant &track)
{
    const std::optional<Track> value = fromVariant<Track>(track);
    // A failure reaches QML twice: as the resolved text and through `failure`, which `reported`
    // sets.
    return value ? reported(like(*value)) : noText();
}

QCoro::QmlTask PlaylistActions::addToPlaylist(const QVariant &track, const QString &playlistId)
{
    const std::optional<Track> value = fromVariant<Track>(track);
    return value ? reported(addToPlaylist(*value, playlistId)) : noText();
}

QCoro::QmlTask PlaylistActions::createPlaylist(const QVariant &track, const QString &name)
{
    const std::optional<Track> value = fromVariant<Track>(track);
    return value ? reported(createPlaylist(*value, name)) : noText();
}

void PlaylistActions::removeFromPlaylist(const QVariant &track, const QString &playlistId)
{
    // The toast's id is not handed on to QML.
    if (const std::optional<Track> value = fromVariant<Track>(track))
        removeFromPlaylist(*value, playlistId);
}

QCoro::QmlTask PlaylistActions::startStation(const QVariant &track)
{
    const std::optional<Track> value = fromVariant<Track>(track);
    return value ? startStation(*value) : nothing();
}

QCoro::QmlTask PlaylistActions::addToQueue(const QVariant &track)
{
    const std::optional<Track> value = fromVariant<Track>(track);
    return value ? addToQueue(*value) : nothing();
}

QCoro::QmlTask PlaylistActions::playNext(const QVariant &track)
{
    const std::optional<Track> value = fromVariant<Track>(track);
    return value ? playNext(*value) : nothing();
}

QCoro::QmlTask PlaylistActions::togglePin(const QVariant &card)
{
    const std::optional<LibraryCard> value = fromVariant<LibraryCard>(card);
    return value ? togglePin(*value) : nothing();
}

QCoro::QmlTask PlaylistActions::rename(const QVariant &card, const QString &name)
{
    const std::optional<LibraryCard> value = fromVariant<LibraryCard>(card);
    return value ? rename(*value, name) : nothing();
}

void PlaylistActions::deletePlaylist(const QVariant &card)
{
    if (const std::optional<LibraryCard> value = fromVariant<LibraryCard>(card))
        deletePlaylist(*value);
}

QString PlaylistActions::trackProvider(const QVariant &track) const
{
    const std::optional<Track> value = fromVariant<Track>(track);
    const std::optional<TrackRef> ref = value ? trackRef(*value) : std::nullopt;
    return ref ? providerId(ref->provider) : QString();
}

QString PlaylistActions::shareLink(const QVariant &track) const
{
    const std::optional<Track> value = fromVariant<Track>(track);
    const std::optional<QUrl> url = value ? ShareLinks::shareURL(*value) : std::nullopt;
    // Checked here too, so QML is not offered a link that `copyLink` and `openLink` would refuse.
    // Full encoding matters as well, because those two parse the text strictly.
    return url && isWebLink(*url) ? url->toString(QUrl::FullyEncoded) : QString();
}

QString PlaylistActions::webLink(const QVariant &card) const
{
    const std::optional<LibraryCard> value = fromVariant<LibraryCard>(card);
    const std::optional<QUrl> url = value ? ShareLinks::webURL(*value) : std::nullopt;
    return url && isWebLink(*url) ? url->toString(QUrl::FullyEncoded) : QString();
}

void PlaylistActions::openAlbum(const QVariant &track)
{
    const std::optional<Track> value = fromVariant<Track>(track);
    const std::optional<LibraryCard> card = value ? albumCard(*value) : std::nullopt;
    if (card && m_router)
        m_router->navigate(Route::collection(*card));
}

bool PlaylistActions::copyLink(const QString &link) const
{
    // Strict parsing rejects malformed text instead of repairing it: a stray "%zz" in the path
    // makes the URL invalid, and nothing reaches the clipboard.
    const QUrl url(link, QUrl::StrictMode);
    if (!isWebLink(url))
        return false;
    QGuiApplication::clipboard()->setText(url.toString(QUrl::FullyEncoded));
    return true;
}

bool PlaylistActions::openLink(const QString &link) const
{
    const QUrl url(link, QUrl::StrictMode);
    // The scheme test comes first, so a refused link never gets to the desktop. False can also
    // mean that the desktop could not open a valid one.
    return isWebLink(url) && QDesktopServices::openUrl(url);
}
