import QtQuick
import Orbel

// The rows of a playlist section, one per card, in list order. A row keeps its identity (and its
// hover and menu state) while its card's source stays in the same place.
Column {
    id: rows
    property alias cards: model.cards
    property var router: App.router

    spacing: 2

    Repeater {
        model: CardRowsModel { id: model }
        delegate: NavRow {
            objectName: "playlistRow"
            width: rows.width
            title: model.title
            artwork: model.artwork
            card: model.card
            router: rows.router
            route: rows.router ? rows.router.collection(model.card) : undefined
        }
    }
}
