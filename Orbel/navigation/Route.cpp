/*
 * Builds navigation destinations, then compares, hashes and titles them according to their kind.
 * An artist or search route carries a text and a collection route a card; the factories fill in
 * only the payload their kind uses. Breadcrumbs run from a parent page to the route itself, and
 * the last crumb has no route because it is the current place.
 */
#include "navigation/Route.h"

#include "core/Translation.h"

#include <QHashFunctions>

Route Route::page(Kind kind)
{
    Route route;
    // A payload kind without its payload stands for the page itself; callers use the factories.
    route.m_kind = kind;
    return route;
}

Route Route::artist(const QString &name)
{
    Route route;
    route.m_kind = Artist;
    route.m_text = name;
    return route;
}

Route Route::search(const QString &text)
{
    Route route;
    route.m_kind = Search;
    route.m_text = text;
    return route;
}

Route Route::collection(const LibraryCard &card)
{
    Route route;
    route.m_kind = Collection;
    route.m_card = card;
    return route;
}

bool operator==(const Route &a, const Route &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case Route::Artist:
    case Route::Search:
        return a.m_text == b.m_text;
    case Route::Collection:
        return a.m_card == b.m_card;
    // The other kinds are equal by kind alone; any payload is ignored.
    default:
        return true;
    }
}

// Must read the same payload per kind as operator==, since equal routes have to hash alike; a new
// kind with a payload needs a case in both.
size_t qHash(const Route &route, size_t seed) noexcept
{
    // Mixing in the kind first keeps an artist and a search with the same text from hashing alike
    // by construction.
    seed = qHashMulti(seed, static_cast<int>(route.kind()));
    switch (route.kind()) {
    case Route::Artist:
    case Route::Search:
        return qHash(route.text(), seed);
    case Route::Collection:
        return qHash(route.card(), seed);
    default:
        return seed;
    }
}

// These French titles are also the keys that crumbs() hands to translate().
QString Route::frenchTitle(Kind kind)
{
    switch (kind) {
    case Listen: return QStringLiteral("Écouter");
    case Explore: return QStringLiteral("Explorer");
    case Playlists: return QStringLiteral("Playlists");
    case Albums: return QStringLiteral("Albums");
    case Songs: return QStringLiteral("Morceaux");
    case Artists: return QStringLiteral("Artistes");
    case Recent: return QStringLiteral("Ajouts récents");
    case Settings: return QStringLiteral("Réglages");
    case Profile: return QStringLiteral("Comptes liés");
    case Search: return QStringLiteral("Recherche");
    case Artist: return QStringLiteral("Artistes");
    case Collection: return QStringLiteral("Écouter");
    }
    return {};
}

QList<Crumb> Route::crumbs() const
{
    switch (m_kind) {
    case Artist:
        return {Crumb{translate(frenchTitle(Artists)), page(Artists)}, Crumb{m_text, std::nullopt}};
    case Collection: {
        // The colons on both sides matter: "x:playlist:7" goes under Playlists, while "x:album:7"
        // or a bare "playlist:7" goes under Listen.
        const bool playlist = m_card.source.contains(QLatin1String(":playlist:"));
        const Kind parent = playlist ? Playlists : Listen;
        return {Crumb{translate(frenchTitle(parent)), page(parent)}, Crumb{m_card.title, std::nullopt}};
    }
    // A search lands here too, so its crumb shows the page title and not the searched text.
    default:
        return {Crumb{translate(frenchTitle(m_kind)), std::nullopt}};
    }
}

QVariantList Route::crumbsList() const
{
    QVariantList list;
    for (const Crumb &crumb : crumbs())
        list.append(QVariant::fromValue(crumb));
    return list;
}
