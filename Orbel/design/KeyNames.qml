import QtQml
import Orbel

// How the app names the keys of a shortcut wherever it shows one (the settings page's key caps,
// the menus' entries): arrows as arrows, Space in the user's language, every other key as Qt
// writes it ("Ctrl", "S", ","). A shortcut is given as Qt's portable text, "Ctrl+Right". Each
// view that names keys holds one (a singleton of this module could not use Tr, itself one).
QtObject {
    // ["Ctrl", "→"] for "Ctrl+Right"; none for "".
    function caps(sequence) {
        return sequence === "" ? [] : sequence.split("+").map(key => name(key))
    }
    // "Ctrl+→": the shortcut on one line, as a menu entry shows it.
    function text(sequence) {
        return caps(sequence).join("+")
    }
    function name(key) {
        switch (key) {
        case "Left": return "←"
        case "Right": return "→"
        case "Up": return "↑"
        case "Down": return "↓"
        case "Space": return Tr.t("Espace")
        default: return key
        }
    }
}
