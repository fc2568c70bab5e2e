import QtQuick
import QtQuick.Window

Window {
    title: "Orbel"
    width: 420
    height: 530
    visible: true
}
