import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelmora

// The left pane: the devices adb reports, or what to do when there is none, and the three
// buttons below.
Item {
    id: pane

    required property IndexController controller
    property Item dialogs

    readonly property var colors: Services.app.colors

    Rectangle {
        objectName: "deviceArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: reconnecting.top
        anchors.bottomMargin: 8
        color: pane.colors.primaryContainer
        radius: 12
        clip: true

        ListView {
            id: list
            objectName: "deviceList"
            anchors.fill: parent
            anchors.margins: 8
            spacing: 4
            visible: count > 0
            model: pane.controller.devices
            keyNavigationEnabled: true
            activeFocusOnTab: false
            delegate: HomeDeviceRow {
                controller: pane.controller
                dialogs: pane.dialogs
            }
            ScrollBar.vertical: ScrollBar {}
        }

        ColumnLayout {
            objectName: "emptyState"
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 8
            visible: list.count === 0

            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTranslate("Message", "No devices connected")
                color: pane.colors.onPrimaryContainer
                font.pixelSize: 18
            }
            RaisedButton {
                objectName: "emptyTutorialButton"
                Layout.alignment: Qt.AlignHCenter
                flat: true
                text: qsTranslate("Message", "Connection Tutorial")
                onClicked: pane.controller.openTutorial()
            }
            RaisedButton {
                objectName: "emptyWirelessButton"
                Layout.alignment: Qt.AlignHCenter
                flat: true
                text: qsTranslate("Message", "Try wireless connection")
                onClicked: pane.controller.openWifiConnect()
            }
            RaisedButton {
                id: troubleShooting
                objectName: "troubleShootingButton"
                Layout.alignment: Qt.AlignHCenter
                flat: true
                text: qsTranslate("Message", "Trouble shooting")
                font.pointSize: 12
                contentItem: Label {
                    text: troubleShooting.text
                    font: troubleShooting.font
                    color: pane.colors.outline
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: pane.controller.openTroubleShooting()
            }
        }
    }

    // Wi-Fi phones being brought back: beside the list, which shows only what adb reports.
    Column {
        id: reconnecting
        objectName: "reconnectingPhones"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttonRow.top
        anchors.bottomMargin: count > 0 ? 8 : 0
        spacing: 4

        readonly property var phones: pane.controller.reconnectingPhones
        readonly property int count: phones.length

        Repeater {
            model: reconnecting.phones
            delegate: Rectangle {
                id: phoneRow
                required property var modelData
                objectName: "reconnecting_" + modelData.address
                width: reconnecting.width
                height: 40
                radius: 8
                color: pane.colors.secondaryContainer
                // The chosen phone keeps the selection while it is away.
                border.width: modelData.selected ? 2 : 0
                border.color: pane.colors.primary

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 4
                    spacing: 8

                    BusyIndicator {
                        running: true
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                    }
                    Label {
                        Layout.fillWidth: true
                        text: phoneRow.modelData.model + " · " + qsTranslate("Message", "Reconnecting…")
                        elide: Text.ElideRight
                        color: pane.colors.onSecondaryContainer
                    }
                    RaisedButton {
                        objectName: "stopReconnectButton"
                        flat: true
                        text: qsTranslate("Message", "Stop")
                        onClicked: pane.controller.stopReconnecting(phoneRow.modelData.address)
                    }
                    RaisedButton {
                        objectName: "forgetPhoneButton"
                        flat: true
                        text: qsTranslate("Message", "Forget")
                        onClicked: pane.controller.forgetWifiPhone(phoneRow.modelData.address)
                    }
                }
            }
        }
    }

    // Wraps onto a second line when the pane is narrow.
    Flow {
        id: buttonRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 8

        RaisedButton {
            objectName: "tutorialButton"
            text: qsTranslate("Message", "Connection Tutorial")
            onClicked: pane.controller.openTutorial()
        }
        RaisedButton {
            objectName: "wifiConnectButton"
            text: qsTranslate("Message", "WiFi Connect")
            onClicked: pane.controller.openWifiConnect()
        }
        RaisedButton {
            objectName: "shortcutsButton"
            text: qsTranslate("Message", "Shortcuts")
            onClicked: pane.dialogs.showShortcutDialog()
        }
    }
}
