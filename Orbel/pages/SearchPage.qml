import QtQuick
import Orbel

// One search text across the user's services and library. Under the title: where the results
// come from and, with two services or more, the chips ("Tout" merges every service); then the
// notice that replaces the results when a service fails or finds nothing, the tracks, albums and
// playlists, and what the user's own library holds that matches. Tracks play from their rows,
// cards open their pages; the page itself plays nothing.
Item {
    id: page
    property string query
    property var session: App.session

    implicitWidth: 800
    implicitHeight: column.implicitHeight

    SearchModel {
        id: search
        objectName: "searchModel"
        query: page.query
        session: page.session
    }

    Column {
        id: column
        width: page.width

        PageHeader {
            width: column.width
            topPadding: 8
            title: "« " + page.query + " »"
        }

        // The results block, once one service has answered.
        Column {
            width: column.width
            visible: search.hasResults

            Item {
                objectName: "resultsHeader"
                width: column.width
                height: 16 + Math.max(source.implicitHeight, chips.implicitHeight)
                Text {
                    id: source
                    objectName: "resultsSource"
                    y: 16 + (parent.height - 16 - height) / 2
                    width: Math.min(implicitWidth, parent.width - chips.width - 12)
                    text: search.headerText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.zinc500
                }
                Row {
                    id: chips
                    objectName: "serviceChips"
                    anchors.right: parent.right
                    y: 16 + (parent.height - 16 - height) / 2
                    spacing: 8
                    visible: search.services.length >= 2
                    Chip {
                        objectName: "chip-all"
                        title: Tr.t("Tout")
                        selected: search.showAll
                        Accessible.name: title
                        onClicked: search.chooseAll()
                    }
                    Repeater {
                        model: chips.visible ? search.services : []
                        Chip {
                            required property var modelData
                            objectName: "chip-" + modelData.id
                            title: modelData.name
                            provider: modelData.id
                            selected: !search.showAll && search.answeredProvider === modelData.id
                            Accessible.name: title
                            onClicked: search.choose(modelData.id)
                        }
                    }
                }
            }

            Text {
                objectName: "relaxedNotice"
                width: column.width
                visible: text !== ""
                topPadding: 8
                text: search.relaxedNotice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.zinc500
            }

            Item {
                width: column.width
                visible: search.searchingAll
                height: visible ? 40 + allSpinner.height : 0
                ProgressSpinner {
                    id: allSpinner
                    objectName: "searchingAll"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 40
                    visible: parent.visible
                }
            }

            PageNotice {
                objectName: "resultsNotice"
                width: column.width
                topPadding: 24
                visible: text !== ""
                text: search.notice
            }

            Loader {
                width: column.width
                active: search.tracks.length > 0
                sourceComponent: TopTracks {
                    objectName: "resultTracks"
                    title: Tr.t("Titres")
                    lead: search.tracksLead
                    source: search.tracksSource
                    tracks: search.tracks
                    showSource: search.allView
                }
            }

            Loader {
                width: column.width
                active: search.albums.length > 0
                sourceComponent: Shelf {
                    objectName: "resultAlbums"
                    title: Tr.t("Albums")
                    model: search.albums
                    delegate: CardView { required property var modelData; card: modelData }
                }
            }

            Loader {
                width: column.width
                active: search.playlists.length > 0
                sourceComponent: Shelf {
                    objectName: "resultPlaylists"
                    title: Tr.t("Playlists")
                    model: search.playlists
                    delegate: CardView { required property var modelData; card: modelData }
                }
            }
        }

        // No answer yet: the first search runs, or it failed.
        PageNotice {
            objectName: "failedNotice"
            width: column.width
            topPadding: 24
            visible: !search.hasResults && search.failed
            text: Tr.t("La recherche n'est pas disponible pour le moment.")
        }
        Item {
            width: column.width
            visible: !search.hasResults && !search.failed
            height: visible ? 40 + firstSpinner.height : 0
            ProgressSpinner {
                id: firstSpinner
                objectName: "searching"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 40
                visible: parent.visible
            }
        }

        // What the user's own library holds.
        Column {
            width: column.width
            visible: search.libraryCards.length > 0 || search.libraryTracks.length > 0

            Text {
                topPadding: 56
                text: Tr.t("DANS TA BIBLIOTHÈQUE")
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.66
                color: Theme.zinc500
            }

            Loader {
                width: column.width
                active: search.libraryCards.length > 0
                sourceComponent: Shelf {
                    objectName: "libraryCards"
                    title: Tr.t("Playlists et albums")
                    model: search.libraryCards
                    delegate: CardView { required property var modelData; card: modelData }
                }
            }

            Loader {
                width: column.width
                active: search.libraryTracks.length > 0
                sourceComponent: TopTracks {
                    objectName: "libraryTracks"
                    title: Tr.t("Dans la bibliothèque")
                    lead: search.libraryLead
                    source: search.librarySource
                    tracks: search.libraryTracks
                }
            }
        }
    }
}
