import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Pelmora

// The home route: pick a phone on the left, cast it from the right.
RoutePage {
    id: page
    objectName: "indexPage"

    // Set by the home route at creation.
    required property IndexController controller
    required property SettingsController settings

    title: qsTranslate("Message", "Pelmora Desktop")

    ResponsiveLayout {
        id: layout
        objectName: "responsiveLayout"
        anchors.fill: parent
        largeScreen: Component {
            LargeScreen {
                controller: page.controller
                settings: page.settings
                dialogs: page
            }
        }
        smallScreen: Component {
            SmallScreen {
                controller: page.controller
                settings: page.settings
                dialogs: page
            }
        }
    }

    // The dialogs belong to the page rather than to a layout, so a layout switch leaves an open
    // one alone. Each is built at its first opening (most visits open none) and kept for the
    // next, and is told its device just before it opens.
    property ShortcutSheet shortcutSheet: null
    property CastSettingsDialog castSettingsDialog: null
    property DisconnectDialog disconnectDialog: null

    function showShortcutDialog() {
        if (!shortcutSheet)
            shortcutSheet = shortcutSheetComponent.createObject(page, { parent: page })
        shortcutSheet.open()
    }
    function showSettingsDialog(device) {
        if (!castSettingsDialog)
            castSettingsDialog = castSettingsComponent.createObject(page, { parent: page, encoders: page.controller.encoders, phoneChoices: page.controller.phoneCastChoices })
        castSettingsDialog.device = device
        castSettingsDialog.open()
    }
    function showDisconnectDialog(device) {
        if (!disconnectDialog)
            disconnectDialog = disconnectComponent.createObject(page, { parent: page, controller: page.controller })
        disconnectDialog.device = device
        disconnectDialog.open()
    }

    // A new file dialog at each opening: Qt 6.4's own (non-native) dialog keeps the folder it
    // showed last and ignores a later currentFolder.
    function showSendFilesDialog(device) {
        sendFilesComponent.createObject(page, {
            serial: device.serial,
            title: qsTranslate("Message", "Send files to %1").arg(device.model),
            currentFolder: page.controller.sending.chooserFolder()
        }).open()
    }
    Component {
        id: sendFilesComponent
        FileDialog {
            property string serial
            objectName: "sendFilesDialog"
            fileMode: FileDialog.OpenFiles
            onAccepted: {
                page.controller.sending.send(serial, selectedFiles)
                destroy()
            }
            onRejected: destroy()
        }
    }

    Component {
        id: shortcutSheetComponent
        ShortcutSheet {}
    }
    Component {
        id: castSettingsComponent
        CastSettingsDialog {}
    }
    Component {
        id: disconnectComponent
        DisconnectDialog {}
    }
}
