import QtQuick

// The motion of the lyrics' line emphasis and scroll: a short ease-out with reduced motion,
// otherwise a settle as long as a damped spring of the given response and damping fraction takes
// (at these dampings a spring overshoots by about 1 %, which an ease-out matches closely).
NumberAnimation {
    property bool reduced
    property int reducedDuration: 150
    property real response: 0.42
    property real dampingFraction: 0.82

    duration: reduced ? reducedDuration : Math.round(4000 * response / (dampingFraction * 2 * Math.PI))
    easing.type: reduced ? Easing.OutQuad : Easing.OutCubic
}
