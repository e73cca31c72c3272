import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelmora

// One device of the list: whether it can be used, its model and serial, and for a usable one
// its Wi-Fi and cast-settings buttons. Only a usable device can be selected.
ItemDelegate {
    id: row

    required property int index
    required property string serial
    required property bool connectable
    required property bool supportsWiFi
    required property var device

    required property IndexController controller
    property Item dialogs

    readonly property var colors: Services.app.colors
    readonly property string modelName: device ? device.model : ""
    readonly property bool selected: index === controller.selectedIndex
    readonly property bool casting: controller.castingSerials[serial] !== undefined

    objectName: "deviceRow_" + serial
    // Delegates take no focus by default; the rows must be reachable with Tab.
    focusPolicy: Qt.StrongFocus
    width: ListView.view ? ListView.view.width : implicitWidth
    text: modelName
    Accessible.name: modelName
    Accessible.description: serialLabel.text

    function choose() {
        if (connectable)
            controller.selectDevice(index)
    }
    onClicked: choose()
    Keys.onReturnPressed: choose()
    Keys.onEnterPressed: choose()

    background: Rectangle {
        radius: 8
        color: row.selected ? row.colors.inversePrimary : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: row.colors.primary
    }

    contentItem: RowLayout {
        spacing: 12

        HomeIcon {
            objectName: "linkIcon"
            kind: row.connectable ? "link" : "linkOff"
            color: row.connectable ? row.colors.onPrimaryContainer : row.colors.error
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label {
                    Layout.fillWidth: !row.casting
                    text: row.modelName
                    elide: Text.ElideRight
                    font.bold: true
                    color: row.colors.onPrimaryContainer
                }
                // A small chip beside the model, so rows keep one height.
                Label {
                    objectName: "castingLabel"
                    visible: row.casting
                    Layout.fillWidth: true
                    text: qsTranslate("Message", "Casting")
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    font.bold: true
                    color: row.colors.primary
                }
            }
            Label {
                id: serialLabel
                Layout.fillWidth: true
                text: qsTranslate("Message", "Serial") + ": " + row.serial
                elide: Text.ElideRight
                color: row.colors.onSurfaceVariant
            }
        }

        RowIconButton {
            objectName: "stopCastButton"
            visible: row.casting
            text: qsTranslate("Message", "Stop casting")
            iconKind: "castStop"
            onClicked: row.controller.stopCasts(row.serial)
        }

        RowIconButton {
            id: wifiButton
            objectName: "wifiButton"
            visible: row.connectable
            text: row.supportsWiFi ? qsTranslate("Message", "Connect to WiFi")
                                   : qsTranslate("Message", "Disconnect WiFi")
            iconKind: row.supportsWiFi ? "wifi" : "wifiOff"
            onClicked: {
                if (row.supportsWiFi)
                    row.controller.openWifiConnect({ device: row.device })
                else
                    row.dialogs.showDisconnectDialog(row.device)
            }
        }

        RowIconButton {
            objectName: "castSettingsButton"
            visible: row.connectable && row.controller.showCast
            text: qsTranslate("Message", "Screen Cast Settings")
            iconKind: "gear"
            onClicked: row.dialogs.showSettingsDialog(row.device)
        }
    }

    // An icon-only button of the row: its text is what a screen reader and the tooltip say.
    component RowIconButton: ToolButton {
        id: button
        property string iconKind
        display: AbstractButton.IconOnly
        Accessible.name: text
        ToolTip.text: text
        ToolTip.visible: hovered || visualFocus
        ToolTip.delay: 500
        contentItem: HomeIcon {
            kind: button.iconKind
            color: row.colors.onPrimaryContainer
        }
    }
}
