import QtQuick
import Orbel

// The generated avatar of a name (see WisplingPicture), labelled with the name for
// accessibility, unchanged even when it is empty or only spaces.
WisplingPicture {
    Accessible.role: Accessible.Graphic
    Accessible.name: name
}
