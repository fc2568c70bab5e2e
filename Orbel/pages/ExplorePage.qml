import QtQuick
import Orbel

// The charts of the moment on the service the backend picks: albums, top tracks and playlists,
// for every genre or for the genre chip the user picks. A new genre keeps the last charts on
// screen until its own arrive; a failed load says so in place of the charts, and any chip tries
// again.
Item {
    id: page

    implicitWidth: 800
    implicitHeight: column.implicitHeight

    ExploreModel {
        id: explore
        objectName: "exploreModel"
    }

    Column {
        id: column
        width: page.width

        PageHeader {
            width: column.width
            topPadding: 8
            title: Tr.t("Explorer")
            lead: explore.lead
        }

        Item {
            width: column.width
            visible: explore.genres.length > 0
            height: visible ? 20 + chips.height : 0

            Flickable {
                objectName: "genreChips"
                y: 20
                width: parent.width
                height: chips.height
                contentWidth: chips.width
                contentHeight: chips.height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                // The chips' hover fills may pass the page's edge while they scroll.
                clip: false
                Row {
                    id: chips
                    topPadding: 2
                    bottomPadding: 2
                    spacing: 8
                    Chip {
                        objectName: "genre-all"
                        title: Tr.t("Tout")
                        selected: explore.allGenres
                        Accessible.name: title
                        onClicked: explore.chooseAll()
                    }
                    Repeater {
                        model: explore.genres
                        Chip {
                            required property var modelData
                            objectName: "genre-" + modelData.id
                            title: modelData.name
                            selected: !explore.allGenres && explore.genre === modelData.id
                            Accessible.name: title
                            onClicked: explore.choose(modelData.id)
                        }
                    }
                }
            }
        }

        PageNotice {
            objectName: "failedNotice"
            width: column.width
            topPadding: 32
            visible: explore.failed
            text: Tr.t("Les classements ne sont pas disponibles pour le moment.")
        }

        Column {
            width: column.width
            visible: !explore.failed && explore.hasAnswer

            // The answer's own message, shown as it comes.
            PageNotice {
                objectName: "answerNotice"
                width: column.width
                topPadding: 32
                visible: explore.hasError
                text: explore.error
            }

            Loader {
                width: column.width
                active: parent.visible && explore.albums.length > 0
                sourceComponent: Shelf {
                    objectName: "chartAlbums"
                    title: Tr.t("Albums du moment")
                    model: explore.albums
                    delegate: CardView { required property var modelData; card: modelData }
                }
            }

            Loader {
                width: column.width
                active: parent.visible && explore.tracks.length > 0
                sourceComponent: TopTracks {
                    objectName: "chartTracks"
                    title: Tr.t("Top titres")
                    lead: explore.tracksLead
                    source: explore.playSource
                    tracks: explore.tracks
                }
            }

            Loader {
                width: column.width
                active: parent.visible && explore.playlists.length > 0
                sourceComponent: Shelf {
                    objectName: "chartPlaylists"
                    title: Tr.t("Playlists")
                    model: explore.playlists
                    delegate: CardView { required property var modelData; card: modelData }
                }
            }
        }

        Item {
            width: column.width
            visible: !explore.failed && !explore.hasAnswer
            height: visible ? 60 + spinner.height : 0
            ProgressSpinner {
                id: spinner
                objectName: "loading"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 60
                visible: parent.visible
            }
        }
    }
}
