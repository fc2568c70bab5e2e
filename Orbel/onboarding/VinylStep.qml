import QtQuick
import Orbel

// Third step: the record style of the turntable, one tile per style with a still preview of its
// record and its name. A tap stores the choice at once in the "vinyl" setting, which the
// turntable follows; "Continuer" (or Return) only moves on.
Item {
    id: step
    property string vinylId: storedVinyl()

    signal proceed()

    function storedVinyl() {
        const value = UserDefaults.value("vinyl")
        return typeof value === "string" ? value : "classic"
    }
    function choose(id) {
        UserDefaults.setValue("vinyl", id)
        vinylId = storedVinyl()
    }
    Connections {
        target: UserDefaults
        function onChanged(key) { if (key === "vinyl") step.vinylId = step.storedVinyl() }
    }

    Keys.onReturnPressed: proceed()
    Keys.onEnterPressed: proceed()

    StepFrame {
        anchors.fill: parent
        title: Tr.t("Choisis ton vinyle")
        mascot: false
        footerAt: 2

        content: Reveal {
            index: 1
            implicitHeight: Math.min(290, tiles.implicitHeight + 4)
            // Nine styles make three rows; they scroll when the window is too short for them.
            Flickable {
                objectName: "vinylGrid"
                clip: true
                contentHeight: tiles.implicitHeight + 4
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                Grid {
                    id: tiles
                    x: 2
                    y: 2
                    width: parent.width - 4
                    columns: 3
                    columnSpacing: 10
                    rowSpacing: 10
                    readonly property real tileWidth: (width - 2 * columnSpacing) / 3
                    Repeater {
                        model: VinylStyle.all
                        VinylTile {
                            required property var modelData
                            width: tiles.tileWidth
                            height: tiles.tileWidth + 22
                            vinyl: modelData
                            selected: modelData.id === step.vinylId
                            onClicked: step.choose(modelData.id)
                        }
                    }
                }
            }
        }

        footer: WelcomeButtonStyle {
            objectName: "vinylContinue"
            text: Tr.t("Continuer")
            prominent: true
            Accessible.name: text
            onClicked: step.proceed()
        }
    }
}
