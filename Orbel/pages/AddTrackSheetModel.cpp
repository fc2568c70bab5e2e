/*
 * Drives a sheet that searches a catalogue, shows genre tiles while the search text is empty, and
 * adds tracks to a playlist. A changed query restarts a pause timer, whose end starts search();
 * phase() derives the visible state from three members that searchChanged() and search() set
 * together. Each text change raises a generation number, and an answer that resumes under another
 * number is thrown away. Coroutines can outlive the object, so after each wait they check a
 * guarded pointer before touching a member.
 */
#include "pages/AddTrackSheetModel.h"

#include "navigation/Toaster.h"
#include "core/API.h"
#include "core/Blanks.h"
#include "core/Translation.h"
#include "core/Variants.h"
#include "core/WebUrl.h"
#include "design/UISounds.h"
#include "playlists/PlaylistStore.h"

#include <QJsonArray>
#include <QVariantMap>

const QList<QColor> &GenreCard::palette()
{
    static const QList<QColor> colors = [] {
        QList<QColor> list;
        // The values carry no alpha, and fromRgb() ignores it, so the colours come out opaque.
        for (const QRgb rgb : {0xC23B22, 0x8B5CF6, 0x0EA5E9, 0x10B981, 0xF59E0B, 0xEC4899, 0x6366F1, 0x14B8A6,
                               0xEF4444, 0xA855F7, 0x3B82F6, 0x84CC16})
            list.append(QColor::fromRgb(rgb));
        return list;
    }();
    return colors;
}

const QStringList &GenreCard::fallbackNames()
{
    static const QStringList names{QStringLiteral("Pop"),      QStringLiteral("Hip-Hop"), QStringLiteral("Rock"),
                                   QStringLiteral("Électro"),  QStringLiteral("R&B"),     QStringLiteral("Jazz"),
                                   QStringLiteral("Classique"), QStringLiteral("Latino"), QStringLiteral("Reggae"),
                                   QStringLiteral("Metal"),    QStringLiteral("Soul"),    QStringLiteral("Variété")};
    return names;
}

QList<GenreCard> GenreCard::fromExplore(const std::optional<Explore> &explore)
{
    QList<GenreCard> cards;
    // A failed request and an answer without genres both lead to the built-in tiles.
    if (!explore || explore->genres.isEmpty()) {
        for (qsizetype i = 0; i < fallbackNames().size(); ++i) {
            const QString &name = fallbackNames().at(i);
            cards.append(GenreCard{QStringLiteral("fallback:") + name, name, std::nullopt, palette().at(i % palette().size())});
        }
        return cards;
    }
    for (qsizetype i = 0; i < explore->genres.size(); ++i) {
        const Genre &genre = explore->genres.at(i);
        std::optional<QString> cover;
        // Genres borrow covers from the albums in turn: with 3 albums, genre 4 takes album 1.
        // Tracks serve only when there are no albums, and the empty checks keep the remainder from
        // dividing by zero.
        if (!explore->albums.isEmpty())
            cover = explore->albums.at(i % explore->albums.size()).artworkUrl;
        else if (!explore->tracks.isEmpty())
            cover = explore->tracks.at(i % explore->tracks.size()).cover;
        cards.append(GenreCard{genre.id, genre.name, webUrl(cover), palette().at(i % palette().size())});
    }
    return cards;
}

AddTrackSheetModel::AddTrackSheetModel(QObject *parent)
    : QObject(parent)
{
    // Single-shot, so each start() during typing pushes the one search back by a full interval.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    m_debounce.setObjectName(QStringLiteral("searchDebounce"));
    connect(&m_debounce, &QTimer::timeout, this, [this] { search(); });
}

void AddTrackSheetModel::setProviderText(const QString &provider)
{
    const std::optional<MusicProvider> parsed = providerFromId(provider);
    // An unknown id leaves the current provider in place.
    if (!parsed || *parsed == m_provider)
        return;
    m_provider = *parsed;
    emit providerChanged();
}

void AddTrackSheetModel::setPlaylistId(const QString &id)
{
    if (id == m_playlistId)
        return;
    m_playlistId = id;
    emit playlistIdChanged();
}

PlaylistStore *AddTrackSheetModel::store() const
{
    return m_store;
}

void AddTrackSheetModel::setStore(PlaylistStore *store)
{
    if (store == m_store)
        return;
    m_store = store;
    emit storeChanged();
}

Toaster *AddTrackSheetModel::toaster() const
{
    return m_toaster;
}

void AddTrackSheetModel::setToaster(Toaster *toaster)
{
    if (toaster == m_toaster)
        return;
    m_toaster = toaster;
    emit toasterChanged();
}

void AddTrackSheetModel::componentComplete()
{
    // Until now setQuery() only recorded the text, so properties set during creation lead to one
    // first search here, not several.
    m_complete = true;
    loadGenres();
    searchChanged();
}

void AddTrackSheetModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    const QString trimmed = trimBlanks(query).toString();
    // Blanks at the ends change the field but not the search: going from "abc" to "abc " emits
    // queryChanged and leaves the results alone.
    const bool changed = trimmed != m_trimmed;
    m_trimmed = trimmed;
    emit queryChanged();
    if (changed && m_complete)
        searchChanged();
}

QString AddTrackSheetModel::phase() const
{
    // The order matters: genres hide the other states, and a failure comes before the test for
    // results. An answer with no tracks still counts as "results", because the optional is set.
    if (m_genresShown)
        return QStringLiteral("genres");
    if (m_failed)
        return QStringLiteral("failed");
    return m_results ? QStringLiteral("results") : QStringLiteral("searching");
}

// The text to search changed: a search waiting or running for the old one is dropped.
void AddTrackSheetModel::searchChanged()
{
    // Raised before anything else, so a request already on its way finds itself outdated when it
    // resumes.
    ++m_generation;
    if (m_trimmed.isEmpty()) {
        // Clearing the text takes effect at once, without the pause, and a search still waiting
        // must not fire over the genres.
        m_debounce.stop();
        m_results.reset();
        m_failed = false;
        m_genresShown = true;
        emit resultsChanged();
        emit phaseChanged();
        return;
    }
    // Until the pause is over, whatever showed for the previous text stays.
    m_debounce.start();
}

QCoro::Task<> AddTrackSheetModel::search()
{
    const quint64 generation = m_generation;
    QPointer<AddTrackSheetModel> self(this);
    // Cleared and announced before the wait, so the phase reads "searching" while the request
    // runs.
    m_results.reset();
    m_failed = false;
    m_genresShown = false;
    emit resultsChanged();
    emit phaseChanged();
    // A copy, since m_trimmed may change during the wait.
    const QString query = m_trimmed;
    try {
        CatalogResults answer = co_await API::search(query, m_provider);
        // The pointer is tested first because m_generation belongs to the object. If the search
        // began at generation 4 and typing made it 5, this answer is dropped.
        if (!self || generation != m_generation)
            co_return;
        // first() must not be asked for more than the list holds, hence the minimum.
        m_results = answer.tracks.first(std::min<qsizetype>(answer.tracks.size(), maxResults));
    } catch (...) {
        // An outdated failure is dropped too, or it would replace the state of the newer search.
        if (!self || generation != m_generation)
            co_return;
        m_failed = true;
    }
    emit resultsChanged();
    emit phaseChanged();
}

QCoro::Task<> AddTrackSheetModel::loadGenres()
{
    QPointer<AddTrackSheetModel> self(this);
    std::optional<Explore> explore;
    const std::optional<QString> noGenre;
    try {
        explore = co_await API::explore(noGenre);
    } catch (...) {
        // The built-in tiles stand in.
    }
    if (!self)
        co_return;
    // After a failure explore is still empty, which gives the built-in tiles.
    m_genres = GenreCard::fromExplore(explore);
    emit genresChanged();
}

QVariantList AddTrackSheetModel::resultsList() const
{
    // No answer yet and an answer without tracks both give an empty list; phase() tells them
    // apart.
    return m_results ? toVariantList(*m_results) : QVariantList();
}

QVariantList AddTrackSheetModel::genresList() const
{
    QVariantList list;
    for (const GenreCard &genre : m_genres) {
        list.append(QVariantMap{{QStringLiteral("id"), genre.id},
                                {QStringLiteral("name"), genre.name},
                                {QStringLiteral("cover"), genre.cover.value_or(QUrl())},
                                {QStringLiteral("color"), genre.color}});
    }
    return list;
}

QStringList AddTrackSheetModel::addedList() const
{
    QStringList ids(m_added.begin(), m_added.end());
    // Sorting gives QML a steady order, whatever order the container yields.
    ids.sort();
    return ids;
}

void AddTrackSheetModel::addTrack(const QVariant &track)
{
    // A value that does not convert to a track is ignored.
    if (std::optional<Track> one = fromVariant<Track>(track))
        add(std::move(*one));
}

QCoro::Task<> AddTrackSheetModel::add(Track track)
{
    // The id enters m_added before the request goes out, so a second tap on the same track stops
    // here while the first is still running.
    if (!track.provider() || m_added.contains(track.id) || !m_store)
        co_return;
    m_added.insert(track.id);
    emit addedChanged();

    QJsonObject body;
    body.insert(QStringLiteral("action"), QStringLiteral("add"));
    body.insert(QStringLiteral("playlistId"), m_playlistId);
    // The request carries the id from serviceId(), while m_added is keyed by the track's own id.
    body.insert(QStringLiteral("trackIds"), QJsonArray{track.serviceId()});
    // The toast still comes when the sheet has been closed meanwhile.
    QPointer<AddTrackSheetModel> self(this);
    // Copied before the wait, because the members cannot be read once the sheet is gone.
    QPointer<Toaster> toaster = m_toaster;
    QPointer<PlaylistStore> store = m_store;
    // The store also puts the track at the end of the playlist's loaded list at once.
    const std::optional<Track> appended = track;
    // The result is an error text; none means the edit succeeded.
    const std::optional<QString> failure = co_await store->edit(m_provider, body, appended);
    if (!failure) {
        UISounds::playSound(QStringLiteral("success"), QStringLiteral("wav"), 1.0f);
        if (toaster)
            toaster->push(Toast::make(translate(QStringLiteral("« %@ » ajouté"), {track.title}), Toast::TrackAdded));
        co_return;
    }
    if (self) {
        // Taking the id back lets the user try the track again after a failure.
        self->m_added.remove(track.id);
        emit self->addedChanged();
    }
    if (toaster)
        toaster->push(Toast::make(*failure, Toast::Failure));
}
