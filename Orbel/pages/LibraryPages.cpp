/*
 * Holds the stateless decisions behind the library pages: which services to offer, which one is
 * selected, which cards and home tracks to show, and which notice applies. The QML-facing methods
 * take services as id strings, convert them to providers for the typed functions, and convert the
 * result back. An empty string stands for no provider in both directions.
 */
#include "pages/LibraryPages.h"

#include "core/Variants.h"

#include <QDateTime>

namespace {

std::optional<MusicProvider> providerOf(const QString &wire)
{
    return providerFromId(wire);
}

QString wireOf(const std::optional<MusicProvider> &provider)
{
    return provider ? providerId(*provider) : QString();
}

} // namespace

QList<MusicProvider> LibraryPages::presentProviders(const QList<LibraryCard> &cards)
{
    QList<MusicProvider> present;
    // Walking allProviders() rather than the cards lists each service once and in a fixed order,
    // whatever the order of the cards.
    for (MusicProvider provider : allProviders()) {
        const bool has = std::any_of(cards.begin(), cards.end(),
                                     [provider](const LibraryCard &card) { return card.provider == provider; });
        if (has)
            present.append(provider);
    }
    return present;
}

std::optional<MusicProvider> LibraryPages::playlistSelection(bool chose, std::optional<MusicProvider> picked,
                                                             std::optional<MusicProvider> preferred,
                                                             const QList<MusicProvider> &present)
{
    // An explicit choice wins even when it is empty, so a user who picked no particular service is
    // not sent back to the preferred one.
    if (chose)
        return picked;
    // A preferred service without any card is passed over, as it would select an empty list.
    if (preferred && present.contains(*preferred))
        return preferred;
    return std::nullopt;
}

QStringList LibraryPages::presentServices(const QVariantList &cards) const
{
    QStringList wires;
    for (MusicProvider provider : presentProviders(fromVariantList<LibraryCard>(cards)))
        wires.append(providerId(provider));
    return wires;
}

QString LibraryPages::serviceName(const QString &provider) const
{
    const auto known = providerOf(provider);
    return known ? providerName(*known) : QString();
}

QString LibraryPages::selection(bool chose, const QString &picked, const QString &preferred,
                                const QStringList &present) const
{
    QList<MusicProvider> providers;
    for (const QString &wire : present) {
        // Ids that name no known provider are dropped.
        if (const auto provider = providerOf(wire))
            providers.append(*provider);
    }
    return wireOf(playlistSelection(chose, providerOf(picked), providerOf(preferred), providers));
}

QVariantList LibraryPages::cardsOf(const QVariantList &cards, const QString &provider) const
{
    const auto wanted = providerOf(provider);
    // An empty or unknown id means no filter, and the list is returned untouched.
    if (!wanted)
        return cards;
    QVariantList shown;
    for (const QVariant &card : cards) {
        // The type is checked first because value() on another type returns a default card, whose
        // provider might match by accident.
        if (card.canConvert<LibraryCard>() && card.value<LibraryCard>().provider == *wanted)
            shown.append(card);
    }
    return shown;
}

QString LibraryPages::listenNotice(bool libraryLoaded, const QVariantList &services) const
{
    // An empty list asks for accounts only once the library is loaded; before that it gives no
    // notice.
    if (libraryLoaded && services.isEmpty())
        return QStringLiteral("accounts");
    // One service without a sync time is enough. An entry that is not a map counts as waiting too,
    // since its lookup finds nothing.
    const bool waiting = std::any_of(services.begin(), services.end(), [](const QVariant &service) {
        const QVariant synced = service.toMap().value(QStringLiteral("lastSyncedAt"));
        return !synced.isValid() || synced.isNull();
    });
    return waiting ? QStringLiteral("sync") : QString();
}

QVariantMap LibraryPages::homeTracks(const QVariantList &topTracks, const QVariantList &savedTracks) const
{
    // A single top track is enough to prefer that list. With both empty, the liked-songs heading
    // comes with no tracks.
    const bool top = !topTracks.isEmpty();
    const QVariantList &tracks = top ? topTracks : savedTracks;
    // mid() stops at the end of a list shorter than the limit.
    return {
        {QStringLiteral("title"), top ? QStringLiteral("En boucle cette semaine") : QStringLiteral("Tes titres likés")},
        {QStringLiteral("lead"), top ? QStringLiteral("Tes titres du moment, tous services confondus.")
                                     : QStringLiteral("Tes coups de cœur, tous services confondus.")},
        {QStringLiteral("tracks"), QVariantList(tracks.mid(0, homeTrackLimit))},
    };
}
