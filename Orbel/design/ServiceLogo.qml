import QtQuick
import Orbel

// The mark of a streaming service ("spotify", "apple_music" or "deezer"), `size` points square;
// a disc in the service's colour when the mark is missing.
Item {
    id: logo
    property string provider
    property real size: 14

    implicitWidth: size
    implicitHeight: size

    readonly property string imageName: provider === "apple_music" ? "apple-music" : provider

    Image {
        id: mark
        anchors.fill: parent
        source: logo.imageName !== "" ? "qrc:/services/" + logo.imageName + ".svg" : ""
        sourceSize: Qt.size(Math.ceil(logo.size * 2), Math.ceil(logo.size * 2))
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        visible: mark.status !== Image.Ready
        color: Theme.brand(logo.provider)
    }
}
