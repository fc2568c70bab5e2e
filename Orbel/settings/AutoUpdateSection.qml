import QtQuick
import Orbel

// Per linked service, whether a track liked or a playlist made in Orbel is liked or made there
// too. Loads the values when it is placed and again whenever the number of linked services
// changes; shows only once a load has worked and at least two services are linked. A service
// without a loaded value reads as on.
Column {
    id: section
    readonly property var services: App.session ? App.session.services : []
    // The linked services in the providers' order.
    readonly property var listed: {
        const order = ["spotify", "apple_music", "deezer"]
        const result = []
        for (const id of order) {
            const service = services.find(s => s.providerId === id)
            if (service)
                result.push({ id: id, name: service.providerName })
        }
        return result
    }
    readonly property int listedCount: listed.length
    readonly property alias mirroring: mirror

    visible: mirror.loaded && listedCount > 1

    ServiceMirroring {
        id: mirror
        toaster: App.toaster
    }
    onListedCountChanged: mirror.load()
    Component.onCompleted: mirror.load()

    SettingsSection {
        width: section.width
        title: Tr.t("Mise à jour des services")
        note: Tr.t("Un titre liké ou une playlist créée dans Orbel l'est aussi sur les services cochés. Celui d'où vient le titre l'est toujours.")

        SettingsCard {
            Repeater {
                model: section.visible ? section.listed : []
                SettingRow {
                    required property var modelData
                    title: modelData.name
                    BoundSwitch {
                        objectName: "mirror_" + modelData.id
                        value: mirror.values[modelData.id] !== false
                        Accessible.name: modelData.name
                        onChangedTo: (on) => mirror.setAuto(modelData.id, on)
                    }
                }
            }
        }
    }
}
