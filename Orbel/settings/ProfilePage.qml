import QtQuick
import Orbel

// The profile page ("Comptes liés"): the first name, saved with a tick or a failure line, the
// outcome of the last link attempt, and one row per service in the providers' order, linked or
// not. Its state starts afresh at each visit; leaving the page forgets the link outcome, so a
// later visit shows no banner until a new attempt ends.
Item {
    id: page
    objectName: "profilePage"
    readonly property var session: App.session
    readonly property string outcome: session ? session.linkOutcome : ""
    // The last outcome shown, kept while its banner fades out.
    property string shownOutcome
    property string shownMessage
    onOutcomeChanged: keepOutcome()
    function keepOutcome() {
        if (outcome === "")
            return
        shownOutcome = outcome
        shownMessage = session.linkOutcomeMessage
    }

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

    FirstNameEditor {
        id: editor
        session: App.session
    }

    Component.onCompleted: {
        keepOutcome()
        content.active = true
    }
    Component.onDestruction: if (session) session.clearLinkOutcome()

    Component {
        id: contentComponent
        Column {
            id: column
            width: Math.min(page.width, 680)

            SettingsTitle { title: Tr.t("Comptes liés") }

            SettingsSection {
                width: column.width
                title: Tr.t("Prénom")
                note: Tr.t("Ton prénom s'affiche en haut à droite, avec ton Wispling.")
                SettingsCard {
                    SettingRow {
                        title: Tr.t("Prénom")
                        description: editor.failed ? Tr.t("Ton prénom n'a pas été enregistré.") : ""
                        Row {
                            spacing: 8
                            RoundedTextField {
                                id: nameField
                                objectName: "firstNameField"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 180
                                placeholderText: Tr.t("Prénom")
                                text: editor.shownName
                                onTextEdited: editor.edit(text)
                                onAccepted: editor.save()
                            }
                            PillButtonStyle {
                                id: saveButton
                                objectName: "saveNameButton"
                                anchors.verticalCenter: parent.verticalCenter
                                primary: true
                                pillHeight: 32
                                text: Tr.t("Enregistrer")
                                enabled: editor.canSave
                                Accessible.name: text
                                onClicked: editor.save()
                                contentItem: Item {
                                    implicitWidth: saveLabel.implicitWidth
                                    implicitHeight: saveLabel.implicitHeight
                                    Text {
                                        id: saveLabel
                                        anchors.centerIn: parent
                                        text: saveButton.text
                                        font: saveButton.font
                                        color: Theme.surface
                                        opacity: editor.saved ? 0 : 1
                                    }
                                    Loader {
                                        anchors.centerIn: parent
                                        // Made afresh for each save, so the tick draws itself in again.
                                        active: editor.saved
                                        sourceComponent: DrawnTick { objectName: "savedTick"; color: Theme.surface }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            SettingsSection {
                width: column.width
                title: Tr.t("Comptes liés")
                note: Tr.t("Relie tes services de streaming pour réunir ta musique dans Orbel.")

                Column {
                    width: parent.width
                    spacing: 8

                    LibraryLoadNotice {
                        objectName: "libraryLoadNotice"
                        width: parent.width
                        session: page.session
                    }

                    // The banner fades in and out with each change of the outcome.
                    Item {
                        width: parent.width
                        height: outcomeBanner.opacity > 0 ? outcomeBanner.implicitHeight : 0
                        visible: height > 0
                        LinkOutcomeBanner {
                            id: outcomeBanner
                            objectName: "linkOutcomeBanner"
                            width: parent.width
                            outcome: page.shownOutcome
                            message: page.shownMessage
                            opacity: page.outcome !== "" ? 1 : 0
                            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                        }
                    }

                    SettingsCard {
                        Repeater {
                            model: ["spotify", "apple_music", "deezer"]
                            ServiceRow {
                                required property string modelData
                                objectName: "serviceRow_" + modelData
                                provider: modelData
                            }
                        }
                    }
                }
            }
        }
    }
}
