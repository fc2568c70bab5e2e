import QtQuick
import Orbel

// The settings page: the title, the update banner while an update waits, the account header
// (to the profile page) and the sections: appearance, record, playback, library, service
// mirroring, updates, legal information with the erase of this computer's data. It keeps no
// state: every control reads and writes a stored setting, the session or the updater, so a change
// made elsewhere shows at once. Its height is its content's; the page column scrolls it.
Item {
    id: page
    objectName: "settingsPage"
    readonly property var session: App.session
    readonly property var updater: App.updater
    readonly property bool hasServices: session ? session.services.length > 0 : false
    readonly property bool syncing: session ? session.syncingProviders.length > 0 : false

    implicitWidth: 680
    implicitHeight: content.item ? content.item.implicitHeight : 0

    // The content is built once the page itself is complete, in one go: built piecemeal by the
    // page column's asynchronous loading, Qt 6.4's Repeater can lose its first row.
    Loader {
        id: content
        width: page.width
        active: false
        sourceComponent: contentComponent
    }
    Component.onCompleted: content.active = true

    // The keys of the shortcut list, named as the menus name them.
    KeyNames { id: keyNames }
    readonly property var shortcutTable: [
        { keys: keyNames.caps("Space"), label: Tr.t("Lecture / pause") },
        { keys: keyNames.caps("Ctrl+Left"), label: Tr.t("Titre précédent") },
        { keys: keyNames.caps("Ctrl+Right"), label: Tr.t("Titre suivant") },
        { keys: keyNames.caps("Ctrl+S"), label: Tr.t("Lecture aléatoire") },
        { keys: keyNames.caps("Ctrl+R"), label: Tr.t("Répéter le titre") },
        { keys: keyNames.caps("Ctrl+K"), label: Tr.t("Rechercher") },
        { keys: keyNames.caps("Ctrl+["), label: Tr.t("Page précédente") },
        { keys: keyNames.caps("Ctrl+,"), label: Tr.t("Réglages") }
    ]

    Component {
        id: contentComponent
        Column {
            id: column
            width: Math.min(page.width, 680)

            SettingsTitle { title: Tr.t("Réglages") }

            // The update banner comes in and goes out fading and sliding from the top; the page below
            // follows with an ease-out.
            Item {
                id: bannerSlot
                objectName: "updateBannerSlot"
                readonly property bool shown: !!page.updater && page.updater.hasAvailable && !page.updater.dismissed
                // The latest found version while the banner shows; it stays while the banner leaves.
                property string version: ""
                width: column.width
                height: shown ? 24 + banner.implicitHeight : 0
                clip: true
                Behavior on height { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                onShownChanged: if (shown) version = page.updater.available.version
                Component.onCompleted: if (shown) version = page.updater.available.version
                Connections {
                    target: page.updater
                    function onAvailableChanged() {
                        if (bannerSlot.shown && page.updater.hasAvailable)
                            bannerSlot.version = page.updater.available.version
                    }
                }

                Loader {
                    id: banner
                    y: bannerSlot.shown ? 24 : 24 - height
                    width: bannerSlot.width
                    active: bannerSlot.shown || bannerSlot.height > 0
                    opacity: bannerSlot.shown ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                    Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                    sourceComponent: UpdateBanner { version: bannerSlot.version }
                }
            }

            Item { width: 1; height: 24 }

            PlainPointerStyle {
                id: accountHeader
                objectName: "accountHeader"
                width: column.width
                Accessible.role: Accessible.Button
                Accessible.name: nameText.text
                onClicked: App.router.navigate(App.router.page(Route.Profile))
                contentItem: Rectangle {
                    implicitHeight: headerRow.implicitHeight + 24
                    radius: 12
                    color: Theme.canvas
                    Row {
                        id: headerRow
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 32
                        spacing: 16
                        Wispling {
                            anchors.verticalCenter: parent.verticalCenter
                            name: page.session ? page.session.displayName : ""
                            size: 56
                            width: 56
                            height: 56
                            animate: true
                        }
                        Text {
                            id: nameText
                            anchors.verticalCenter: parent.verticalCenter
                            width: headerRow.width - 56 - 12 - 2 * headerRow.spacing
                            text: page.session && page.session.displayName !== "" ? page.session.displayName : Tr.t("Cet ordinateur")
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            color: Theme.zinc900
                        }
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.right"
                            size: 12
                            color: Theme.zinc400
                        }
                    }
                }
            }

            SettingsSection {
                width: column.width
                title: Tr.t("Apparence")
                SettingsCard {
                    SettingRow {
                        title: Tr.t("Thème")
                        Segmented {
                            objectName: "themeChoice"
                            choices: [
                                { value: "system", label: Tr.t("Système"), icon: "desktopcomputer" },
                                { value: "light", label: Tr.t("Clair"), icon: "sun.max" },
                                { value: "dark", label: Tr.t("Sombre"), icon: "moon" }
                            ]
                            selection: Settings.theme
                            onSelect: (value) => Settings.theme = value
                        }
                    }
                    SettingRow {
                        title: Tr.t("Langue")
                        Segmented {
                            objectName: "languageChoice"
                            // The two languages are named in their own language, never translated.
                            choices: [
                                { value: "system", label: Tr.t("Système"), icon: "desktopcomputer" },
                                { value: "fr", label: "Français" },
                                { value: "en", label: "English" }
                            ]
                            selection: Settings.language
                            onSelect: (value) => Settings.language = value
                        }
                    }
                    SettingRow {
                        title: Tr.t("Réduire les animations")
                        description: Tr.t("Arrête la rotation du vinyle, le bras de la platine et le défilement du carrousel.")
                        BoundSwitch {
                            objectName: "reduceMotionSwitch"
                            value: Settings.reduceMotion
                            Accessible.name: Tr.t("Réduire les animations")
                            onChangedTo: (on) => Settings.reduceMotion = on
                        }
                    }
                }
            }

            VinylSection {
                objectName: "vinylSection"
                width: column.width
            }

            SettingsSection {
                width: column.width
                title: Tr.t("Lecture")
                note: Tr.t("Sur cet ordinateur, Apple Music lit l'extrait de chaque titre, pas le titre entier. Les titres Spotify se lisent via Apple Music quand l'équivalent existe.")
                SettingsCard {
                    SettingRow {
                        title: Tr.t("À la fin d'une liste")
                        Segmented {
                            objectName: "endOfListChoice"
                            choices: [
                                { value: "loop", label: Tr.t("Recommencer"), icon: "repeat" },
                                { value: "stop", label: Tr.t("S'arrêter"), icon: "stop.fill" }
                            ]
                            selection: Settings.endOfList
                            onSelect: (value) => Settings.endOfList = value
                        }
                    }
                    SettingRow {
                        title: Tr.t("Retenir le volume")
                        BoundSwitch {
                            objectName: "rememberVolumeSwitch"
                            value: Settings.rememberVolume
                            Accessible.name: Tr.t("Retenir le volume")
                            onChangedTo: (on) => Settings.rememberVolume = on
                        }
                    }
                    SettingRow {
                        title: Tr.t("Passer les titres illisibles")
                        description: Tr.t("Un titre qui ne peut pas être lu passe au suivant, sans message.")
                        BoundSwitch {
                            objectName: "autoSkipSwitch"
                            value: Settings.autoSkip
                            Accessible.name: Tr.t("Passer les titres illisibles")
                            onChangedTo: (on) => Settings.autoSkip = on
                        }
                    }
                    SettingRow {
                        title: Tr.t("Raccourcis clavier")
                        // The whole list dims while off, although the switch governs only the playback keys.
                        below: Component {
                            ShortcutList {
                                objectName: "shortcutList"
                                shortcuts: page.shortcutTable
                                opacity: Settings.shortcuts ? 1 : 0.5
                            }
                        }
                        BoundSwitch {
                            objectName: "shortcutsSwitch"
                            value: Settings.shortcuts
                            Accessible.name: Tr.t("Raccourcis clavier")
                            onChangedTo: (on) => Settings.shortcuts = on
                        }
                    }
                }
            }

            SettingsSection {
                width: column.width
                title: Tr.t("Bibliothèque")
                SettingsCard {
                    SettingRow {
                        title: Tr.t("Plateforme favorite")
                        description: Tr.t("Sélectionnée par défaut dans la recherche, les playlists et l'Explorer.")
                        FavouritePicker { objectName: "favouritePicker" }
                    }
                    SettingRow {
                        title: Tr.t("Playlists de la barre latérale")
                        SidebarPlaylistsPicker { objectName: "sidebarPlaylistsPicker" }
                    }
                    SettingRow {
                        title: Tr.t("Synchronisation automatique")
                        description: Tr.t("À l'ouverture de Orbel, rafraîchit les bibliothèques de plus de 30 minutes.")
                        BoundSwitch {
                            objectName: "autoSyncSwitch"
                            value: Settings.autoSync
                            Accessible.name: Tr.t("Synchronisation automatique")
                            onChangedTo: (on) => Settings.autoSync = on
                        }
                    }
                    SettingRow {
                        title: Tr.t("Tout synchroniser")
                        description: page.hasServices ? "" : Tr.t("Aucun service lié pour l'instant.")
                        OutlinePillStyle {
                            id: syncButton
                            objectName: "syncAllButton"
                            text: page.syncing ? Tr.t("Synchronisation…") : Tr.t("Synchroniser")
                            pillHeight: 32
                            foreground: Theme.zinc900
                            enabled: page.hasServices && !page.syncing
                            Accessible.name: text
                            // The sync is the session's: it runs to its end whatever the page does.
                            onClicked: page.session.syncEverything()
                            contentItem: SymbolLabel {
                                symbol: "arrow.triangle.2.circlepath"
                                text: syncButton.text
                                color: syncButton.foreground
                            }
                        }
                    }
                }
            }

            AutoUpdateSection {
                objectName: "autoUpdateSection"
                width: column.width
            }

            SettingsSection {
                width: column.width
                title: Tr.t("Mises à jour")
                SettingsCard {
                    SettingRow {
                        title: Tr.t("Version")
                        description: page.updater ? page.updater.currentVersion : ""
                        OutlinePillStyle {
                            id: checkButton
                            objectName: "checkUpdatesButton"
                            text: Tr.t("Vérifier")
                            pillHeight: 32
                            foreground: Theme.zinc900
                            Accessible.name: text
                            onClicked: if (page.updater) page.updater.checkForUpdates()
                            contentItem: SymbolLabel {
                                symbol: "arrow.triangle.2.circlepath"
                                text: checkButton.text
                                color: checkButton.foreground
                            }
                        }
                    }
                    SettingRow {
                        title: Tr.t("Rechercher automatiquement")
                        BoundSwitch {
                            objectName: "automaticChecksSwitch"
                            value: page.updater ? page.updater.automaticallyChecks : false
                            Accessible.name: Tr.t("Rechercher automatiquement")
                            onChangedTo: (on) => { if (page.updater) page.updater.automaticallyChecks = on }
                        }
                    }
                }
            }

            SettingsSection {
                width: column.width
                title: Tr.t("Informations légales")
                SettingsCard {
                    Repeater {
                        model: [
                            { title: Tr.t("Mentions légales"), page: "legal" },
                            { title: Tr.t("Conditions générales d'utilisation et de vente"), page: "terms" },
                            { title: Tr.t("Politique de confidentialité"), page: "privacy" }
                        ]
                        SettingRow {
                            id: legalRow
                            required property var modelData
                            title: modelData.title
                            OutlinePillStyle {
                                id: openButton
                                objectName: "open_" + legalRow.modelData.page
                                text: Tr.t("Ouvrir")
                                pillHeight: 32
                                foreground: Theme.zinc900
                                Accessible.name: legalRow.modelData.title
                                onClicked: SitePages.open(legalRow.modelData.page)
                                contentItem: SymbolLabel {
                                    symbol: "arrow.up.right"
                                    text: openButton.text
                                    color: openButton.foreground
                                }
                            }
                        }
                    }
                }
                Item { width: 1; height: 16 }
                SettingsCard {
                    danger: true
                    EraseDataRow { objectName: "eraseDataRow" }
                }
            }
        }
    }
}
