import QtQuick
import Orbel

// Stand-ins for the shared objects the window reads, with only the members it uses, and the
// helpers the window's Quick tests share.
QtObject {
    readonly property Component session: Component {
        QtObject {
            property var playlists: []
            property var pinnedPlaylists: []
            property string displayName: ""
            property string firstName: ""
        }
    }
    readonly property Component player: Component {
        QtObject {
            property bool hasError: false
            property string errorMessage: ""
            property int cleared: 0
            function fail(message) { errorMessage = message; hasError = true }
            function clearError() { cleared += 1; hasError = false; errorMessage = "" }
        }
    }
    readonly property Component store: Component {
        QtObject {
            property var calls: []
            function noteCards(cards) { calls.push(cards) }
        }
    }
    readonly property Component updater: Component {
        QtObject { property bool hasAvailable: false }
    }

    function card(source, title, extra) {
        const fields = { source: source, provider: source.split(":")[0], itemId: source.split(":")[2],
                         title: title, subtitle: "", trackCount: 3 }
        for (const key in extra)
            fields[key] = extra[key]
        return Format.card(fields)
    }

    // The first visible item of that name under `item` (hidden ones too when `hidden`), or null.
    function find(item, name, hidden) {
        if (!item)
            return null
        if (item.objectName === name && (hidden || item.visible !== false))
            return item
        const children = item.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = find(children[i], name, hidden)
            if (found)
                return found
        }
        return null
    }

    // Every visible item of that name under `item`, in tree order.
    function findAll(item, name, into) {
        const list = into || []
        if (!item || item.visible === false)
            return list
        if (item.objectName === name)
            list.push(item)
        const children = item.children || []
        for (let i = 0; i < children.length; ++i)
            findAll(children[i], name, list)
        return list
    }
}
