import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelmora

// Asks before a device connected over Wi-Fi is disconnected.
MaterialDialog {
    id: dialog
    objectName: "disconnectDialog"

    // The ConnectInfo of the device.
    property var device

    // Set at creation.
    required property IndexController controller
    readonly property string model: device ? device.model : ""

    title: qsTranslate("Message", "Disconnect WiFi")
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(480, Overlay.overlay ? Overlay.overlay.width - 64 : 480)

    // A disconnect that finishes late closes only the opening it came from, never another
    // phone's question shown since. Request numbers grow, so those asked from this opening are
    // the ones from its first on (-1: none asked yet).
    property int firstRequest: -1
    onAboutToShow: firstRequest = -1
    onOpened: cancelButton.forceActiveFocus()

    function disconnectDevice() {
        if (!device)
            return
        // The outcome shows in the device list at the next poll; the dialog only waits for it.
        const request = controller.disconnectDevice(device)
        if (firstRequest < 0)
            firstRequest = request
    }

    Connections {
        target: dialog.controller
        function onWifiDisconnectEnded(request) {
            if (dialog.visible && dialog.firstRequest >= 0 && request >= dialog.firstRequest)
                dialog.close()
        }
    }

    Label {
        objectName: "disconnectQuestion"
        width: parent.width
        wrapMode: Text.Wrap
        text: qsTranslate("Message", "Are you sure you want to disconnect WiFi for device") + " " +
              dialog.model + "?"
    }

    // A plain row: a button box would reorder the two by platform convention.
    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            RaisedButton {
                objectName: "disconnectButton"
                text: qsTranslate("Message", "Disconnect")
                flat: true
                onClicked: dialog.disconnectDevice()
            }
            RaisedButton {
                id: cancelButton
                objectName: "disconnectCancel"
                text: qsTranslate("Message", "Cancel")
                flat: true
                onClicked: dialog.close()
            }
        }
    }
}
