/*
 * Loads the explore charts for the chosen genre and derives the page's properties from the one
 * stored answer. Starting the page or changing the genre launches a coroutine that takes a new
 * generation number, and only the load still holding the latest number may write its result. The
 * getters compute from the stored answer on each read and return empty values until the first one
 * arrives.
 */
#include "pages/ExploreModel.h"

#include "core/API.h"
#include "core/Translation.h"
#include "core/Variants.h"

#include <QPointer>
#include <QVariantMap>

ExploreModel::ExploreModel(QObject *parent)
    : QObject(parent)
{
}

void ExploreModel::start()
{
    m_started = true;
    load();
}

void ExploreModel::setGenre(const std::optional<QString> &genre)
{
    // Choosing the current genre again does nothing, so it does not retry a failed load.
    if (genre == m_genre)
        return;
    m_genre = genre;
    emit genreChanged();
    emit playSourceChanged();
    // A genre set before the page is complete is only remembered; start() then loads it.
    if (m_started)
        load();
}

QCoro::Task<> ExploreModel::load()
{
    const quint64 generation = ++m_generation;
    QPointer<ExploreModel> self(this);
    const std::optional<QString> genre = m_genre;
    try {
        Explore answer = co_await API::explore(genre);
        // The pointer is tested first: after the wait the object may be gone, and reading
        // m_generation would then touch freed memory.
        if (!self || generation != m_generation)
            co_return;   // another genre was picked meanwhile
        m_explore = std::move(answer);
        m_failed = false;
    } catch (...) {
        if (!self || generation != m_generation)
            co_return;
        // The previous answer is kept, so failed and hasAnswer can both be true.
        m_failed = true;
    }
    emit answerChanged();
    emit playSourceChanged();
}

QString ExploreModel::lead() const
{
    if (!m_explore)
        return {};
    QString lead = translate(QStringLiteral("Les classements du moment sur %@."), {m_explore->serviceLabel});
    if (m_explore->previewsOnly)
        lead += translate(QStringLiteral(" Extraits de 30 secondes."));
    return lead;
}

QString ExploreModel::tracksLead() const
{
    return m_explore ? translate(QStringLiteral("Les plus écoutés sur %@."), {m_explore->serviceLabel}) : QString();
}

QVariantList ExploreModel::genres() const
{
    QVariantList list;
    if (!m_explore)
        return list;
    for (const Genre &genre : m_explore->genres)
        list.append(QVariantMap{{QStringLiteral("id"), genre.id}, {QStringLiteral("name"), genre.name}});
    return list;
}

QVariantList ExploreModel::tracks() const
{
    return m_explore ? toVariantList(m_explore->tracks) : QVariantList();
}

QVariantList ExploreModel::albums() const
{
    return m_explore ? toVariantList(m_explore->albums) : QVariantList();
}

QVariantList ExploreModel::playlists() const
{
    return m_explore ? toVariantList(m_explore->playlists) : QVariantList();
}

QString ExploreModel::error() const
{
    return m_explore ? m_explore->error.value_or(QString()) : QString();
}

QString ExploreModel::playSource() const
{
    if (!m_explore)
        return {};
    // Without a genre the last part is "all"; the provider comes from the answer, which is why
    // each finished load also signals this property.
    return QStringLiteral("explore:") + providerId(m_explore->provider) + QLatin1Char(':') + m_genre.value_or(QStringLiteral("all"));
}
