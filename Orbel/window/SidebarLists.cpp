/*
 * Filters playlist cards by service, checks search texts and compares card lists. The versions
 * called from QML convert their arguments and then apply the same rules as the static ones.
 */
#include "window/SidebarLists.h"

#include "core/Blanks.h"
#include "core/MusicProvider.h"
#include "core/Variants.h"
#include "core/SettingValues.h"

#include <algorithm>

QList<LibraryCard> SidebarLists::servicePlaylists(const QList<LibraryCard> &playlists, const QString &setting)
{
    const std::optional<MusicProvider> chosen = SettingValues::sidebarService(setting, playlists);
    if (!chosen)
        return playlists;
    QList<LibraryCard> ofService;
    // Copies in one forward pass, so the cards keep their library order.
    std::copy_if(playlists.cbegin(), playlists.cend(), std::back_inserter(ofService),
                 [&](const LibraryCard &card) { return card.provider == *chosen; });
    return ofService;
}

QVariantList SidebarLists::servicePlaylists(const QVariantList &playlists, const QString &setting) const
{
    return toVariantList(servicePlaylists(fromVariantList<LibraryCard>(playlists), setting));
}

bool SidebarLists::isSearchable(QStringView query)
{
    return !trimBlanks(query).isEmpty();
}

bool SidebarLists::sameCards(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // An element that yields no card makes the lists differ, even if both sides hold the same
        // value there. Two empty lists are the same.
        const std::optional<LibraryCard> x = fromVariant<LibraryCard>(a[i]), y = fromVariant<LibraryCard>(b[i]);
        if (!x || !y || *x != *y)
            return false;
    }
    return true;
}
