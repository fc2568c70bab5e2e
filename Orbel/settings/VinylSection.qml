import QtQuick
import Orbel

// The settings page's "Vinyle" section: one card per record style of the catalogue, in its order,
// in as many columns of at least 116 points as fit, 12 points apart both ways. The card of the
// style stored in "vinyl" is marked (none when the stored id is no style's); a click on a card
// stores its style at once, and every turntable follows the setting.
SettingsSection {
    id: section
    title: Tr.t("Vinyle")

    Grid {
        id: grid
        objectName: "vinylGrid"
        width: section.width
        columns: Math.max(1, Math.floor((width + columnSpacing) / (116 + columnSpacing)))
        columnSpacing: 12
        rowSpacing: 12
        readonly property real cellWidth: Math.max(0, (width - (columns - 1) * columnSpacing) / columns)

        Repeater {
            model: VinylStyle.all
            VinylOption {
                required property var modelData
                width: grid.cellWidth
                vinyl: modelData
                selected: modelData.id === Settings.vinyl
                choose: () => { Settings.vinyl = modelData.id }
            }
        }
    }
}
