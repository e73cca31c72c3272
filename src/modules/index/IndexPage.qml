import QtQuick
import QtQuick.Controls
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
