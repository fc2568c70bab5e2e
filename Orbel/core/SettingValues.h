#pragma once

#include "core/LibraryCard.h"
#include "core/MusicProvider.h"

#include <QList>
#include <QString>

#include <optional>

class Defaults;

// The user's preferences as stored: ten keys of the standard settings store, each read with its
// default and with the rule every reader of that key shares. Nothing here writes: a fresh run
// holds no key, and an absent key reads exactly as its default. Cheap to make over any store, so
// model code (the player, the session, the translation lookup) reads the value at the moment it
// needs it; views read the same values through the observable `Settings`.
class SettingValues
{
public:
    // The keys, as stored.
    static constexpr auto themeKey = "theme";
    static constexpr auto languageKey = "language";
    static constexpr auto vinylKey = "vinyl";
    static constexpr auto reduceMotionKey = "reduceMotion";
    static constexpr auto endOfListKey = "endOfList";
    static constexpr auto rememberVolumeKey = "rememberVolume";
    static constexpr auto autoSkipKey = "autoSkip";
    static constexpr auto shortcutsKey = "shortcuts";
    static constexpr auto autoSyncKey = "autoSync";
    static constexpr auto sidebarPlaylistsKey = "sidebarPlaylists";
    static const QStringList &keys();

    explicit SettingValues(const Defaults &store);

    // Texts come back as stored (a value that is not text reads as the default).
    QString theme() const;              // "system"; "dark" and "light" force an appearance
    QString language() const;           // "system"; "fr" and "en" force a language
    QString vinyl() const;              // "classic"; any text, resolved by the record catalogue
    QString endOfList() const;          // "loop"
    QString sidebarPlaylists() const;   // "all"
    // Flags: only a stored Boolean differs from the default, any other value reads as absent.
    bool reduceMotion() const;          // false
    bool rememberVolume() const;        // true
    bool autoSkip() const;              // false
    bool shortcuts() const;             // true
    bool autoSync() const;              // true

    // Playback stops at the end of a list only for exactly "stop"; anything else loops.
    bool stopsAtEndOfList() const;

    // The service whose playlists the sidebar lists: the stored service when the library holds at
    // least one playlist of it, otherwise none (every playlist). The stored value is never changed.
    static std::optional<MusicProvider> sidebarService(const QString &stored, const QList<LibraryCard> &playlists);

private:
    QString text(const char *key, const QString &fallback) const;
    bool flag(const char *key, bool fallback) const;

    const Defaults &m_store;
};
