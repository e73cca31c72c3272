import QtQuick
import QtQuick.Layouts
import Pelmora

// The home content: the device pane on three fifths of the width, the action pane on two.
Item {
    id: home
    objectName: "home"

    // The page that owns the dialogs: showShortcutDialog(), showSettingsDialog(device),
    // showDisconnectDialog(device).
    property Item dialogs

    required property IndexController controller
    required property SettingsController settings

    Item {
        id: inset
        anchors.fill: parent
        anchors.margins: 16

        HomeDevicePane {
            id: devicePane
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: inset.width * 3 / 5
            controller: home.controller
            dialogs: home.dialogs
        }

        HomeActionPane {
            anchors.left: devicePane.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            leftPadding: 16
            controller: home.controller
            settings: home.settings
        }
    }
}
