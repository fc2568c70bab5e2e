import QtQuick
import Orbel

// The update cue: a small red dot ringed in the surface colour.
Rectangle {
    objectName: "updateDot"
    width: 8
    height: 8
    radius: 4
    color: "#EF4444"
    border.width: 1.5
    border.color: Theme.surface

    Accessible.role: Accessible.Graphic
    Accessible.name: Tr.t("Mise à jour disponible")
}
