import QtQuick
import Orbel

// One artist: the dark header with the picture, name, genres and followers; play, shuffle and the
// link to the artist on its service; the biography; the popular tracks, albums and singles of the
// backend's answer; and the artist's tracks in the user's library. Until the answer arrives, and
// when the backend has none, the library's name, picture and tracks stand in; once the load has
// ended without a page a notice says so. No spinner: the page is usable while it waits.
Item {
    id: page
    property string name
    property var session: App.session
    property var player: App.player

    readonly property bool playing: !!player && player.source === artist.pageSource && player.isPlaying

    implicitWidth: 800
    implicitHeight: column.implicitHeight

    ArtistPageModel {
        id: artist
        objectName: "artistModel"
        name: page.name
        session: page.session
    }

    Column {
        id: column
        width: page.width

        ArtistHeader {
            objectName: "artistHeader"
            width: column.width
            topPadding: 8
            picture: artist.picture
            name: artist.displayedName
            meta: artist.meta
        }

        Row {
            id: buttons
            objectName: "artistButtons"
            topPadding: 24
            spacing: 8
            enabled: artist.playList.length > 0

            PillButtonStyle {
                objectName: "playButton"
                primary: true
                pillHeight: 40
                text: page.playing ? Tr.t("Pause") : Tr.t("Lecture")
                Accessible.name: text
                contentItem: PillIconLabel {
                    symbol: page.playing ? "pause.fill" : "play.fill"
                    text: parent.text
                    font: parent.font
                    color: Theme.surface
                }
                onClicked: {
                    if (!page.player)
                        return
                    if (page.player.source === artist.pageSource)
                        page.player.togglePlay()
                    else
                        page.player.playTracks(artist.pageSource, artist.playList, 0, false)
                }
            }

            OutlinePillStyle {
                objectName: "shuffleButton"
                pillHeight: 40
                text: Tr.t("Aléatoire")
                Accessible.name: text
                contentItem: PillIconLabel {
                    symbol: "shuffle"
                    text: parent.text
                    font: parent.font
                    color: Theme.zinc900
                }
                onClicked: if (page.player) page.player.playTracks(artist.pageSource, artist.playList, 0, true)
            }

            ArtistWebLink {
                objectName: "serviceLink"
                visible: artist.serviceLink.toString() !== ""
                link: artist.serviceLink
                text: Tr.t("Ouvrir dans %@", [artist.serviceLabel])
                color: Theme.zinc[600]
                minimumHeight: 40
                sidePadding: 14
            }
        }

        PageNotice {
            objectName: "unavailableNotice"
            width: column.width
            topPadding: 32
            visible: artist.loaded && !artist.hasPage
            text: Tr.t("Les infos de cet artiste ne sont pas disponibles pour le moment.")
        }

        Column {
            objectName: "about"
            visible: artist.hasAbout
            width: Math.min(720, column.width)
            topPadding: 48
            spacing: 10

            Text {
                text: Tr.t("À propos")
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: Font.DemiBold
                font.letterSpacing: -0.3
                color: Theme.zinc900
            }
            Text {
                objectName: "aboutText"
                width: parent.width
                text: artist.about
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 5
                elide: Text.ElideRight
                lineHeightMode: Text.FixedHeight
                lineHeight: 21
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.zinc[600]
            }
            ArtistWebLink {
                objectName: "aboutLink"
                visible: artist.aboutLink.toString() !== ""
                link: artist.aboutLink
                text: Tr.t("Lire la suite sur Wikipédia")
                color: Theme.zinc900
            }
        }

        Loader {
            width: column.width
            active: artist.topTracks.length > 0
            sourceComponent: TopTracks {
                objectName: "popularTracks"
                title: Tr.t("Titres populaires")
                lead: artist.topTracksLead
                source: artist.pageSource
                tracks: artist.topTracks
                player: page.player
            }
        }

        Loader {
            width: column.width
            active: artist.albums.length > 0
            sourceComponent: Shelf {
                objectName: "albums"
                title: Tr.t("Albums")
                model: artist.albums
                delegate: CardView { required property var modelData; card: modelData; player: page.player }
            }
        }

        Loader {
            width: column.width
            active: artist.singles.length > 0
            sourceComponent: Shelf {
                objectName: "singles"
                title: Tr.t("Singles et EP")
                model: artist.singles
                delegate: CardView { required property var modelData; card: modelData; player: page.player }
            }
        }

        Loader {
            width: column.width
            active: artist.libraryTracks.length > 0
            sourceComponent: TopTracks {
                objectName: "libraryTracks"
                title: Tr.t("Dans ta bibliothèque")
                lead: Tr.t("Ses titres que tu as likés ou écoutés.")
                source: artist.librarySource
                tracks: artist.libraryTracks
                player: page.player
            }
        }
    }
}
