import QtQuick
import Orbel

// Which service's playlists the sidebar lists: "Toutes", then each service the library holds
// playlists of. The stored choice shows only while that service has playlists ("Toutes" shows
// otherwise), and is never rewritten by that.
Segmented {
    id: picker
    readonly property var playlists: App.session ? App.session.playlists : []

    choices: {
        const list = [{ value: "all", label: Tr.t("Toutes") }]
        const services = [{ id: "spotify", name: "Spotify" }, { id: "apple_music", name: "Apple Music" },
                          { id: "deezer", name: "Deezer" }]
        for (const service of services) {
            if (playlists.some(card => card.providerId === service.id))
                list.push({ value: service.id, label: service.name, provider: service.id })
        }
        return list
    }
    selection: Settings.shownSidebarPlaylists(Settings.sidebarPlaylists, playlists)
    onSelect: (value) => Settings.sidebarPlaylists = value
}
