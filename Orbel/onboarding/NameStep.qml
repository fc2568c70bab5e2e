import QtQuick
import QtQuick.Controls
import Orbel

// First step: the first name. The field edits the flow's name as typed (the flow draws the
// avatar from it); Return or the button saves it, without the spaces at its ends, to the profile
// through the session, the button's label shimmering meanwhile. A save that fails leaves the text
// as typed and shows a red line under the field until the name changes. A name of spaces cannot
// be saved. The field takes the keyboard focus 1.3 s after the step shows and keeps it: a click on
// the button leaves it there, and a failed save gives it back.
Item {
    id: step
    property string name
    property var session: App.session
    property bool busy: false
    property string problem: ""
    // When the field takes the focus after the step shows (ms); tests shorten it.
    property int focusDelay: 1300

    signal saved()

    readonly property string trimmed: Onboarding.trimmedName(name)

    onNameChanged: problem = ""

    function save() {
        if (trimmed === "" || busy || !session)
            return
        busy = true
        session.changeDisplayName(trimmed).then(ok => {
            // The step may be gone by now (the flow moved on): its own properties are all
            // that is touched.
            if (ok) {
                step.saved()
            } else {
                step.problem = Tr.t("Ton prénom n'a pas été enregistré. Vérifie ta connexion, puis réessaie.")
                // The name is what gets corrected next, wherever the save was started from.
                if (field)
                    field.forceActiveFocus()
            }
            step.busy = false
        })
    }

    // Owned by the step, so a step that is gone takes no focus.
    Timer {
        objectName: "focusTimer"
        interval: step.focusDelay
        running: true
        onTriggered: field.forceActiveFocus()
    }

    StepFrame {
        anchors.fill: parent
        title: Tr.t("Comment t'appelles-tu ?")
        lead: Tr.t("Ton prénom s'affichera en haut à droite.")
        mascot: true
        footerAt: 3

        content: Column {
            spacing: 10

            Reveal {
                index: 2
                width: parent.width
                Rectangle {
                    implicitHeight: 44
                    radius: 14
                    color: Theme.surface
                    border.color: Theme.zinc200
                    border.width: 1

                    TextInput {
                        id: field
                        objectName: "nameField"
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        verticalAlignment: TextInput.AlignVCenter
                        // Centred as it is typed; empty, the caret stands just before the centred
                        // placeholder rather than through its middle.
                        readonly property bool empty: text === "" && preeditText === ""
                        horizontalAlignment: empty ? TextInput.AlignLeft : TextInput.AlignHCenter
                        leftPadding: empty ? Math.max(0, Math.round((width - placeholder.implicitWidth) / 2) - 1) : 0
                        clip: true
                        text: step.name
                        onTextEdited: step.name = text
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.weight: Font.Medium
                        color: Theme.zinc900
                        selectionColor: Theme.zinc200
                        selectedTextColor: Theme.zinc900
                        Accessible.role: Accessible.EditableText
                        Accessible.name: Tr.t("Prénom")
                        onAccepted: step.save()
                    }

                    Text {
                        id: placeholder
                        objectName: "namePlaceholder"
                        anchors.centerIn: parent
                        visible: step.name === ""
                        text: Tr.t("Prénom")
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.weight: Font.Medium
                        color: Theme.zinc400
                        Accessible.ignored: true
                    }
                }
            }

            Text {
                objectName: "nameProblem"
                width: parent.width
                text: step.problem !== "" ? step.problem : " "
                textFormat: Text.PlainText
                opacity: step.problem !== "" ? 1 : 0
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.red
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: step.problem
            }
        }

        footer: WelcomeButtonStyle {
            objectName: "saveName"
            text: Tr.t("C'est mon prénom")
            prominent: true
            enabled: step.trimmed !== ""
            // A click leaves the keyboard with the field; Tab still reaches the button.
            focusPolicy: Qt.TabFocus
            Accessible.name: text
            contentItem: Item {
                implicitHeight: 40
                ShimmerText {
                    anchors.centerIn: parent
                    visible: step.busy
                    text: Tr.t("C'est mon prénom")
                    color: Theme.surface
                    band: 70
                    font.pixelSize: 14
                    font.weight: Font.Medium
                }
                Text {
                    anchors.centerIn: parent
                    visible: !step.busy
                    text: Tr.t("C'est mon prénom")
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: Theme.surface
                }
            }
            onClicked: step.save()
        }
    }

    // Return saves wherever the focus is in the step (the default button).
    Keys.onReturnPressed: step.save()
    Keys.onEnterPressed: step.save()
}
