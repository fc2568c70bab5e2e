import QtQuick

// A spring described by how long it takes to respond (seconds) and how strongly it is damped
// (1: no overshoot), turned into SpringAnimation's per-step terms: SpringAnimation advances in
// 16 ms steps, adding spring × distance − damping × velocity to the velocity at each step.
SpringAnimation {
    property real response: 0.5
    property real dampingFraction: 0.86

    readonly property real step: 0.016
    spring: Math.pow(2 * Math.PI / response, 2) * step
    damping: 4 * Math.PI * dampingFraction / response * step
    epsilon: 0.01
}
