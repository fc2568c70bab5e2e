/*
 * Follows one card's track list in a playlist store. start() asks the store to load, but the
 * tracks don't come back through that call: the store's signals lead to readTracks() and
 * readEditable(), which copy what it holds now. loadTracks() itself settles just the loading and
 * failed flags. Once started, a new store or a card with another source starts the load again.
 */
#include "pages/CollectionModel.h"

#include "core/Variants.h"
#include "pages/CollectionTexts.h"
#include "playlists/PlaylistStore.h"

CollectionModel::CollectionModel(QObject *parent)
    : QObject(parent)
{
}

void CollectionModel::setStore(PlaylistStore *store)
{
    if (store == m_store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        connect(m_store, &PlaylistStore::tracksChanged, this, &CollectionModel::readTracks);
        connect(m_store, &PlaylistStore::listsChanged, this, &CollectionModel::readEditable);
    }
    emit storeChanged();
    // Read before any load, so a list the store already holds shows at once.
    readTracks();
    readEditable();
    if (m_started)
        start();
}

QVariant CollectionModel::cardVariant() const
{
    return m_card ? QVariant::fromValue(*m_card) : QVariant();
}

void CollectionModel::setCard(const QVariant &card)
{
    // A variant that holds no card is ignored and the current card stays.
    if (const std::optional<LibraryCard> value = fromVariant<LibraryCard>(card))
        setCard(*value);
}

void CollectionModel::setCard(const LibraryCard &card)
{
    if (m_card == card)
        return;
    // Worked out before m_card is overwritten. A card that differs but keeps its source updates
    // the texts without another load.
    const bool otherSource = !m_card || m_card->source != card.source;
    m_card = card;
    emit cardChanged();
    emit metaChanged();
    readTracks();
    readEditable();
    if (m_started && otherSource)
        start();
}

QString CollectionModel::meta() const
{
    return m_card ? CollectionTexts::collectionMeta(*m_card, m_tracks) : QString();
}

QVariant CollectionModel::tracksVariant() const
{
    return m_tracksVariant;
}

void CollectionModel::start()
{
    // Set even when the store or card is still missing, so that setStore() or setCard() can begin
    // the load once both are there.
    m_started = true;
    if (!m_store || !m_card)
        return;
    m_store->load(m_card->provider);
    loadTracks();
}

QCoro::Task<> CollectionModel::loadTracks()
{
    const quint64 generation = ++m_generation;
    // Copied because m_card may be replaced during the wait.
    const QString source = m_card->source;
    QPointer<CollectionModel> self(this);
    QPointer<PlaylistStore> store = m_store;
    setLoading(true);
    const bool delivered = co_await store->loadTracks(source);
    // The page went away, or opened another card or store meanwhile: this answer is not its own.
    if (!self || generation != m_generation || !store || store != m_store)
        co_return;
    // A failed load counts as a failure only when the store has no list for this source; otherwise
    // the earlier list stays usable. The flag is settled before loading ends, so handlers of
    // loadingChanged see the outcome.
    setFailed(!delivered && !store->tracks().contains(source));
    setLoading(false);
}

void CollectionModel::readTracks()
{
    // Empty means the store has no entry for the source, which differs from an entry with no
    // tracks.
    std::optional<QList<Track>> now;
    if (m_store && m_card) {
        const auto it = m_store->tracks().constFind(m_card->source);
        if (it != m_store->tracks().constEnd())
            now = *it;
    }
    // The store says "changed" for any list; a list that shares its data with ours is the same.
    if (now == m_tracks)
        return;
    m_tracks = std::move(now);
    // Converted once per change, so reading the property doesn't rebuild the whole list.
    m_tracksVariant = m_tracks ? QVariant(toVariantList(*m_tracks)) : QVariant();
    emit tracksChanged();
    emit metaChanged();
}

void CollectionModel::readEditable()
{
    // m_card is dereferenced last, which relies on isPlaylist() being false without a card.
    const bool editable = isPlaylist() && m_store && m_store->isEditable(m_card->provider, m_card->itemId);
    if (editable == m_editable)
        return;
    m_editable = editable;
    emit editableChanged();
}

void CollectionModel::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    m_failed = failed;
    emit failedChanged();
}

void CollectionModel::setLoading(bool loading)
{
    // A load that overtakes another finds the flag already true and raises no second signal.
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}
