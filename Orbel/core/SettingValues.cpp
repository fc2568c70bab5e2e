/*
 * Reads each preference from the store at the moment of the call and keeps no copy. The getters
 * pass their key and default to text or flag, which fall back to the default when the store gives
 * no value of that type. stopsAtEndOfList and sidebarService then turn stored texts into a
 * decision.
 */
#include "core/SettingValues.h"

#include "core/Defaults.h"

const QStringList &SettingValues::keys()
{
    // Settings takes its watched keys from this list, so a key left out would never raise a change
    // signal there.
    static const QStringList all{
        QLatin1String(themeKey),      QLatin1String(languageKey),       QLatin1String(vinylKey),
        QLatin1String(reduceMotionKey), QLatin1String(endOfListKey),    QLatin1String(rememberVolumeKey),
        QLatin1String(autoSkipKey),   QLatin1String(shortcutsKey),      QLatin1String(autoSyncKey),
        QLatin1String(sidebarPlaylistsKey),
    };
    return all;
}

// Only a reference is kept, so the store must outlive this object.
SettingValues::SettingValues(const Defaults &store)
    : m_store(store)
{
}

QString SettingValues::text(const char *key, const QString &fallback) const
{
    return m_store.string(QLatin1String(key)).value_or(fallback);
}

bool SettingValues::flag(const char *key, bool fallback) const
{
    return m_store.boolean(QLatin1String(key)).value_or(fallback);
}

QString SettingValues::theme() const { return text(themeKey, QStringLiteral("system")); }
QString SettingValues::language() const { return text(languageKey, QStringLiteral("system")); }
QString SettingValues::vinyl() const { return text(vinylKey, QStringLiteral("classic")); }
QString SettingValues::endOfList() const { return text(endOfListKey, QStringLiteral("loop")); }
QString SettingValues::sidebarPlaylists() const { return text(sidebarPlaylistsKey, QStringLiteral("all")); }
bool SettingValues::reduceMotion() const { return flag(reduceMotionKey, false); }
bool SettingValues::rememberVolume() const { return flag(rememberVolumeKey, true); }
bool SettingValues::autoSkip() const { return flag(autoSkipKey, false); }
bool SettingValues::shortcuts() const { return flag(shortcutsKey, true); }
bool SettingValues::autoSync() const { return flag(autoSyncKey, true); }

bool SettingValues::stopsAtEndOfList() const
{
    return endOfList() == QLatin1String("stop");
}

std::optional<MusicProvider> SettingValues::sidebarService(const QString &stored, const QList<LibraryCard> &playlists)
{
    const std::optional<MusicProvider> provider = providerFromId(stored);
    // The default "all" is no wire value and so ends here, as does any unknown text.
    if (!provider)
        return std::nullopt;
    for (const LibraryCard &card : playlists) {
        // With "deezer" stored and only Spotify playlists in the list, no card matches and the
        // result is none.
        if (card.provider == *provider)
            return provider;
    }
    return std::nullopt;
}
