import QtQuick
import Orbel

// The favourite service: "Aucune", then Spotify and Apple Music when they are linked (Deezer is
// never offered). The session changes its favourite at once, so the pill moves before the
// database answers, and moves back if the database refuses.
Segmented {
    id: picker
    readonly property var session: App.session
    readonly property var linked: {
        const ids = []
        const services = session ? session.services : []
        for (let i = 0; i < services.length; ++i)
            ids.push(services[i].providerId)
        return ids
    }

    choices: {
        const list = [{ value: "", label: Tr.t("Aucune") }]
        const offered = [{ id: "spotify", name: "Spotify" }, { id: "apple_music", name: "Apple Music" }]
        for (const service of offered) {
            if (linked.indexOf(service.id) >= 0)
                list.push({ value: service.id, label: service.name, provider: service.id })
        }
        return list
    }
    selection: session ? session.preferredProviderId : ""
    onSelect: (value) => { if (session) session.changePreferredProvider(value) }
}
