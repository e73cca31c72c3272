import QtQuick
import QtQuick.Controls
import Pelmora

// The home route: pick a phone on the left, cast it from the right.
RoutePage {
    id: page
    objectName: "indexPage"

    title: qsTranslate("Message", "Pelmora Desktop")

    ResponsiveLayout {
        id: layout
        objectName: "responsiveLayout"
        anchors.fill: parent
        largeScreen: Component {
            LargeScreen {
                dialogs: page
            }
        }
        smallScreen: Component {
            SmallScreen {
                dialogs: page
            }
        }
    }

    // The dialogs belong to the page rather than to a layout, so a layout switch leaves an open
    // one alone. Each is told its device just before it opens.
    function showShortcutDialog() {
        shortcutSheet.open()
    }
    function showSettingsDialog(device) {
        castSettingsDialog.device = device
        castSettingsDialog.open()
    }
    function showDisconnectDialog(device) {
        disconnectDialog.device = device
        disconnectDialog.open()
    }

    ShortcutSheet {
        id: shortcutSheet
        objectName: "shortcutSheet"
    }
    CastSettingsDialog {
        id: castSettingsDialog
        objectName: "castSettingsDialog"
    }
    DisconnectDialog {
        id: disconnectDialog
        objectName: "disconnectDialog"
    }
}
