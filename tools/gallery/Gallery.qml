import QtQuick
import QtQuick.Window
import Orbel

// Every shared view of the design system on one page, drawn in the current appearance
// (ORBEL_COLOR_SCHEME=light or dark). tools/gallery.sh saves it in both.
Window {
    id: window
    width: 1280
    height: page.implicitHeight
    visible: true
    color: Theme.canvas
    title: "Orbel — gallery"

    function cover(n) { return "image://cover/" + n }

    readonly property var tracks: [
        Format.track({ id: "spotify:t1", title: "Midnight Harbour", artist: "Lena Sol, The Night Owls", album: "Harbour Lights", duration: 214.4, cover: cover(1) }),
        Format.track({ id: "spotify:t2", title: "Paper Planes 2", artist: "Odile Marchand", album: "Carnets", duration: 187, cover: cover(2) }),
        Format.track({ id: "spotify:t3", title: "Paper Planes 10", artist: "Odile Marchand, Jr.", album: "Carnets", duration: 201.9, cover: cover(3) }),
        Format.track({ id: "deezer:t4", title: "Glass Rivers", artist: "Kaito Mori, Ana Beltrán", album: "Tidewater", duration: 259, cover: cover(4) }),
        Format.track({ id: "apple_music:t5", title: "Slow Orbit", artist: "Acme, Inc.", album: "", duration: 3725, cover: cover(5) }),
        Format.track({ id: "spotify:t6", title: "Amber", artist: "Noor", album: "Amber (Deluxe Edition)", duration: 142, cover: "" }),
        Format.track({ id: "deezer:t7", title: "Fields of Hum", artist: "The Quiet Type", album: "Low Hum", duration: 301, cover: cover(7) })
    ]

    // Stands in for the shared player: the playlist "spotify:playlist:p1" plays its second track
    // and the album "deezer:album:a3" is loading.
    QtObject {
        id: fakePlayer
        property string source: "spotify:playlist:p1"
        property string loadingSource: "deezer:album:a3"
        property bool isPlaying: true
        property bool hasCurrent: true
        property var current: window.tracks[1]
        function playSource(s) { source = s; isPlaying = true }
        function playTracks(s, list, index) { source = s; current = list[index]; isPlaying = true }
        function togglePlay() { isPlaying = !isPlaying }
    }
    Router { id: galleryRouter }

    component Label: Text {
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.Medium
        font.letterSpacing: 0.6
        color: Theme.zinc400
    }
    component Panel: Rectangle {
        default property alias content: inner.data
        property string caption
        width: parent.width
        height: inner.implicitHeight + 56
        radius: 16
        clip: true
        color: Theme.surface
        border.width: 1
        border.color: Theme.zinc200
        Label { x: 20; y: 14; text: parent.caption.toUpperCase() }
        Column { id: inner; x: 20; y: 40; width: parent.width - 40; spacing: 12 }
    }

    Column {
        id: page
        x: 32
        width: window.width - 64
        topPadding: 24
        bottomPadding: 32
        spacing: 20

        PageHeader {
            width: parent.width
            title: "Orbel design system"
            lead: Theme.dark ? "Dark appearance" : "Light appearance"
        }

        Panel {
            caption: "Artwork, service logos, play button, equaliser"
            Row {
                spacing: 24
                Artwork { width: 72; height: 72; radius: 12; url: cover(3) }
                Artwork { width: 72; height: 72; radius: 12 }
                Artwork { width: 120; height: 72; radius: 8; url: cover(9) }
                ServiceLogo { provider: "spotify"; size: 32; anchors.verticalCenter: parent.verticalCenter }
                ServiceLogo { provider: "apple_music"; size: 32; anchors.verticalCenter: parent.verticalCenter }
                ServiceLogo { provider: "deezer"; size: 32; anchors.verticalCenter: parent.verticalCenter }
                Rectangle {
                    width: 220; height: 72; radius: 12; color: Theme.zinc[300]
                    Row {
                        anchors.centerIn: parent
                        spacing: 16
                        PlayButton { source: "spotify:album:x"; player: fakePlayer }
                        PlayButton { source: "spotify:playlist:p1"; player: fakePlayer }
                        PlayButton { source: "deezer:album:a3"; player: fakePlayer }
                        PlayButton { source: "hidden"; player: fakePlayer; shown: false }
                    }
                }
                Equalizer { playing: true; anchors.verticalCenter: parent.verticalCenter }
                Equalizer { playing: false; anchors.verticalCenter: parent.verticalCenter }
            }
        }

        Panel {
            caption: "Cards and shelf"
            Shelf {
                width: parent.width
                title: "Vos playlists"
                lead: "Tout ce que vous écoutez, au même endroit."
                model: [
                    Format.card({ source: "spotify:playlist:p1", provider: "spotify", itemId: "p1", title: "Favoris du soir", subtitle: "Lena", artworkUrl: cover(11), trackCount: 1 }),
                    Format.card({ source: "spotify:playlist:p2", provider: "spotify", itemId: "p2", title: "Route 66", subtitle: "", artworkUrl: cover(12), trackCount: 12 }),
                    Format.card({ source: "deezer:album:a3", provider: "deezer", itemId: "a3", title: "Tidewater", subtitle: "Kaito Mori", artworkUrl: cover(13) }),
                    Format.card({ source: "apple_music:album:a4", provider: "apple_music", itemId: "a4", title: "Slow Orbit", subtitle: "", artworkUrl: cover(14) }),
                    Format.card({ source: "spotify:playlist:p5", provider: "spotify", itemId: "p5", title: "Without artwork", subtitle: "Mix" }),
                    Format.card({ source: "deezer:playlist:p6", provider: "deezer", itemId: "p6", title: "A very long playlist title that does not fit", subtitle: "Deezer", artworkUrl: cover(16), trackCount: 240 }),
                    Format.card({ source: "spotify:album:a7", provider: "spotify", itemId: "a7", title: "Amber", subtitle: "Noor", artworkUrl: cover(17) })
                ]
                delegate: CardView { required property var modelData; card: modelData; player: fakePlayer; router: galleryRouter }
            }
        }

        Panel {
            caption: "Top tracks"
            TopTracks {
                width: parent.width
                topPadding: 0
                title: "Titres populaires"
                lead: "Les plus écoutés cette semaine"
                source: "spotify:playlist:p1"
                tracks: window.tracks.slice(0, 5)
                showSource: true
                player: fakePlayer
            }
        }

        Panel {
            caption: "Track list and its skeleton"
            Row {
                width: parent.width
                spacing: 20
                TrackList {
                    width: (parent.width - 20) / 2
                    height: 520
                    interactive: false
                    source: "spotify:playlist:p1"
                    tracks: window.tracks
                    editablePlaylistId: "p1"
                    addCard: Format.card({ source: "spotify:playlist:p1", provider: "spotify", itemId: "p1", title: "Favoris" })
                    player: fakePlayer
                }
                TrackListSkeleton {
                    width: (parent.width - 20) / 2
                    height: 520
                    clip: true
                }
            }
        }

        Panel {
            caption: "Settings controls"
            Row {
                width: parent.width
                spacing: 32
                Column {
                    width: (parent.width - 32) / 2
                    SettingsTitle { title: "Réglages" }
                    SettingsSection {
                        width: parent.width
                        title: "Apparence"
                        note: "Le thème suit le système par défaut. Une note plus longue passe à la ligne au lieu d'être coupée, aussi loin qu'il le faut."
                        SettingsCard {
                            SettingRow {
                                title: "Thème"
                                Segmented {
                                    id: themeChoice
                                    selection: "system"
                                    choices: [
                                        { value: "system", label: "Système", icon: "circle.lefthalf.filled" },
                                        { value: "light", label: "Clair", icon: "sun.max" },
                                        { value: "dark", label: "Sombre", icon: "moon" }
                                    ]
                                    onSelect: value => selection = value
                                }
                            }
                            SettingRow {
                                title: "Réduire les animations"
                                description: "Les pochettes et l'avatar restent immobiles."
                                SpringSwitch { isOn: true }
                            }
                            SettingRow {
                                title: "Raccourcis clavier"
                                SpringSwitch { isOn: false }
                            }
                        }
                    }
                }
                Column {
                    width: (parent.width - 32) / 2
                    SettingsSection {
                        width: parent.width
                        title: "Service préféré"
                        SettingsCard {
                            SettingRow {
                                title: "Lecture"
                                description: "Le service utilisé quand un titre existe partout."
                                below: Component {
                                    Segmented {
                                        selection: "deezer"
                                        choices: [
                                            { value: "spotify", label: "Spotify", provider: "spotify" },
                                            { value: "apple_music", label: "Apple Music", provider: "apple_music" },
                                            { value: "deezer", label: "Deezer", provider: "deezer", icon: "globe" }
                                        ]
                                    }
                                }
                            }
                        }
                    }
                    SettingsSection {
                        width: parent.width
                        title: "Zone dangereuse"
                        SettingsCard {
                            danger: true
                            SettingRow { title: "Effacer les données de cet ordinateur"; description: "Déconnecte cet appareil." }
                            SettingRow { title: "Seconde ligne" }
                        }
                    }
                }
            }
        }

        Panel {
            caption: "Avatars, artist names, notices, chips"
            Row {
                spacing: 20
                Wispling { name: "Lena"; size: 28; animate: false; anchors.verticalCenter: parent.verticalCenter }
                Wispling { name: "Lena"; size: 56; anchors.verticalCenter: parent.verticalCenter }
                Wispling { name: "Odile"; size: 96; anchors.verticalCenter: parent.verticalCenter }
                Wispling { name: "   "; size: 140 }
                Wispling { name: "Kaito"; size: 96; anchors.verticalCenter: parent.verticalCenter }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    ArtistNames {
                        artist: "Alpha, The Band, Beta, Jr., Gamma"
                        then: " · Album"
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.zinc500
                        router: galleryRouter
                    }
                    Row {
                        spacing: 8
                        Chip { title: "Tout"; selected: true }
                        Chip { title: "Spotify"; provider: "spotify"; selected: true }
                        Chip { title: "Apple Music"; provider: "apple_music"; selected: true }
                        Chip { title: "Deezer"; provider: "deezer"; selected: true }
                        Chip { title: "Deezer"; provider: "deezer" }
                        Chip { title: "Albums" }
                    }
                    Notice {
                        width: 520
                        text: "Les infos de cet artiste ne sont pas disponibles pour le moment."
                    }
                }
            }
        }
    }
}
