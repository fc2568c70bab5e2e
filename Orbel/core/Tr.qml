pragma Singleton
import QtQml
import Orbel

// Tr.t("Bonjour") in a binding: reading the revision ties the binding to the language setting.
QtObject {
    readonly property bool english: TranslationState.english
    readonly property string localeName: TranslationState.localeName

    function t(text, args) {
        TranslationState.revision
        return TranslationState.translate(text, args === undefined ? [] : args)
    }
}
