pragma Singleton
import QtQuick

// Where the shared rows hand a right-click over to the track menu, which connects here.
QtObject {
    // A right-click on a track row: the row is the anchor, the point is in its coordinates.
    signal trackMenuRequested(var track, string removableFrom, Item anchor, var point)
}
