/*
 * Runs the searches behind the search page and derives what the page shows from the answers kept
 * here. search() either asks one service or, in the merged view, several at once, and stores the
 * outcome in m_results or m_allResults; the getters compute their texts and lists from these on
 * each call, so resultsChanged has to follow every write to them. Library matches are worked out
 * separately from the session's library and have their own signal. Nothing is sent before start();
 * after it, a changed text or choice starts a new search.
 */
#include "pages/SearchModel.h"

#include "account/Session.h"
#include "core/API.h"
#include "core/Blanks.h"
#include "core/Translation.h"
#include "core/Variants.h"
#include "pages/AllServicesSearch.h"

#include <QVariantMap>

#include <algorithm>

namespace {

// The member pointer picks which list to take from each answer, so tracks, albums and playlists
// share this one merge. The inner lists keep the order of the answers, with an empty list where a
// service found nothing.
template<class T>
QList<T> merged(const QList<CatalogResults> &answers, QList<T> CatalogResults::*list)
{
    QList<QList<T>> lists;
    lists.reserve(answers.size());
    for (const CatalogResults &answer : answers)
        lists.append(answer.*list);
    return AllServicesSearch::interleave(lists);
}

bool holdsItems(const CatalogResults &answer)
{
    return !answer.tracks.isEmpty() || !answer.albums.isEmpty() || !answer.playlists.isEmpty();
}

} // namespace

SearchModel::SearchModel(QObject *parent)
    : QObject(parent)
{
}

SearchModel::~SearchModel() = default;

void SearchModel::setQuery(const QString &query)
{
    // Setting the same text again neither signals nor repeats the request.
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    // Library matching is local and follows the text at once, even before start(). The
    // single-answer path of search() repeats it when its answer is in.
    matchLibrary();
    if (m_started)
        search();
}

Session *SearchModel::session() const
{
    return m_session;
}

void SearchModel::setSession(Session *session)
{
    if (session == m_session)
        return;
    // Without this, a session that was replaced would keep triggering matchLibrary(). On the first
    // call the connection is still empty and disconnecting it does nothing.
    disconnect(m_libraryConnection);
    m_session = session;
    if (session)
        m_libraryConnection = connect(session, &Session::libraryChanged, this, &SearchModel::matchLibrary);
    emit sessionChanged();
    matchLibrary();
}

void SearchModel::start()
{
    m_started = true;
    search();
}

void SearchModel::chooseAll()
{
    if (m_showAll)
        return;
    m_showAll = true;
    // Sent before the search so that searchingAll() takes effect on the page during the wait.
    emit resultsChanged();
    if (m_started)
        search();
}

void SearchModel::choose(const QString &providerId)
{
    const std::optional<MusicProvider> provider = providerFromId(providerId);
    // An unknown id is ignored, and so is the service already in force. After chooseAll() the same
    // service passes, because m_showAll is set while m_chosen still holds the earlier pick.
    if (!provider || (!m_showAll && m_chosen == provider))
        return;
    m_showAll = false;
    m_chosen = provider;
    // m_results still holds the previous answer here, so answeredProvider() moves to the new
    // service only when search() stores its answer.
    emit resultsChanged();
    if (m_started)
        search();
}

QCoro::Task<> SearchModel::search()
{
    // Each call takes a new number and compares it after waiting. If search 1 is still waiting
    // when search 2 starts, m_generation is 2, so search 1 resumes, sees 1 != 2 and leaves without
    // writing.
    const quint64 generation = ++m_generation;
    // The model can be destroyed during a wait. The guard is tested before m_generation, since
    // reading a member of a destroyed object would be invalid.
    QPointer<SearchModel> self(this);
    const QString query = m_query;

    // The list of services comes from an earlier single answer. With no such answer, or fewer than
    // two services in it, there is nothing to merge and the single search below runs instead.
    if (m_showAll && m_results && m_results->services.size() >= 2) {
        const QList<MusicProvider> services = m_results->services;
        QList<CatalogResults> answers = co_await AllServicesSearch::run(query, services);
        if (!self || generation != m_generation)
            co_return;   // a newer search replaced this one
        m_allResults = std::move(answers);
        m_failed = false;
        emit resultsChanged();
        co_return;
    }

    // Dropping the merged answers makes allView() false before the request goes out. The last
    // single answer stays in m_results and is shown until the new one replaces it.
    if (m_allResults) {
        m_allResults.reset();
        emit resultsChanged();
    }
    // No provider leaves the choice to the backend: this is the case until a service is chosen,
    // and in the merged view when it lacks services to merge.
    const std::optional<MusicProvider> provider = m_showAll ? std::nullopt : m_chosen;
    try {
        CatalogResults answer = co_await API::search(query, provider);
        if (!self || generation != m_generation)
            co_return;
        m_results = std::move(answer);
        m_failed = false;
    } catch (...) {
        // An outdated failure is dropped too, so it can't mark a newer search as failed. A current
        // one only sets the flag and leaves the earlier results in place.
        if (!self || generation != m_generation)
            co_return;
        m_failed = true;
    }
    emit resultsChanged();
    matchLibrary();   // a relaxed query widens the library matches
}

void SearchModel::matchLibrary()
{
    const std::optional<QString> relaxed = m_results ? m_results->relaxed : std::nullopt;
    // The session pointer turns null when the session is destroyed; the matches are then emptied
    // rather than kept.
    m_matches = m_session ? LibraryMatches::find(m_session->library(), trimBlanks(m_query), relaxed) : LibraryMatches{};
    emit libraryMatchesChanged();
}

QString SearchModel::answeredProvider() const
{
    return m_results ? providerId(m_results->provider) : QString();
}

QVariantList SearchModel::services() const
{
    QVariantList services;
    if (m_results) {
        for (const MusicProvider provider : m_results->services)
            services.append(QVariantMap{{QStringLiteral("id"), providerId(provider)}, {QStringLiteral("name"), providerName(provider)}});
    }
    return services;
}

QString SearchModel::label() const
{
    // Lower case because label() is put in the middle of sentences, unlike the text of
    // headerText().
    if (allView())
        return translate(QStringLiteral("tous tes services"));
    return m_results ? m_results->serviceLabel : QString();
}

QString SearchModel::headerText() const
{
    if (!m_results)
        return {};
    if (allView())
        return translate(QStringLiteral("Sur tous tes services"));
    if (m_results->previewsOnly)
        return translate(QStringLiteral("Sur %@ · extraits de 30 s"), {m_results->serviceLabel});
    return translate(QStringLiteral("Sur %@"), {m_results->serviceLabel});
}

QString SearchModel::relaxedNotice() const
{
    // The notice announces results for the relaxed text, so it stays empty when the answer holds
    // no items.
    if (!m_results || allView() || !m_results->relaxed || !holdsItems(*m_results))
        return {};
    return translate(QStringLiteral("Rien d'exact pour « %@ » : voici les résultats pour « %@ »."), {m_query, *m_results->relaxed});
}

std::optional<QString> SearchModel::errorCode() const
{
    if (!allView())
        return m_results ? m_results->error : std::nullopt;
    // One service without an error is enough to show results: with one failed answer and one good
    // one this is false and no code is given. m_allResults can be dereferenced because allView()
    // has just shown that it is set.
    const bool noneAnswered = std::all_of(m_allResults->begin(), m_allResults->end(),
                                          [](const CatalogResults &answer) { return answer.error.has_value(); });
    if (noneAnswered)   // also when no service answered at all
        return QStringLiteral("unavailable");
    return std::nullopt;
}

QString SearchModel::notice() const
{
    if (!m_results || searchingAll())
        return {};
    // The error is tested before the empty lists, otherwise a failing service would be reported as
    // having found nothing.
    if (const std::optional<QString> code = errorCode()) {
        if (*code == QLatin1String("reconnect"))
            return translate(QStringLiteral("%@ ne répond plus pour ce compte : délie puis relie-le depuis ton profil."), {label()});
        return translate(QStringLiteral("La recherche %@ n'est pas disponible pour le moment."), {label()});
    }
    if (shownTracks().isEmpty() && shownAlbums().isEmpty() && shownPlaylists().isEmpty())
        return translate(QStringLiteral("Rien trouvé sur %@ pour « %@ ». Essaie avec moins de mots, ou une autre orthographe."),
                         {label(), m_query});
    return {};
}

QList<Track> SearchModel::shownTracks() const
{
    if (allView())
        return merged(*m_allResults, &CatalogResults::tracks);
    return m_results ? m_results->tracks : QList<Track>();
}

QList<LibraryCard> SearchModel::shownAlbums() const
{
    if (allView())
        return merged(*m_allResults, &CatalogResults::albums);
    return m_results ? m_results->albums : QList<LibraryCard>();
}

QList<LibraryCard> SearchModel::shownPlaylists() const
{
    if (allView())
        return merged(*m_allResults, &CatalogResults::playlists);
    return m_results ? m_results->playlists : QList<LibraryCard>();
}

QVariantList SearchModel::tracks() const
{
    // first() must not be asked for more than the list holds, hence the minimum. With 12 tracks, a
    // single answer shows 10 rows and the merged view all 12; with 20, the merged view stops at
    // 16.
    return toVariantList(shownTracks().first(std::min<qsizetype>(shownTracks().size(), allView() ? allTrackRows : singleTrackRows)));
}

QVariantList SearchModel::albums() const
{
    return toVariantList(shownAlbums());
}

QVariantList SearchModel::playlists() const
{
    return toVariantList(shownPlaylists());
}

QString SearchModel::tracksSource() const
{
    if (allView())
        return QStringLiteral("search:all:") + m_query;
    if (!m_results)
        return {};
    // The service is part of the source, so the same text searched on two services gives two
    // distinct sources.
    return QStringLiteral("search:") + providerId(m_results->provider) + QLatin1Char(':') + m_query;
}

QString SearchModel::tracksLead() const
{
    return translate(QStringLiteral("Les meilleurs résultats sur %@."), {label()});
}

QVariantList SearchModel::libraryCards() const
{
    return toVariantList(m_matches.cards);
}

QVariantList SearchModel::libraryTracks() const
{
    return toVariantList(m_matches.tracks.first(std::min<qsizetype>(m_matches.tracks.size(), libraryTrackRows)));
}

QString SearchModel::libraryLead() const
{
    // Counts every match, not the rows shown: 35 matches give 20 rows in libraryTracks() but the
    // text says 35. Zero takes the plural form.
    const qsizetype count = m_matches.tracks.size();
    if (count == 1)
        return translate(QStringLiteral("1 titre"));
    return translate(QStringLiteral("%@ titres"), {QString::number(count)});
}
